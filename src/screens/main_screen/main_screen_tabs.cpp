// The main screen's contacts and channels tabs: their lists, searches,
// orders, filters, row actions and the contact selection.
#include "screens/main_screen/main_screen_state.h"

#include "connection/connection.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/radio_session.h"
#include "manager/request_manager.h"
#include "preferences.h"
#include "r.h"
#include "screens/discover/set_contact_path_screen_state.h"
#include "utils/call.h"
#include "utils/channel_messages_screen.h"
#include "utils/contact_util.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"
#include "utils/navigation_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

#include <QPointer>

#include <algorithm>

namespace {
// Returned while the list has rows, so that no placeholder applies.
const QString kEmptyNone;
const QString kNotConnected = QStringLiteral("notConnected");
const QString kNoResults = QStringLiteral("noResults");

// Takes both values by copy and moves them into the task, which may still be running after the
// caller's own strings are gone.
void openScreenByName(TaskOwner &tasks, QString screen, QVariantMap arguments) {
    tasks.start([screen = std::move(screen), arguments = std::move(arguments)]() -> OwnedTask<void> {
        co_await call([&] { return Navigator::instance().open(screen, arguments); });
    });
}
} // namespace

// ---- The contacts tab.

void MainScreenState::refreshContactList() {
    // The selection is kept apart from the list model, so a contact hidden by the search or filter
    // stays selected. Run this after every change to the contacts, selection, filter, order or
    // search text, since the model receives all of them only here.
    QSet<QByteArray> selected;
    for (const Contact &contact : std::as_const(_selectedContacts))
        selected.insert(contact.publicKey);
    _contactList.setContacts(ContactListModel::search(_contacts, _contactsFilter, _contactsOrder, _contactsSearchText),
                             _unreadContactCounts, selected);
}

void MainScreenState::setContactsSearchText(const QString &text) {
    if (text == _contactsSearchText) return;
    _contactsSearchText = text;
    refreshContactList();
    rebuild();
}

// Counts every contact unless exactly one known filter is set, in which case it counts the rows
// left after filter and search. With 20 contacts of which 4 are listed, the filter "repeater"
// gives 4 and "all" gives 20.
QString MainScreenState::contactsSearchHint() const {
    const AppLocalizations &strings = R::strings();
    const int shown = _contactList.rowCount();
    QString hint = strings.search_x_contacts(contactsCount());
    if (_contactsFilter.size() == 1) {
        const QString &only = _contactsFilter.first();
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

QString MainScreenState::contactsEmptyState() const {
    // Contacts already loaded stay usable without a connection, so being offline is the reason
    // given only when there are none at all. After that the search text is blamed before the
    // filter.
    if (!isConnected() && _contacts.isEmpty()) return kNotConnected;
    if (_contactList.rowCount() > 0) return kEmptyNone;
    if (!_contactsSearchText.isEmpty()) return kNoResults;
    if (_contactsFilter.contains(QLatin1String("all"))) return QStringLiteral("noContacts");
    return QStringLiteral("noMatch");
}

// The list is reordered at once from the field, and the preference is written afterwards in a
// task, so the screen doesn't wait for storage.
void MainScreenState::setContactsOrder(const QString &order) {
    _contactsOrder = order;
    refreshContactList();
    rebuild();
    _tasks.start(
        [order]() -> OwnedTask<void> { co_await call([&] { return Preferences::orderContactsBy().set(order); }); });
}

// Replaces the whole filter list with this single value, which is what lets the search hint name
// the kind of contact.
void MainScreenState::chooseContactsFilter(const QString &value) {
    _contactsFilter = {value};
    refreshContactList();
    rebuild();
    const QStringList filter = _contactsFilter;
    _tasks.start(
        [filter]() -> OwnedTask<void> { co_await call([&] { return Preferences::filterContactsBy().set(filter); }); });
}

void MainScreenState::refreshContacts() {
    if (_contactSelectionMode) return;
    _session.refreshContacts();
}

// Compares hexadecimal text, so the argument must be spelled the way HexUtil::bytesToHex writes
// it. Returns a copy, which stays valid when the contact list is replaced.
std::optional<Contact> MainScreenState::findContact(const QString &publicKeyHex) const {
    for (const Contact &contact : _contacts) {
        if (HexUtil::bytesToHex(contact.publicKey) == publicKeyHex) return contact;
    }
    return std::nullopt;
}

// Shared path of the row actions: a key that is no longer listed does nothing. The task holds its
// own copy of the contact, so the action works on the values as they were at the tap even if the
// list changes while it runs.
void MainScreenState::runContactAction(const QString &publicKeyHex, std::function<QCoro::Task<void>(Contact)> action) {
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    _tasks.start([contact = *contact, action = std::move(action)]() -> OwnedTask<void> {
        co_await call([&] { return action(contact); });
    });
}

// In selection mode a tap only toggles the row; otherwise it navigates to the contact.
void MainScreenState::openContact(const QString &publicKeyHex) {
    if (_contactSelectionMode) {
        toggleContactSelected(publicKeyHex);
        return;
    }
    runContactAction(publicKeyHex, &NavigationUtil::navigateToContact);
}

void MainScreenState::openContactDetails(const QString &publicKeyHex) {
    if (!findContact(publicKeyHex)) return;
    openScreenByName(_tasks, QStringLiteral("ContactScreen"), {{QStringLiteral("publicKey"), publicKeyHex}});
}

void MainScreenState::shareContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &ContactUtil::shareContact);
}

