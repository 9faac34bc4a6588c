#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The discover map as a screen: centred on `centre` at `zoom`, showing the
// heard nodes that are stored contacts too. Its back control closes it.
class DiscoverMapScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // A QtPositioning coordinate, or null.
    Q_PROPERTY(QVariant centre READ centre CONSTANT)
    Q_PROPERTY(double zoom READ zoom CONSTANT)
public:
    struct Args {
        // Where the camera starts; none fits the map to the nodes.
        std::optional<QGeoCoordinate> centre;
        double zoom = 16;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit DiscoverMapScreenState(Args args, QObject *parent = nullptr);
    ~DiscoverMapScreenState() override;

    QVariant centre() const { return _args.centre ? QVariant::fromValue(*_args.centre) : QVariant(); }
    double zoom() const { return _args.zoom; }

private:
    Args _args;
};
