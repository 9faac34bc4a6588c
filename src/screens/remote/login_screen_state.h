#pragma once

#include "database/rows/contact.h"
#include "screens/remote/node_contact_watch.h"
#include "utils/route.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Logging in to a repeater or a room server. The password is taken as
// typed; a remembered one lives only in the store's protected columns. After
// a login the screen closes itself and the next screen opens, so that back
// returns to the opener. Opened with {"contact": Contact} and, for a
// repeater, optionally "completion" (true: close with true instead of opening
// the management screen), "description" and "hint".
class LoginScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool room READ isRoom NOTIFY openedChanged)
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString contactName READ contactName NOTIFY contactChanged)
    Q_PROPERTY(QString description READ description NOTIFY openedChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY openedChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordVisible READ isPasswordVisible WRITE setPasswordVisible NOTIFY passwordVisibleChanged)
    Q_PROPERTY(bool rememberPassword READ rememberPassword WRITE setRememberPassword NOTIFY rememberPasswordChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString loginButtonText READ loginButtonText NOTIFY contactChanged)
    Q_PROPERTY(QString directSubtitle READ directSubtitle NOTIFY openedChanged)
    Q_PROPERTY(bool resumeSessionAvailable READ isResumeSessionAvailable NOTIFY contactChanged)
public:
    static constexpr const char *repeaterScreenName = "RepeaterLoginScreen";
    static constexpr const char *roomScreenName = "RoomLoginScreen";
    // The password public rooms commonly use, named in the room screen's foot text.
    static constexpr const char *publicRoomPassword = "tamsy";

    explicit LoginScreenState(QObject *parent = nullptr);
    ~LoginScreenState() override;

    // `kind`: "repeater" or "room"; `contact`: the Contact row.
    Q_INVOKABLE void open(const QString &kind, const QVariant &contact, const QVariantMap &options = {});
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
    Q_INVOKABLE void goBack();

    bool isRoom() const { return _room; }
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
    bool isBusy() const { return _busy; }
    QString loginButtonText() const;
    QString directSubtitle() const;
    bool isResumeSessionAvailable() const;
    const std::optional<Contact> &contact() const { return _watch.contact(); }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();
    void contactChanged();
    void passwordChanged();
    void passwordVisibleChanged();
    void rememberPasswordChanged();
    void busyChanged();

private:
    OwnedTask<void> runLogin();
    OwnedTask<void> showLoginFailure(std::exception_ptr failure, QString password);
    void setBusy(bool busy);
    void closeThenOpen(const Route &next);
    QByteArray publicKey() const;

    bool _room = false;
    bool _completion = false;
    std::optional<QString> _description;
    std::optional<QString> _hint;
    QString _password;
    bool _passwordVisible = false;
    bool _rememberPassword = false;
    bool _busy = false;
    quint64 _screenId = 0;
    NodeContactWatch _watch{NodeContactWatch::Mode::RowsOnly};
    TaskOwner _tasks;
};
