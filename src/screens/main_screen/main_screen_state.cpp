/*
 * Keeps the main screen's lists, counts and texts in step with the radio session and its database.
 * Six watched queries write their results into members of the state and ask for a list refresh.
 * Those requests are merged and spaced out, then handed to the chat list and the contacts and
 * channels tabs, ending in rebuild(), which announces the change. start() has to run first: it
 * hooks the session, whose databaseReady signal opens the watches and whose connectionStarted
 * signal clears the stored rows. Actions that wait for a dialog, a screen or the radio run as
 * coroutines on _tasks.
 */
#include "screens/main_screen/main_screen_state.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "manager/battery_level.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/radio_session.h"
#include "manager/request_manager.h"
#include "navigation/add_contact_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/discover_screen.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "preferences.h"
#include "r.h"
#include "screens/about_screen/about_screen.h"
#include "screens/channels/add_channel_screen_state.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/contacts/share_contact_screen_state.h"
#include "screens/developer/developer_menu_screen.h"
#include "screens/main_screen/window_service.h"
#include "screens/map/internet_map_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/tools/tools_screen.h"
#include "ui/back_mouse_button_filter.h"
#include "utils/hex_util.h"

#include <QPointer>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace std::chrono_literals;

MainScreenState::MainScreenState(QObject *parent) : MainScreenState(RadioSession::application(), parent) {}

MainScreenState::MainScreenState(RadioSession &session, QObject *parent) : QObject(parent), _session(session) {
    // One shot: scheduleListRefresh() arms the timer for each delayed refresh, so it does not run
    // while nothing is pending.
    _listRefreshTimer.setSingleShot(true);
    connect(&_listRefreshTimer, &QTimer::timeout, this, &MainScreenState::refreshListsNow);
    // The starting point for the comparison in rebuild(): the first subtitleChanged comes when the
    // line differs from the one at construction.
    _lastSubtitle = subtitle();
    // The empty state depends on the chat list's filter, search text and rows, which can change
    // without a rebuild(), so the model's own signals announce it too.
    for (auto signal :
         {&ChatListModel::filterChanged, &ChatListModel::searchTextChanged, &ChatListModel::countsChanged})
        connect(&_chatList, signal, this, &MainScreenState::chatsEmptyStateChanged);
    connect(&_chatList, &QAbstractItemModel::rowsInserted, this, &MainScreenState::chatsEmptyStateChanged);
    connect(&_chatList, &QAbstractItemModel::rowsRemoved, this, &MainScreenState::chatsEmptyStateChanged);
}

MainScreenState::~MainScreenState() {
    // The installed action captures this object and must not outlive it. A state that was never
    // started installed none, so it leaves the current action alone.
    if (_started) BackMouseButtonFilter::setHomeBackAction({});
}

void MainScreenState::start() {
    if (_started) return;
    _started = true;
    connect(&_session, &RadioSession::changed, this, &MainScreenState::rebuild);
    connect(&_session, &RadioSession::connectionStarted, this, &MainScreenState::reset);
    connect(&_session, &RadioSession::databaseReady, this, &MainScreenState::initDatabaseSubscriptions);
    connect(&_session, &RadioSession::connectSequenceFinished, this, &MainScreenState::connectSequenceFinished);
    // A session started before shows its radio's lists at once.
    if (_session.isDatabaseReady()) initDatabaseSubscriptions();
    // Comes after the connects above, so that signals the session sends while starting already
    // reach this state.
    _session.start();
    loadPreferences();
    _chatsTab.start();
    _contactsTab.start();
    _channelsTab.start();
    BackMouseButtonFilter::setHomeBackAction([this] { handleBack(); });
}