void MainScreenState::setContactPath(const QString &publicKeyHex) {
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    // Opened, not awaited: the screen answers nothing.
    Navigator::instance().open<SetContactPathScreenState>({.contact = *contact});
}

void MainScreenState::resetContactPath(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) { return RequestManager::resetContactPath(contact.publicKey); });
}

void MainScreenState::pingContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &RequestManager::pingContact);
}

void MainScreenState::pingContactWithChoice(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) -> QCoro::Task<void> {
        // Without an answer from the dialog no ping is sent.
        const std::optional<int> size = co_await DialogUtil::showPingDialog(contact.publicKey);
        if (size) co_await RequestManager::pingContact(contact);
    });
}

void MainScreenState::traceContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, &RequestManager::traceContact);
}

void MainScreenState::removeContact(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) -> QCoro::Task<void> {
        co_await RequestManager::removeContact(contact.publicKey);
    });
}

void MainScreenState::toggleContactFavourite(const QString &publicKeyHex) {
    runContactAction(publicKeyHex, [](Contact contact) {
        // The lowest bit of the flags marks a favourite and the other bits are ignored: flags 5
        // count as favourite, so false is requested; flags 4 don't, so true is requested.
        const bool favourite = (contact.flags & 1) != 0;
        return RequestManager::updateContactIsFavourite(contact, !favourite);
    });
}

// ---- Contact selection.

QString MainScreenState::contactSelectionTitle() const {
    return R::strings().x_selected(int(_selectedContacts.size()));
}

// Deselecting searches the selection itself, so it works even for a contact that has left the
// list, while selecting needs the contact to be listed.
void MainScreenState::toggleContactSelected(const QString &publicKeyHex) {
    const QByteArray key = HexUtil::hexToUint8List(publicKeyHex);
    const auto found = std::find_if(_selectedContacts.begin(), _selectedContacts.end(),
                                    [&key](const Contact &contact) { return contact.publicKey == key; });
    if (found != _selectedContacts.end()) {
        _selectedContacts.erase(found);
    } else if (const std::optional<Contact> contact = findContact(publicKeyHex)) {
        _selectedContacts.append(*contact);
    }
    // Taking away the last contact ends selection mode; this method never turns the mode on, which
    // is left to startContactSelection().
    if (_selectedContacts.isEmpty()) _contactSelectionMode = false;
    refreshContactList();
    rebuild();
}

void MainScreenState::startContactSelection(const QString &publicKeyHex) {
    if (_contactSelectionMode) return;
    const std::optional<Contact> contact = findContact(publicKeyHex);
    if (!contact) return;
    _contactSelectionMode = true;
    _selectedContacts = {*contact};
    refreshContactList();
    rebuild();
}

void MainScreenState::exitContactMultiSelectMode() {
    _contactSelectionMode = false;
    _selectedContacts.clear();
    refreshContactList();
    rebuild();
}

// Replaces the selection with the rows now shown, so contacts selected earlier but hidden by the
// search or filter drop out.
void MainScreenState::selectAllContacts() {
    _selectedContacts = _contactList.shown();
    refreshContactList();
    rebuild();
}

// Selection mode stays on with nothing selected, unlike when the last contact is toggled off.
void MainScreenState::deselectAllContacts() {
    _selectedContacts.clear();
    refreshContactList();
    rebuild();
}

void MainScreenState::deleteSelectedContacts() {
    // A second press while the deletion runs does nothing.
    if (_deletingContacts) return;
    _tasks.start(deleteContacts());
}

