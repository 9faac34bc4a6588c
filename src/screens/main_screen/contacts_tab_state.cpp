/*
 * Drives the contacts tab: the list with its filter, order and search, the actions on one row, and
 * the multiple selection with its deletion. Changes to the inputs or the selection run through
 * refreshList, which rebuilds the rows and emits changed. Row actions come in with a public key in
 * hexadecimal, are resolved to a stored contact and mostly run as tasks owned by this object.
 * While a deletion runs, `_deleting` locks the methods that change the selection.
 */
#include "screens/main_screen/contacts_tab_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/radio_session.h"
#include "manager/request_manager.h"
#include "navigation/contact_screen.h"
#include "navigation/contact_sharing.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <algorithm>

ContactsTabState::ContactsTabState(RadioSession &session, QObject *parent) : ListTabState(session, parent) {}

void ContactsTabState::started() {
    connect(&Preferences::isContactsPullToRefreshEnabled(), &BoolPreference::changed, this,
            [this](std::optional<bool> value) {
                // A change without a value keeps the current setting.
                if (!value) return;
                _pullToRefresh = *value;
                Q_EMIT changed();
            });
    connect(&Preferences::isContactsListShowPublicKeyEnabled(), &BoolPreference::changed, this,
            [this](std::optional<bool> value) {
                if (!value) return;
                _showPublicKey = *value;
                Q_EMIT changed();
            });
    loadPreferences();
}

void ContactsTabState::loadPreferences() {
    const std::optional<QString> order = Preferences::orderContactsBy().value();
    const QStringList filter = Preferences::filterContactsBy().value();
    const bool pullToRefresh = Preferences::isContactsPullToRefreshEnabled().value();
    const bool showPublicKey = Preferences::isContactsListShowPublicKeyEnabled().value();
    // Without a stored order the contacts heard most recently come first.
    _order = order.value_or(QStringLiteral("heard-recently"));
    _filter = filter;
    _pullToRefresh = pullToRefresh;
    _showPublicKey = showPublicKey;
    refreshList();
}

void ContactsTabState::setContacts(const QList<Contact> &contacts, const QHash<QString, int64_t> &unreadCounts) {
    _contacts = contacts;
    _unreadCounts = unreadCounts;
    refreshList();
}

// The selection is matched by public key, not by row, so contacts stay marked when new copies of
// them arrive from the database. A selected contact that the filter or search hides remains
// selected.
void ContactsTabState::refreshList() {
    QSet<QByteArray> selected;
    for (const Contact &contact : std::as_const(_selectedContacts))
        selected.insert(contact.publicKey);
    _contactList.setContacts(ContactListModel::search(_contacts, _filter, _order, searchText()), _unreadCounts,
                             selected);
    Q_EMIT changed();
}

QString ContactsTabState::searchHint() const {
    const AppLocalizations &strings = R::strings();
    const int shown = _contactList.rowCount();
    // The general hint counts every stored contact. With exactly one specific filter it counts the
    // rows shown instead: of 12 contacts with 3 repeaters, the filter "repeater" gives the
    // repeater hint with 3. As those rows are also searched, that number shrinks while the user
    // types.
    QString hint = strings.search_x_contacts(count());
    if (_filter.size() == 1) {
        const QString &only = _filter.first();
        if (only == QLatin1String("chat"))
            hint = strings.search_x_users(shown);
        else if (only == QLatin1String("repeater"))
            hint = strings.search_x_repeaters(shown);
        else if (only == QLatin1String("room"))
            hint = strings.search_x_room_servers(shown);
        else if (only == QLatin1String("sensor"))
            hint = strings.search_x_sensors(shown);
        else if (only == QLatin1String("favourite"))
            hint = strings.search_x_favourites(shown);
    }
    return hint + QStringLiteral("...");
}

QString ContactsTabState::emptyState() const {
    // Being disconnected matters only when no contacts are stored; otherwise the stored ones are
    // shown, or the search or filter explains the empty list.
    if (!_session.isConnected() && _contacts.isEmpty()) return QStringLiteral("notConnected");
    if (_contactList.rowCount() > 0) return QString();
    if (!searchText().isEmpty()) return QStringLiteral("noResults");
    if (_filter.contains(QLatin1String("all"))) return QStringLiteral("noContacts");
    return QStringLiteral("noMatch");
}