// Clears what belongs to the previous radio when a new connection starts. The members are emptied
// before the lists are fed from them; the other way round, the lists would show the old rows
// again.
void MainScreenState::reset() {
    _contacts.clear();
    _channels.clear();
    _conversations.clear();
    _latestChannelMessages.clear();
    _showVoltage = false;
    _unreadContactCounts.clear();
    _unreadChannelCounts.clear();
    _chatSelectionMode = false;
    _selectedChatKeys.clear();
    _chatsTab.clearSearch();
    // Drops the watches and the database together, so that results for the previous radio stop
    // coming in. The next databaseReady opens a new set.
    cancelDatabaseSubscriptions();
    // The lists are fed directly here, not through scheduleListRefresh(), so the old rows go at
    // once instead of after the rest of an interval.
    refreshChatList();
    _contactsTab.clearSearch();
    _contactsTab.setContacts(_contacts, _unreadContactCounts);
    _channelsTab.clearSearch();
    _channelsTab.setChannels(_channels, _unreadChannelCounts);
    Q_EMIT contactsChanged();
    Q_EMIT channelsChanged();
    Q_EMIT conversationsChanged();
    Q_EMIT latestChannelMessagesChanged();
    Q_EMIT unreadCountsChanged();
    rebuild();
}

void MainScreenState::loadPreferences() {
    _developerMode = Preferences::isDeveloper().value();
    rebuild();
}

void MainScreenState::cancelDatabaseSubscriptions() {
    _conversationsWatch.reset();
    _latestChannelMessagesWatch.reset();
    _contactsWatch.reset();
    _channelsWatch.reset();
    _unreadContactsWatch.reset();
    _unreadChannelsWatch.reset();
    _database.reset();
}

// Can run repeatedly: from start() for a session that is already ready, and on each databaseReady.
// The old watches go first, so one set at most is live. Without a current database it ends with no
// watches, and the lists keep what they last got.
void MainScreenState::initDatabaseSubscriptions() {
    cancelDatabaseSubscriptions();
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    const auto self = ConnectionManager::currentSelfInfo();
    // Conversations are looked up by the radio's own public key. While that key is unknown or
    // empty this watch stays null, and the other five work without it.
    if (self && !self->publicKey.isEmpty()) {
        _conversationsWatch = _database->watchContactConversations(self->publicKey);
        // The same interval that scheduleListRefresh() keeps between two list refreshes, set on
        // each of the six watches.
        _conversationsWatch->setMinimumInterval(QueryWatcher::listInterval);
        _conversationsWatch->listen(this, [this](const QList<Conversation> &conversations) {
            _conversations = conversations;
            Q_EMIT conversationsChanged();
            scheduleListRefresh(chatRows);
        });
    }
    _latestChannelMessagesWatch = _database->watchLatestChannelMessages();
    _latestChannelMessagesWatch->setMinimumInterval(QueryWatcher::listInterval);
    _latestChannelMessagesWatch->listen(this, [this](const QHash<QString, ChannelMessage> &latest) {
        _latestChannelMessages = latest;
        Q_EMIT latestChannelMessagesChanged();
        scheduleListRefresh(chatRows);
    });
    _contactsWatch = _database->watchContacts();
    _contactsWatch->setMinimumInterval(QueryWatcher::listInterval);
    _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
        _contacts = contacts;
        Q_EMIT contactsChanged();
        // The bits name the lists that are built from this result. Contacts appear in the chat
        // rows as well as in the contacts tab, so both are marked; conversations mark the chat
        // rows alone.
        scheduleListRefresh(chatRows | contactRows);
    });
    _channelsWatch = _database->watchChannels();
    _channelsWatch->setMinimumInterval(QueryWatcher::listInterval);
    _channelsWatch->listen(this, [this](const QList<Channel> &channels) {
        // Unused channel entries are dropped here, once, so the chat list, the channels tab and
        // the counts below all work on channels in use without testing for it again.
        _channels.clear();
        for (const Channel &channel : channels) {
            if (!ChannelUtil::isUnusedDatabaseChannel(channel)) _channels.append(channel);
        }
        Q_EMIT channelsChanged();
        scheduleListRefresh(chatRows | channelRows);
    });
    _unreadContactsWatch = _database->watchUnreadContactMessageCounts();
    _unreadContactsWatch->setMinimumInterval(QueryWatcher::listInterval);
    _unreadContactsWatch->listen(this, [this](const QHash<QString, int64_t> &counts) {
        _unreadContactCounts = counts;
        Q_EMIT unreadCountsChanged();
        scheduleListRefresh(chatRows | contactRows);
    });
    _unreadChannelsWatch = _database->watchUnreadChannelMessageCounts();
    _unreadChannelsWatch->setMinimumInterval(QueryWatcher::listInterval);
    _unreadChannelsWatch->listen(this, [this](const QHash<QString, int64_t> &counts) {
        _unreadChannelCounts = counts;
        Q_EMIT unreadCountsChanged();
        scheduleListRefresh(chatRows | channelRows);
    });
}