// Asks, then removes the selected contacts one at a time, from the radio first and then from the
// database. The selection doubles as the work list: each contact leaves it once removed, so after
// a failure the remaining ones are still selected and the mode is still on. With A, B and C
// selected and B failing, C is gone while A and B stay selected.
OwnedTask<void> MainScreenState::deleteContacts() {
    const AppLocalizations &strings = R::strings();
    // Taken before the loop empties the selection, because the success message needs the original
    // count.
    const int total = int(_selectedContacts.size());
    // Set before the question is asked, so a second press is ignored while the dialog is open too.
    _deletingContacts = true;
    rebuild();
    const bool confirmed =
        co_await DialogUtil::showConfirmDialog(strings.delete_x_contacts_info(), strings.delete_x_contacts(total));
    if (!confirmed) {
        _deletingContacts = false;
        rebuild();
        co_return;
    }
    std::exception_ptr failure;
    try {
        while (!_selectedContacts.isEmpty()) {
            // Must be a copy: the contact it comes from is erased further down, while the key is
            // still in use.
            const QByteArray key = _selectedContacts.last().publicKey;
            Connection &connection = ConnectionManager::connection();
            // The radio comes first: if it throws, the stored contact is left in place and the two
            // still agree.
            co_await call([&] { return connection.removeContact(key); });
            // Looked up again in each round, since the current database may have changed during
            // the wait. Without one, only the radio's contact is removed.
            const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
            if (database) co_await call([&] { return database->deleteContactByPublicKey(key); });
            // Removes by key, not by position, because the selection may have been changed while
            // the calls were awaited.
            _selectedContacts.removeIf([&key](const Contact &contact) { return contact.publicKey == key; });
            refreshContactList();
            rebuild();
        }
    } catch (const ResultDropped &) {
        // Passed on so that the handler below doesn't turn it into an error dialog.
        throw;
    } catch (...) {
        // Kept for later because C++ doesn't allow co_await inside a catch handler, and showing
        // the error has to be awaited.
        failure = std::current_exception();
    }
    _deletingContacts = false;
    if (failure) {
        rebuild();
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    // Also publishes the cleared deleting flag, since it ends in rebuild(); the two early exits
    // call rebuild() themselves.
    exitContactMultiSelectMode();
    co_await DialogUtil::showSuccessMessage(strings.deleted_x_contacts(total));
}

void MainScreenState::exportSelectedContacts() {
    // A copy, so that changing the selection during the export doesn't alter what is exported.
    // Selection mode is left as it is.
    const QList<Contact> contacts = _selectedContacts;
    _tasks.start(
        [contacts]() -> OwnedTask<void> { co_await call([&] { return RequestManager::exportContacts(contacts); }); });
}

// ---- The channels tab.

void MainScreenState::refreshChannelList() {
    // As with contacts, the model sees a new order, search text or unread count only through this
    // call.
    _channelList.setChannels(ChannelListModel::searchChannels(_channels, _channelsOrder, _channelsSearchText),
                             _unreadChannelCounts);
}

void MainScreenState::setChannelsSearchText(const QString &text) {
    if (text == _channelsSearchText) return;
    _channelsSearchText = text;
    refreshChannelList();
    rebuild();
}

QString MainScreenState::channelsSearchHint() const {
    return R::strings().search_x_channels(channelsCount()) + QStringLiteral("...");
}

QString MainScreenState::channelsEmptyState() const {
    if (_channelList.rowCount() > 0) return kEmptyNone;
    // Checked before the search text, unlike in the contacts tab: offline with no matching channel
    // gives "notConnected", even if channels are stored.
    if (!isConnected()) return kNotConnected;
    if (!_channelsSearchText.isEmpty()) return kNoResults;
    return QStringLiteral("noChannels");
}

void MainScreenState::setChannelsOrder(const QString &order) {
    _channelsOrder = order;
    refreshChannelList();
    rebuild();
    _tasks.start(
        [order]() -> OwnedTask<void> { co_await call([&] { return Preferences::orderChannelsBy().set(order); }); });
}

void MainScreenState::refreshChannels() { _session.refreshChannels(); }

// Takes the channel's own index, not its row, so sorting and searching don't matter. An unknown
// index does nothing, and the task keeps a copy of the channel.
void MainScreenState::openChannel(int channelIdx) {
    for (const Channel &channel : std::as_const(_channels)) {
        if (channel.channelIdx != channelIdx) continue;
        _tasks.start(
            [channel]() -> OwnedTask<void> { co_await call([&] { return ChannelMessagesScreen::open(channel); }); });
        return;
    }
}

// ---- The chats tab.

QString MainScreenState::chatsEmptyState() const {
    if (_chatList.rowCount() > 0) return kEmptyNone;
    // Uses the total instead of the visible rows: offline with 5 chats all hidden by a search
    // gives "noResults", not "notConnected".
    if (!isConnected() && _chatList.totalCount() == 0) return kNotConnected;
    if (!_chatList.searchText().isEmpty()) return kNoResults;
    if (_chatList.filter() == ChatListModel::Filter::all) return QStringLiteral("noChats");
    return QStringLiteral("noMatch");
}