bool ContactsTabState::isSyncing() const { return _session.isContactsSyncing(); }

void ContactsTabState::setOrder(const QString &order) {
    _order = order;
    refreshList();
    _tasks.start(
        [order]() -> OwnedTask<void> { co_await call([&] { return Preferences::orderContactsBy().set(order); }); });
}

void ContactsTabState::chooseFilter(const QString &value) {
    // The choice replaces the whole filter, so after it the list has a single value, although the
    // stored preference can hold several.
    _filter = {value};
    refreshList();
    const QStringList filter = _filter;
    _tasks.start(
        [filter]() -> OwnedTask<void> { co_await call([&] { return Preferences::filterContactsBy().set(filter); }); });
}

void ContactsTabState::refresh() {
    // Pulling down does nothing during a selection, so no new sync is started from here under the
    // user's choice.
    if (_selectionMode) return;
    _session.refreshContacts();
}

// ---- A row.

std::optional<Contact> ContactsTabState::findContact(const QString &publicKeyHex) const {
    for (const Contact &contact : _contacts) {
        if (HexUtil::bytesToHex(contact.publicKey) == publicKeyHex) return contact;
    }
    return std::nullopt;
}

// Common path of the row actions. The contact is looked up at once and copied into the task
// together with the action, so a list replaced meanwhile does not affect an action under way. A
// key that matches no stored contact does nothing.
void ContactsTabState::runContactAction(const QString &publicKeyHex, std::function<QCoro::Task<void>(Contact)> action) {
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    _tasks.start([contact = *contact, action = std::move(action)]() -> OwnedTask<void> {
        co_await call([&] { return action(contact); });
    });
}

void ContactsTabState::openContact(const QString &publicKeyHex) {
    // During a selection a tap marks or unmarks the row instead of opening the conversation.
    if (_selectionMode) {
        toggleSelected(publicKeyHex);
        return;
    }
    // Passed as a function pointer; it is called with the task's own copy of the contact.
    runContactAction(publicKeyHex, &NavigationUtil::navigateToContact);
}

void ContactsTabState::openContactDetails(const QString &publicKeyHex) {
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    // Opened, not awaited: the screen answers nothing.
    Navigator::instance().open<ContactScreen>({.publicKey = contact->publicKey});
}

void ContactsTabState::shareContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &ContactSharing::shareContact);
}

void ContactsTabState::setContactPath(const QString &publicKeyHex) {
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    // Opened, not awaited: the screen answers nothing.
    Navigator::instance().open<SetContactPathScreenState>({.contact = *contact});
}

void ContactsTabState::resetContactPath(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) { return RequestManager::resetContactPath(contact.publicKey); });
}

void ContactsTabState::pingContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &RequestManager::pingContact);
}

void ContactsTabState::pingContactWithChoice(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) -> QCoro::Task<void> {
        const std::optional<int> size = co_await DialogUtil::showPingDialog(contact.publicKey);
        // A dialog that answers without a size ends the action, and no ping is sent.
        if (size) co_await RequestManager::pingContact(contact);
    });
}

void ContactsTabState::traceContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &RequestManager::traceContact);
}

void ContactsTabState::removeContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) -> QCoro::Task<void> {
        co_await RequestManager::removeContact(contact.publicKey);
    });
}

void ContactsTabState::toggleContactFavourite(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) {
        // The new state is the opposite of the flag in the copy taken at the press, not of a value
        // read again later.
        const bool favourite = (contact.flags & 1) != 0;
        return RequestManager::updateContactIsFavourite(contact, !favourite);
    });
}

// ---- The selection.

QString ContactsTabState::selectionTitle() const { return R::strings().x_selected(int(_selectedContacts.size())); }

// Removal needs only the key, so a contact that has left the stored list can still be unmarked;
// adding needs the stored contact, and an unknown key adds nothing. Unmarking the last one also
// ends the selection mode.
void ContactsTabState::toggleSelected(const QString &publicKeyHex) {
    if (_deleting) return;
    const QByteArray key = HexUtil::hexToUint8List(publicKeyHex);
    const auto found = std::find_if(_selectedContacts.begin(), _selectedContacts.end(),
                                    [&key](const Contact &contact) { return contact.publicKey == key; });
    if (found != _selectedContacts.end()) {
        _selectedContacts.erase(found);
    } else if (const std::optional<Contact> contact = findContact(publicKeyHex)) {
        _selectedContacts.append(*contact);
    }
    if (_selectedContacts.isEmpty()) _selectionMode = false;
    refreshList();
}