// Tells whether no open watch still has a result on its way. A watch that was not opened is null
// and counts as settled; otherwise a missing own key, which leaves out the conversations watch,
// would keep this false for good.
bool MainScreenState::storeWatchesSettled() const {
    const QueryWatcher *watches[] = {_conversationsWatch.get(),  _latestChannelMessagesWatch.get(),
                                     _contactsWatch.get(),       _channelsWatch.get(),
                                     _unreadContactsWatch.get(), _unreadChannelsWatch.get()};
    return std::all_of(std::begin(watches), std::end(watches),
                       [](const QueryWatcher *watch) { return !watch || watch->isIdle(); });
}

// Merges requests into few refreshes. The bits add up: new contacts and new unread contact counts
// both ask for chatRows and contactRows, and one refresh serves both. While a watch is busy the
// request waits on the timer; once all are settled it runs at once if a full interval has passed
// since the last refresh, else after the rest of it. Were the interval 300 ms and the last refresh
// 100 ms ago, the wait would be 200 ms.
void MainScreenState::scheduleListRefresh(int lists) {
    _pendingListRefresh |= lists;
    if (!storeWatchesSettled()) {
        // The other results of this change are on their way; the timer
        // bounds the wait while writes keep them coming.
        if (!_listRefreshTimer.isActive()) _listRefreshTimer.start(QueryWatcher::listInterval);
        return;
    }
    // Before the first refresh the clock is not running and has no usable elapsed time. A full
    // interval is assumed instead, so the first settled results show without delay.
    const auto since = _sinceListRefresh.isValid() ? std::chrono::milliseconds(_sinceListRefresh.elapsed())
                                                   : QueryWatcher::listInterval;
    if (since >= QueryWatcher::listInterval) {
        // The waiting timer would otherwise fire after this refresh and run another one with
        // nothing pending.
        _listRefreshTimer.stop();
        refreshListsNow();
        return;
    }
    const auto remaining = QueryWatcher::listInterval - since;
    // A running timer may be shortened here but is not extended, so a steady stream of results
    // cannot keep pushing the refresh back.
    if (!_listRefreshTimer.isActive() || _listRefreshTimer.remainingTimeAsDuration() > remaining)
        _listRefreshTimer.start(remaining);
}

void MainScreenState::refreshListsNow() {
    // Taken and cleared before the lists are touched, so a request that arrives while they update
    // stays pending instead of being wiped afterwards.
    const int lists = std::exchange(_pendingListRefresh, 0);
    // Restarts the clock from which scheduleListRefresh() measures the interval, also when the
    // timer caused this refresh.
    _sinceListRefresh.start();
    if (lists & chatRows) refreshChatList();
    if (lists & contactRows) _contactsTab.setContacts(_contacts, _unreadContactCounts);
    if (lists & channelRows) _channelsTab.setChannels(_channels, _unreadChannelCounts);
    rebuild();
}

// These getters pass on the session's values and keep no copy, so after a change in the session
// announcing it through rebuild() is enough.
const std::optional<SelfInfoResponse> &MainScreenState::selfInfo() const { return _session.selfInfo(); }
int MainScreenState::maxChannels() const { return _session.maxChannels(); }
bool MainScreenState::isConnected() const { return _session.isConnected(); }
std::optional<double> MainScreenState::batteryVoltage() const { return _session.batteryVoltage(); }
std::optional<int> MainScreenState::batteryPercentage() const { return _session.batteryPercentage(); }
bool MainScreenState::isContactsSyncing() const { return _session.isContactsSyncing(); }
bool MainScreenState::isChannelsSyncing() const { return _session.isChannelsSyncing(); }
bool MainScreenState::isMessagesSyncing() const { return _session.isMessagesSyncing(); }

