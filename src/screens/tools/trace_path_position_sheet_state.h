#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sheet a long press on the trace map opens: the pressed point as
// latitude and longitude, to copy or to make the radio's own position. It
// closes with the card chosen; the map acts on it.
class TracePathPositionSheetState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // "-41.383724,172.350966".
    Q_PROPERTY(QString positionText READ positionText CONSTANT)
public:
    enum Card { Copy, SetAsMyPosition };
    Q_ENUM(Card)

    struct Args {
        double latitude = 0;
        double longitude = 0;
    };
    using Result = Card;
    static const ScreenRegistration &registration;

    // Latitude and longitude with 6 decimals, joined by a bare comma.
    static QString textOf(double latitude, double longitude);

    explicit TracePathPositionSheetState(Args args, QObject *parent = nullptr);

    QString positionText() const { return _positionText; }

    // Closes the sheet with the card.
    Q_INVOKABLE void choose(int card);

private:
    QString _positionText;
};
