#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The contact map as a screen: the map moved to `centre` at `zoom`, with a
// pin on `position` when one is given. Its back control closes it.
class MapScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // QtPositioning coordinates, or null.
    Q_PROPERTY(QVariant position READ position CONSTANT)
    Q_PROPERTY(QVariant centre READ centre CONSTANT)
    Q_PROPERTY(double zoom READ zoom CONSTANT)
public:
    struct Args {
        // Where the pin goes; none shows no pin.
        std::optional<QGeoCoordinate> position;
        // Where the camera starts; none lets the map choose.
        std::optional<QGeoCoordinate> centre;
        double zoom = 16;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit MapScreenState(Args args, QObject *parent = nullptr);
    ~MapScreenState() override;

    QVariant position() const;
    QVariant centre() const;
    double zoom() const { return _args.zoom; }

private:
    Args _args;
};