void MainScreenState::toggleVoltage() {
    _showVoltage = !_showVoltage;
    rebuild();
}

int MainScreenState::batteryBars() const {
    const std::optional<int> percentage = batteryPercentage();
    // Without a battery reading there are 0 bars.
    return percentage ? BatteryLevel::bars(*percentage) : 0;
}

// Counts every conversation, but a channel only once it has a latest message. With 4 conversations
// and 3 channels, one of them with messages, the result is 5. Messages are looked up by the
// channel's secret in hexadecimal, so two channels with the same secret both count.
int MainScreenState::chatsCount() const {
    int channelsWithMessages = 0;
    for (const Channel &channel : _channels) {
        if (_latestChannelMessages.contains(HexUtil::bytesToHex(channel.secret))) ++channelsWithMessages;
    }
    return int(_conversations.size()) + channelsWithMessages;
}

// Counts chats, not messages: a conversation with 5 unread messages adds 1. A channel adds 1 when
// its secret has an entry among the unread counts and its notifications, for new messages or for
// own mentions, are on.
int MainScreenState::unreadChatsCount() const {
    int count = 0;
    for (const Conversation &conversation : _conversations) {
        if (_unreadContactCounts.value(conversation.peerPublicKey) > 0) ++count;
    }
    if (_unreadChannelCounts.isEmpty()) return count;
    // Whether each secret's first channel notifies, by the secret in hexadecimal.
    QHash<QString, bool> notifies;
    // The flags are collected in one pass over the channels, so each unread secret needs one
    // lookup instead of a search through all channels.
    notifies.reserve(_channels.size());
    for (const Channel &channel : _channels) {
        const QString secret = HexUtil::bytesToHex(channel.secret);
        // Where several channels share a secret, the first in the list decides; later ones do not
        // overwrite it.
        if (!notifies.contains(secret))
            notifies.insert(secret,
                            channel.isNewMessageNotificationEnabled || channel.isSelfMentionNotificationEnabled);
    }
    for (auto it = _unreadChannelCounts.cbegin(); it != _unreadChannelCounts.cend(); ++it) {
        // A secret that belongs to no channel in the list falls back to false and is not counted.
        if (notifies.value(it.key(), false)) ++count;
    }
    return count;
}

// Gathers the values behind the subtitle at one moment. The text is worked out anew from them on
// each call, which lets rebuild() find out by plain comparison whether the line changed.
MainScreenSubtitle::Inputs MainScreenState::subtitleInputs() const {
    MainScreenSubtitle::Inputs inputs;
    inputs.contactsSyncing = _session.isContactsSyncing();
    inputs.contactsTotal = _session.contactsTotal();
    inputs.contactsReceived = _session.contactsReceived();
    inputs.channelsSyncing = _session.isChannelsSyncing();
    inputs.maxChannels = _session.maxChannels();
    inputs.channelsRead = _session.channelsRead();
    inputs.messagesSyncing = _session.isMessagesSyncing();
    inputs.connected = isConnected();
    if (const auto &self = _session.selfInfo()) inputs.radioName = self->name;
    inputs.showVoltage = _showVoltage;
    inputs.voltage = _session.batteryVoltage();
    inputs.percentage = _session.batteryPercentage();
    return inputs;
}

QString MainScreenState::subtitle() const { return MainScreenSubtitle::text(subtitleInputs()); }

// Hands the model a complete new set of sources each time, the selected keys included. That is why
// the selection methods below call this as well: changing _selectedChatKeys alone would not reach
// the rows.
void MainScreenState::refreshChatList() {
    ChatListModel::Sources sources;
    sources.contacts = _contacts;
    sources.conversations = _conversations;
    sources.channels = _channels;
    sources.latestChannelMessages = _latestChannelMessages;
    sources.unreadContactCounts = _unreadContactCounts;
    sources.unreadChannelCounts = _unreadChannelCounts;
    if (const auto self = ConnectionManager::currentSelfInfo())
        sources.ownPublicKeyHex = HexUtil::bytesToHex(self->publicKey);
    sources.selectedKeys = _selectedChatKeys;
    _chatList.setSources(std::move(sources));
}

