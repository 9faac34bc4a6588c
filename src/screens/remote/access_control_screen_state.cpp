/*
 * Keeps the node's access list in _entries and mirrors it into the row model. Fetching, editing
 * and revoking each build a new list and pass it to show, which sorts, stores and publishes it.
 * The node sends only key prefixes, so named looks up whose they are; a row without a full key can
 * be revoked but not edited. The local list changes only after a fetch succeeds, the form returns
 * a user or the node answers a revoke with OK.
 */
#include "access_control_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/remote/node_reply.h"
#include "utils/call.h"

#include <algorithm>

namespace {
constexpr int kListRoleBits = 3;
constexpr int kChatContactType = 1;

QString accessPrefixHex(const QByteArray &prefix) { return QString::fromLatin1(prefix.toHex()); }
} // namespace

const ScreenRegistration &AccessControlScreenState::registration = ScreenRegistry::add<AccessControlScreenState>();

AccessControlScreenState::AccessControlScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent),
      _model({"name", "contactType", "prefixText", "accessText", "canEdit", "revoking"}) {
    // The revoking cell is worked out in show, so a changed busy flag means rebuilding the rows.
    // show takes its list by value, so _entries is copied before it is replaced.
    connect(this, &NodeSettingScreenState::busyActionsChanged, this, [this] { show(_entries); });
    getAccessList();
}

QString AccessControlScreenState::accessLevelText(AclPermissions permissions) {
    const AppLocalizations &strings = R::strings();
    // Only the two low bits choose the text: a value of 6 gives 6 & 3 = 2, read/write, and role 0
    // reads as unknown.
    switch (permissions.value & kListRoleBits) {
    case 1: return strings.read_only();
    case 2: return strings.read_write();
    case 3: return strings.admin();
    default: return strings.unknown();
    }
}

void AccessControlScreenState::getAccessList() {
    runNodeAction(QStringLiteral("fetch"), [this]() -> OwnedTask<void> {
        const QByteArray key = publicKey();
        const AccessListResponse reply =
            co_await call([&] { return ConnectionManager::connection().getAccessList(key); });
        QList<Entry> entries = co_await named(QList<AccessListItem>(reply.items.begin(), reply.items.end()));
        // A throw from either wait above leaves before this line, so a failed fetch keeps the old
        // list. The flag and the rows are in place before listChanged goes out.
        _hasList = true;
        show(std::move(entries));
        Q_EMIT listChanged();
    });
}

// The own radio first, then the first stored contact of the prefix, else
// nobody known.
OwnedTask<QList<AccessControlScreenState::Entry>> AccessControlScreenState::named(QList<AccessListItem> items) {
    // Matches are read back by index, so the prefixes must keep the order of the items.
    QList<QByteArray> prefixes;
    for (const AccessListItem &item : items)
        prefixes.append(item.pubKeyPrefix);
    // Stays empty without a database; the size test in the loop then leaves every row but the own
    // radio's unknown.
    QList<PrefixMatch> matches;
    if (const std::shared_ptr<Database> database = DatabaseManager::currentDatabase())
        matches = co_await call([&] { return database->getPrefixMatches(prefixes); });
    const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
    QList<Entry> entries;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Ids keep counting up, so a new fetch gives a user already listed a new id.
        Entry entry{_nextId++, items[i].pubKeyPrefix, items[i].permissions, -1, R::strings().unknown_contact(), {}};
        // Every key starts with an empty prefix, so without the isEmpty test such an entry would
        // be taken for the own radio.
        if (self && !entry.keyPrefix.isEmpty() && self->publicKey.startsWith(entry.keyPrefix)) {
            entry.contactType = kChatContactType;
            entry.name = self->name;
            entry.publicKey = self->publicKey;
        } else if (i < matches.size() && matches[i].contact) {
            const Contact &contact = *matches[i].contact;
            entry.contactType = int(contact.type);
            entry.name = ContactUtil::getDisplayName(contact);
            entry.publicKey = contact.publicKey;
        }
        entries.append(std::move(entry));
    }
    co_return entries;
}

