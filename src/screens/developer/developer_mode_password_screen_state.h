#pragma once

#include "navigation/screen_registry.h"
#include "screens/developer/developer_mode_password_screen.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Switches developer mode on when the typed text is the developer-mode
// password (checked against its bcrypt hash, a build setting). The text is
// never logged or stored. Developer mode is a plain preference that shows
// the developer menu, not a security boundary.
class DeveloperModePasswordScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
public:
    using Screen = DeveloperModePasswordScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit DeveloperModePasswordScreenState(Args args, QObject *parent = nullptr);
    ~DeveloperModePasswordScreenState() override;

    // Checks the text as typed (not trimmed). A match turns developer mode
    // on, closes the screen and then says so; otherwise "Incorrect password"
    // and the text stays.
    Q_INVOKABLE void enableDeveloperMode();

    QString password() const { return _password; }
    void setPassword(const QString &password);

Q_SIGNALS:
    void passwordChanged();

private:
    QByteArray _passwordHash;
    QString _password;
};