// The order of the checks decides the answer. "notConnected" needs a total count of 0, so stored
// chats hidden by a search still give "noResults" while offline. With a total of 5, no connection,
// an empty search and a filter that matches nothing, the result is "noMatch".
QString MainScreenState::chatsEmptyState() const {
    if (_chatList.rowCount() > 0) return QString();
    if (!isConnected() && _chatList.totalCount() == 0) return QStringLiteral("notConnected");
    if (!_chatList.searchText().isEmpty()) return QStringLiteral("noResults");
    if (_chatList.filter() == ChatListModel::Filter::all) return QStringLiteral("noChats");
    return QStringLiteral("noMatch");
}

QString MainScreenState::selectionTitle() const { return R::strings().x_selected(selectedChatsCount()); }

void MainScreenState::toggleChatSelected(const QString &chatKey) {
    // remove() returns false when the key was not selected, and then it is inserted. Taking out
    // the last key ends selection mode in the next line.
    if (!_selectedChatKeys.remove(chatKey)) _selectedChatKeys.insert(chatKey);
    if (_selectedChatKeys.isEmpty()) _chatSelectionMode = false;
    refreshChatList();
    rebuild();
}

void MainScreenState::startChatSelection(const QString &chatKey) {
    if (_chatSelectionMode) return;
    _chatSelectionMode = true;
    _selectedChatKeys = {chatKey};
    refreshChatList();
    rebuild();
}

void MainScreenState::exitChatMultiSelectMode() {
    _chatSelectionMode = false;
    _selectedChatKeys.clear();
    refreshChatList();
    rebuild();
}

// Replaces the selection with the chats now visible, so a chat selected earlier but hidden since
// by the search or filter drops out of it.
void MainScreenState::selectAllChats() {
    const QStringList visible = _chatList.visibleChatKeys();
    _selectedChatKeys = QSet<QString>(visible.cbegin(), visible.cend());
    refreshChatList();
    rebuild();
}

// Leaves selection mode on with nothing selected, unlike toggleChatSelected(), which ends the mode
// with the last chat.
void MainScreenState::deselectAllChats() {
    _selectedChatKeys.clear();
    refreshChatList();
    rebuild();
}

void MainScreenState::deleteSelectedChats() {
    // One deletion at a time: a press while one is asked for or runs does nothing.
    if (_deletingChats) return;
    _deletingChats = true;
    rebuild();
    // The keys are copied at the press, so a selection changed while the dialog is open does not
    // alter what gets deleted.
    _tasks.start(deleteChats(_selectedChatKeys.values()));
}

// Each way out must clear _deletingChats, or deleteSelectedChats() would ignore every later press.
// When the user declines, or the own key or the database is missing, nothing is deleted and the
// selection stays.
OwnedTask<void> MainScreenState::deleteChats(QList<QString> keys) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await DialogUtil::showConfirmDialog(
        strings.are_you_sure_you_want_to_delete_all_message_history(), strings.delete_message_history());
    // Read after the dialog, because the connection can change while the question is open.
    const auto self = ConnectionManager::currentSelfInfo();
    const auto database = DatabaseManager::currentDatabase();
    if (!confirmed || !self || self->publicKey.isEmpty() || !database) {
        _deletingChats = false;
        rebuild();
        co_return;
    }
    const QString channelPrefix = QStringLiteral("channel:");
    // The exception is returned as a value, so the flag below is cleared after success and failure
    // alike. The first failure ends the loop: histories already deleted stay deleted, and the
    // remaining keys are not tried.
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            for (const QString &key : keys) {
                // Channel keys carry a prefix and contact keys are bare hexadecimal. For
                // "channel:ab12" the 8 characters of the prefix are cut off, and "ab12" becomes
                // the two bytes of the secret.
                if (key.startsWith(channelPrefix)) {
                    co_await database->deleteChannelMessageHistory(
                        HexUtil::hexToUint8List(key.mid(channelPrefix.size())));
                } else {
                    co_await database->deleteContactMessageHistory(HexUtil::hexToUint8List(key), self->publicKey);
                }
            }
        });
    });
    _deletingChats = false;
    if (failure) {
        // The selection is kept after a failure, so the user can try again without selecting anew.
        rebuild();
        co_await DialogUtil::showErrorException(failure);
        co_return;
    }
    exitChatMultiSelectMode();
    co_await DialogUtil::showSuccessMessage(strings.messages_deleted());
}

