#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Which screens exist, as the singleton `Screens`: a control that opens a
// screen shows only while `Screens.exists(name)`, so that a screen not built
// yet is never offered, and its control shows by itself once it registers.
class ScreenAvailability : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Screens)
    QML_SINGLETON
public:
    explicit ScreenAvailability(QObject *parent = nullptr);

    // Whether the screen `name` is registered, by name with the navigator or
    // by its state.
    Q_INVOKABLE static bool exists(const QString &name);
};