void AccessControlScreenState::show(QList<Entry> entries) {
    // A stable sort keeps users of the same name, such as several unknown contacts, from changing
    // places when the rows are rebuilt.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.name.toLower() < b.name.toLower(); });
    // Stored in the order of the model's rows, because edit and revoke use the row number as an
    // index here.
    _entries = std::move(entries);
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_entries.size());
    for (const Entry &entry : _entries) {
        // The action name must be spelled as in revoke, or the row never shows as revoking: prefix
        // bytes AB 01 give "revoke ab01", and "<ab01...>" as text.
        rows.append(
            {entry.id,
             {entry.name, entry.contactType, QStringLiteral("<%1...>").arg(accessPrefixHex(entry.keyPrefix)),
              R::strings().access() + QStringLiteral(": ") + accessLevelText(entry.permissions),
              !entry.publicKey.isEmpty(), isActionBusy(QStringLiteral("revoke ") + accessPrefixHex(entry.keyPrefix))}});
    }
    _model.replace(rows);
}

void AccessControlScreenState::addUser() { start(pickContact()); }

OwnedTask<void> AccessControlScreenState::pickContact() {
    ContactSelectorBottomSheetState::Args picker;
    picker.title = R::strings().select_contact();
    picker.allowedTypes = QList<int>{kChatContactType};
    picker.initialTypes = {kChatContactType};
    const std::optional<QList<Contact>> chosen =
        co_await call([&] { return Navigator::instance().open<ContactSelectorBottomSheetState>(picker); });
    if (!chosen || chosen->isEmpty()) co_return;
    const Contact &contact = chosen->first();
    // No current permissions are passed, even for a contact already listed, so the form opens on
    // read only.
    co_await editPermissions({int(contact.type), ContactUtil::getDisplayName(contact), contact.publicKey, {}},
                             std::nullopt);
}

void AccessControlScreenState::edit(int row) {
    // The form sends the user's whole key, so a row known only by its prefix is refused.
    if (row < 0 || row >= _entries.size() || _entries[row].publicKey.isEmpty()) return;
    const Entry &entry = _entries[row];
    start(editPermissions({entry.contactType, entry.name, entry.publicKey, entry.permissions}, entry.permissions));
}

// A user the form saved takes the place of its rows known by the same key.
OwnedTask<void> AccessControlScreenState::editPermissions(AccessControlUser user,
                                                          std::optional<AclPermissions> current) {
    const QByteArray nodeKey = publicKey();
    const std::optional<AccessControlUser> saved = co_await call([&] {
        return Navigator::instance().open<AccessControlAddUserScreenState>(
            {.nodeKey = nodeKey, .user = user, .current = current});
    });
    if (!saved) co_return;
    // Copied after the form has closed, so that changes made to the list meanwhile are kept.
    QList<Entry> entries = _entries;
    entries.removeIf([&](const Entry &entry) { return entry.publicKey == saved->publicKey; });
    // The key's first 6 bytes, 12 hex digits, become the row's prefix, which a later revoke sends
    // to the node.
    entries.append(
        {_nextId++, saved->publicKey.left(6), saved->permissions, saved->contactType, saved->name, saved->publicKey});
    show(std::move(entries));
}

void AccessControlScreenState::revoke(int row) {
    if (row < 0 || row >= _entries.size()) return;
    // A copy, because the list can be replaced while the dialog is open.
    const Entry entry = _entries[row];
    const QString action = QStringLiteral("revoke ") + accessPrefixHex(entry.keyPrefix);
    // Tested before the dialog, so a revoke already running does not ask for confirmation again.
    if (isActionBusy(action)) return;
    // The lambda captures nothing: parameters are copied into the coroutine's frame, whereas
    // captures would die with the temporary lambda at the end of this statement while the dialog
    // is still open.
    start([](AccessControlScreenState *self, Entry entry, QString action) -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        const bool confirmed = co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_revoke_access_for_x(entry.name),
                                                 strings.revoke_access());
        });
        if (!confirmed) co_return;
        self->runNodeAction(action, [self, prefix = entry.keyPrefix]() -> OwnedTask<void> {
            // Permission value 0 takes the access away. The prefix is sent because the full key
            // may be unknown.
            const QString reply = co_await self->command(QStringLiteral("setperm %1 0").arg(accessPrefixHex(prefix)));
            if (!NodeReply::isOk(reply)) {
                co_await showReply(reply, true);
                co_return;
            }
            QList<Entry> entries = self->_entries;
            // Matched by prefix and not by row number, since rows may have moved during the wait.
            entries.removeIf([&](const Entry &e) { return e.keyPrefix == prefix; });
            self->show(std::move(entries));
            co_await showReply(R::strings().permissions_have_been_updated(), false);
        });
    }(this, entry, action));
}