void MainScreenState::setSelectedTab(int tab) {
    // Tabs run from 0 to 3; -1, 4 or the tab already shown change nothing and announce nothing.
    if (tab == _selectedTab || tab < 0 || tab > 3) return;
    _selectedTab = tab;
    rebuild();
}

// Undoes one layer per press: first the contact selection, then the chat selection, then a tab
// other than the first. Only after these is the window minimized, and if minimize() returns false
// the user is asked about leaving.
void MainScreenState::handleBack() {
    if (_contactsTab.isSelectionMode()) {
        _contactsTab.exitSelectionMode();
        return;
    }
    if (_chatSelectionMode) {
        exitChatMultiSelectMode();
        return;
    }
    if (_selectedTab != 0) {
        setSelectedTab(0);
        return;
    }
    WindowService &window = _windowService ? *_windowService : WindowService::application();
    if (window.minimize()) return;
    _tasks.start(exitApplication());
}

OwnedTask<void> MainScreenState::exitApplication() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed =
        co_await DialogUtil::showConfirmDialog(strings.exit_trellune_info(), strings.exit_trellune());
    if (!confirmed) co_return;
    // Awaited before quit(), so the application does not end in the middle of disconnecting.
    co_await ConnectionManager::disconnect();
    WindowService &window = _windowService ? *_windowService : WindowService::application();
    window.quit();
}

bool MainScreenState::hasSettingsScreen() const { return Navigator::hasScreen<SettingsScreen>(); }
bool MainScreenState::hasInternetMapScreen() const { return Navigator::hasScreen<InternetMapScreen>(); }
bool MainScreenState::hasToolsScreen() const { return Navigator::hasScreen<ToolsScreen>(); }
bool MainScreenState::hasDeveloperMenuScreen() const { return Navigator::hasScreen<DeveloperMenuScreen>(); }
bool MainScreenState::hasAboutScreen() const { return Navigator::hasScreen<AboutScreen>(); }

// Waits until the opened screen is done and then announces a change, so that whatever was altered
// there shows on the main screen.
template <typename Screen> void MainScreenState::openDeclared() {
    _tasks.start([this]() -> OwnedTask<void> {
        co_await Navigator::instance().open<Screen>({});
        rebuild();
    });
}

void MainScreenState::openSettings() { openDeclared<SettingsScreen>(); }
void MainScreenState::openInternetMap() { openDeclared<InternetMapScreen>(); }
void MainScreenState::openTools() { openDeclared<ToolsScreen>(); }
void MainScreenState::openDeveloperMenu() { openDeclared<DeveloperMenuScreen>(); }

void MainScreenState::openAbout() {
    _tasks.start([this]() -> OwnedTask<void> {
        co_await Navigator::instance().open<AboutScreen>({});
        // The developer mode is a copy taken from the preferences, so it is read again in case it
        // changed while the screen was open.
        loadPreferences();
        rebuild();
    });
}

void MainScreenState::openAddChannel() {
    _tasks.start([this]() -> OwnedTask<void> {
        co_await Navigator::instance().open<AddChannelScreenState>({});
        rebuild();
    });
}

void MainScreenState::openAddContact() { openDeclared<AddContactScreen>(); }
void MainScreenState::openDiscover() { openDeclared<DiscoverScreen>(); }

void MainScreenState::openConnectScreen() {
    // Opened, not awaited: the screen closes once a radio is current.
    Navigator::instance().open<ConnectScreenState>({});
}

