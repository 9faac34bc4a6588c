#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/factory_reset_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Erases the radio after a question: sends the factory reset, disconnects
// and closes with true. A tap while a reset runs does nothing, so the radio
// is never told twice.
class FactoryResetScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString infoText READ infoText NOTIFY textsChanged)
public:
    using Screen = FactoryResetScreen;
    using Args = Screen::Args;
    // True once the radio was reset and the link closed.
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit FactoryResetScreenState(Args args, QObject *parent = nullptr);

    QString subtitle() const { return _subtitle; }
    QString infoText() const;

    Q_INVOKABLE void factoryReset();

Q_SIGNALS:
    void textsChanged();

private:
    OwnedTask<void> reset();

    const QString _subtitle;
    bool _resetting = false;
};
