#pragma once

#include "navigation/screen_registry.h"
#include "objects/acl_permissions.h"
#include "packets/access_list_item.h"
#include "screens/remote/access_control_add_user_screen_state.h"
#include "screens/remote/access_control_screen.h"
#include "screens/remote/node_setting_screen_state.h"
#include "widgets/keyed_row_list_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A node's access list: fetched when the screen opens, each entry named by
// the own radio or the first stored contact its prefix matches, sorted by
// name. Users are added from the contacts, edited in the form and revoked
// by prefix; the node is not asked again after a change.
class AccessControlScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    // Roles: name, contactType, prefixText, accessText, canEdit, revoking.
    Q_PROPERTY(QAbstractListModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool loading READ isLoading NOTIFY busyActionsChanged)
    // A fetch has succeeded once.
    Q_PROPERTY(bool hasList READ hasList NOTIFY listChanged)
public:
    using Screen = AccessControlScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // One row: the node's entry and who it is.
    struct Entry {
        int64_t id = 0;
        QByteArray keyPrefix;
        AclPermissions permissions;
        // 1 for the own radio, the contact's type, -1 when nothing matches.
        int contactType = -1;
        QString name;
        // Known only for the own radio and stored contacts.
        QByteArray publicKey;
    };

    explicit AccessControlScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getAccessList();
    Q_INVOKABLE void addUser();
    Q_INVOKABLE void edit(int row);
    Q_INVOKABLE void revoke(int row);

    QAbstractListModel *entries() { return &_model; }
    const QList<Entry> &list() const { return _entries; }
    bool isLoading() const { return isActionBusy(QStringLiteral("fetch")); }
    bool hasList() const { return _hasList; }

    // "Read Only", "Read/Write", "Admin" or "Unknown" for the role bits.
    static QString accessLevelText(AclPermissions permissions);

Q_SIGNALS:
    void listChanged();

private:
    OwnedTask<void> pickContact();
    OwnedTask<void> editPermissions(AccessControlUser user, std::optional<AclPermissions> current);
    OwnedTask<QList<Entry>> named(QList<AccessListItem> items);
    void show(QList<Entry> entries);

    KeyedRowListModel _model;
    QList<Entry> _entries;
    bool _hasList = false;
    int64_t _nextId = 1;
};