void MainScreenState::openMyContactCode() {
    const std::optional<SelfInfoResponse> &self = _session.selfInfo();
    // Until the session has the radio's self info there is no name or key to share, and nothing
    // opens.
    if (!self) return;
    // Opened, not awaited: the screen answers nothing.
    Navigator::instance().open<ShareContactScreenState>(
        {.type = self->type, .name = self->name, .publicKey = self->publicKey});
}

void MainScreenState::openChat(int row) {
    // The row number comes from the caller and may no longer fit the list, for example after a
    // refresh removed rows; rowAt() is reached with an existing row only.
    if (row < 0 || row >= _chatList.rowCount()) return;
    const ChatListModel::Row &chat = _chatList.rowAt(row);
    if (_chatSelectionMode) {
        toggleChatSelected(chat.key);
        return;
    }
    if (chat.isChannel) {
        _channelsTab.openChannel(int(chat.channelIdx));
        return;
    }
    // The composer needs a stored contact of type chat or room. A conversation whose contact is
    // not stored, or is of another type, opens for reading only.
    const bool canWrite = chat.hasStoredContact && (chat.contactType == Constants::advTypes.chat ||
                                                    chat.contactType == Constants::advTypes.room);
    ContactMessagesScreen::Options options;
    options.showMessageComposer = canWrite;
    // The one way into a conversation: it dismisses the contact's
    // notifications and does not stack a second copy of it.
    _tasks.start([key = HexUtil::hexToUint8List(chat.conversationKey), options]() -> OwnedTask<void> {
        co_await ContactMessagesScreen::open(key, options);
    });
}

void MainScreenState::sendZeroHopAdvert() { _tasks.start(sendAdvert(false)); }

void MainScreenState::sendFloodAdvert() { _tasks.start(sendAdvert(true)); }

// Serves both kinds of advert. A failed send is reported with its own title and ends here, so the
// success message, shown for 10 seconds, appears only after the send went through.
OwnedTask<void> MainScreenState::sendAdvert(bool flood) {
    const AppLocalizations &strings = R::strings();
    const bool sent = co_await call([&] {
        return showingFailure(
            [flood] {
                // Fetched inside the guarded call, so an exception from getting the connection is
                // handled like one from sending.
                Connection &connection = ConnectionManager::connection();
                return flood ? connection.sendFloodAdvert() : connection.sendZeroHopAdvert();
            },
            strings.failed_to_advert());
    });
    if (!sent) co_return;
    if (flood) {
        co_await DialogUtil::showSuccessMessage(strings.advert_sent_flood_routed_info(),
                                                strings.advert_sent_flood_routed(), std::chrono::milliseconds(10s));
    } else {
        co_await DialogUtil::showSuccessMessage(strings.advert_sent_zero_hop_info(), strings.advert_sent_zero_hop(),
                                                std::chrono::milliseconds(10s));
    }
}

void MainScreenState::copyAdvertToClipboard() {
    _tasks.start([]() -> OwnedTask<void> { co_await RequestManager::exportSelfContact(); });
}

void MainScreenState::disconnectRadio() {
    _tasks.start([this]() -> OwnedTask<void> {
        co_await ConnectionManager::disconnect();
        rebuild();
    });
}

// The common end of the changes in this state. changed() goes out on each call, while the subtitle
// and the unread count have signals of their own that are sent only when the value differs: if the
// count goes from 2 to 3 and back between two calls, unreadChatsCountChanged stays silent.
void MainScreenState::rebuild() {
    Q_EMIT changed();
    Q_EMIT chatsEmptyStateChanged();
    const QString line = subtitle();
    if (line != _lastSubtitle) {
        // Stored before the signal, so a receiver that leads back into rebuild() finds the line up
        // to date and does not trigger it again.
        _lastSubtitle = line;
        Q_EMIT subtitleChanged(line);
    }
    const int unread = unreadChatsCount();
    if (unread != _lastUnreadChatsCount) {
        _lastUnreadChatsCount = unread;
        Q_EMIT unreadChatsCountChanged(unread);
    }
}
