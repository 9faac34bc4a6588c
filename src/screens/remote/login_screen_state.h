#pragma once

#include "database/rows/contact.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the repeater, room server and sensor login screens share. The
// password is taken as typed; a remembered one lives only in the store's
// protected columns. After a login the screen closes itself and the next
// screen opens, so that back returns to the opener; with a completion (a
// repeater's) it closes with true instead and its opener goes on. A sensor
// has no guest side: only an administrator login leads on.
class LoginScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool room READ isRoom CONSTANT)
    Q_PROPERTY(bool sensor READ isSensor CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString contactName READ contactName NOTIFY contactChanged)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordVisible READ isPasswordVisible WRITE setPasswordVisible NOTIFY passwordVisibleChanged)
    Q_PROPERTY(bool rememberPassword READ rememberPassword WRITE setRememberPassword NOTIFY rememberPasswordChanged)
    Q_PROPERTY(QString loginButtonText READ loginButtonText NOTIFY contactChanged)
    Q_PROPERTY(QString directSubtitle READ directSubtitle CONSTANT)
    Q_PROPERTY(bool resumeSessionAvailable READ isResumeSessionAvailable NOTIFY contactChanged)
public:
    // The password public rooms commonly use, named in the room screen's foot text.
    static constexpr const char *publicRoomPassword = "tamsy";

    ~LoginScreenState() override;

    Q_INVOKABLE void login();
    Q_INVOKABLE void useExistingSession();
    // The path menu: make the path direct, or flood, then log in.
    Q_INVOKABLE void loginDirect();
    Q_INVOKABLE void loginFlood();
    Q_INVOKABLE void toggleRememberPassword() { setRememberPassword(!_rememberPassword); }
    Q_INVOKABLE void openDetails();
    Q_INVOKABLE void openSetPath();
    Q_INVOKABLE void resetPath();
    Q_INVOKABLE void viewMessagesOffline();

    bool isRoom() const { return _kind == Kind::Room; }
    bool isSensor() const { return _kind == Kind::Sensor; }
    QString title() const;
    QString subtitle() const;
    QString contactName() const;
    QString description() const;
    QString hint() const;
    QString password() const { return _password; }
    void setPassword(const QString &password);
    bool isPasswordVisible() const { return _passwordVisible; }
    void setPasswordVisible(bool visible);
    bool rememberPassword() const { return _rememberPassword; }
    void setRememberPassword(bool remember);
    QString loginButtonText() const;
    QString directSubtitle() const;
    bool isResumeSessionAvailable() const;
    const std::optional<Contact> &contact() const { return _watch.contact(); }
    // Closes with true after the login instead of opening what follows.
    bool hasCompletion() const { return _completion; }

Q_SIGNALS:
    void contactChanged();
    void passwordChanged();
    void passwordVisibleChanged();
    void rememberPasswordChanged();

protected:
    enum class Kind { Repeater, Room, Sensor };

    // How a screen is opened: the node's row, and for a repeater the completion and the texts in place of the usual
    // ones.
    struct Opening {
        Contact contact;
        Kind kind = Kind::Repeater;
        bool completion = false;
        std::optional<QString> description;
        std::optional<QString> hint;
    };

    explicit LoginScreenState(Opening opening, QObject *parent);

private:
    OwnedTask<void> runLogin();
    OwnedTask<void> showLoginFailure(std::exception_ptr failure, QString password);
    // Closes the login screen, then runs `openNext`, which opens what follows
    // it; with a completion the screen closes with true instead and its
    // opener goes on. `openNext` must not refer to this state: it may be
    // gone once its screen closed.
    void closeThenOpen(std::function<void()> openNext);
    void openManagement(bool admin, std::optional<int64_t> clockAtLogin, std::optional<int> firmwareLevel);
    OwnedTask<void> openSensorManagement(bool admin);
    QByteArray publicKey() const;

    const Kind _kind;
    const bool _completion;
    const std::optional<QString> _description;
    const std::optional<QString> _hint;
    QString _password;
    bool _passwordVisible = false;
    bool _rememberPassword = false;
    NodeContactWatch _watch{NodeContactWatch::Mode::RowsOnly};
};
