#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "objects/acl_permissions.h"
#include "screens/remote/node_setting_screen_state.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// The user a form of the access list set, as it hands it back.
struct AccessControlUser {
    int contactType = -1;
    QString name;
    QByteArray publicKey;
    AclPermissions permissions;
};
Q_DECLARE_METATYPE(AccessControlUser)

// Sets one user's access level (and, on a sensor, its alerts) on a node
// with "setperm": the user by its whole key, the permissions in decimal.
// Closes with the user once the node answers "OK". On other nodes the
// alert bits the user held pass through unchanged.
class AccessControlAddUserScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString userName READ userName CONSTANT)
    Q_PROPERTY(int userType READ userType CONSTANT)
    Q_PROPERTY(QString userKeyText READ userKeyText CONSTANT)
    // 1 read only, 2 read/write, 3 admin; 0 none of them.
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY choiceChanged)
    Q_PROPERTY(bool receiveLowPriority READ receiveLowPriority WRITE setReceiveLowPriority NOTIFY choiceChanged)
    Q_PROPERTY(bool receiveHighPriority READ receiveHighPriority WRITE setReceiveHighPriority NOTIFY choiceChanged)
    // The alerts are offered on sensors only.
    Q_PROPERTY(bool showsAlerts READ showsAlerts NOTIFY contactChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
public:
    struct Args {
        // The node's key.
        QByteArray nodeKey;
        AccessControlUser user;
        // What the user holds now; none when adding.
        std::optional<AclPermissions> current;
    };
    using Result = AccessControlUser;
    static const ScreenRegistration &registration;

    explicit AccessControlAddUserScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void save();

    QString userName() const { return _user.name; }
    int userType() const { return _user.contactType; }
    QString userKeyText() const;
    int role() const { return _role; }
    void setRole(int role);
    bool receiveLowPriority() const { return _receiveLow; }
    void setReceiveLowPriority(bool on);
    bool receiveHighPriority() const { return _receiveHigh; }
    void setReceiveHighPriority(bool on);
    bool showsAlerts() const;
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }
    // The permissions a save sends.
    AclPermissions permissions() const;

Q_SIGNALS:
    void choiceChanged();

private:
    const AccessControlUser _user;
    const std::optional<AclPermissions> _current;
    int _role = 1;
    bool _receiveLow = false;
    bool _receiveHigh = false;
};