void ContactsTabState::startSelection(const QString &publicKeyHex) {
    if (_selectionMode || _deleting) return;
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    _selectionMode = true;
    // The mode begins with the pressed contact already selected, so it does not start out empty.
    _selectedContacts = {*contact};
    refreshList();
}

void ContactsTabState::exitSelectionMode() {
    if (_deleting) return;
    _selectionMode = false;
    _selectedContacts.clear();
    refreshList();
}

void ContactsTabState::selectAll() {
    if (_deleting) return;
    // Replaces the selection with the rows shown: a contact selected earlier but now hidden by the
    // filter or search drops out.
    _selectedContacts = _contactList.shown();
    refreshList();
}

void ContactsTabState::deselectAll() {
    if (_deleting) return;
    // The selection mode stays on here, unlike when toggleSelected removes the last contact, so
    // the user can go on choosing.
    _selectedContacts.clear();
    refreshList();
}

void ContactsTabState::deleteSelected() {
    // A second press while the deletion runs does nothing.
    if (_deleting) return;
    _tasks.start(deleteContacts());
}

// Asks for confirmation, then deletes one contact after another and reports the result. A contact
// leaves the selection only once its deletion is through, so after a failure the ones still
// selected are those not finished.
OwnedTask<void> ContactsTabState::deleteContacts() {
    const AppLocalizations &strings = R::strings();
    // From here to the end the selection stays as it is: its controls do
    // nothing while `_deleting` is set.
    _deleting = true;
    // Tells the view about `_deleting` before the dialog suspends the coroutine.
    Q_EMIT changed();
    const bool confirmed = co_await DialogUtil::showConfirmDialog(
        strings.delete_x_contacts_info(), strings.delete_x_contacts(int(_selectedContacts.size())));
    if (!confirmed) {
        // Declining unlocks the controls and leaves the selection and its mode as they were.
        _deleting = false;
        Q_EMIT changed();
        co_return;
    }
    // Exactly the contacts the user confirmed, last selected first.
    const QList<Contact> confirmedContacts = _selectedContacts;
    int deleted = 0;
    // An exception ends the loop and comes back as a value, so the code below runs in both cases
    // and can release the lock. With A, B and C selected, C goes first; if B then fails, A and B
    // stay selected and no success message appears.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            // The loop walks the copy, because `_selectedContacts` shrinks with each pass and its
            // indexes would shift.
            for (qsizetype i = confirmedContacts.size() - 1; i >= 0; --i) {
                const QByteArray key = confirmedContacts.at(i).publicKey;
                // The radio is looked up for each request: the one asked
                // before may have gone while its reply was awaited.
                co_await call([&] { return ConnectionManager::connection().removeContact(key); });
                // The radio comes first: if its request throws, the database row is kept and the
                // contact stays listed. The database is looked up anew for each contact, and
                // without one that step is skipped.
                const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
                if (database) co_await call([&] { return database->deleteContactByPublicKey(key); });
                ++deleted;
                _selectedContacts.removeIf([&key](const Contact &contact) { return contact.publicKey == key; });
                refreshList();
            }
        });
    });
    // Must come before exitSelectionMode below, which returns at once while the flag is set.
    _deleting = false;
    if (failure) {
        // Lets the view enable its controls again before the error dialog is awaited.
        Q_EMIT changed();
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    // Clears the mode before the message, so the list is back to normal while the message is
    // awaited.
    exitSelectionMode();
    co_await DialogUtil::showSuccessMessage(strings.deleted_x_contacts(deleted));
}

void ContactsTabState::exportSelected() {
    // The task gets its own copy, so later changes to the selection do not alter what is exported.
    // The selection itself is left as it is.
    const QList<Contact> contacts = _selectedContacts;
    _tasks.start(
        [contacts]() -> OwnedTask<void> { co_await call([&] { return RequestManager::exportContacts(contacts); }); });
}
