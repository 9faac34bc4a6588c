#pragma once

#include "database/database.h"
#include "packets/self_info_response.h"
#include "screens/main_screen/channels_tab_state.h"
#include "screens/main_screen/chat_list_model.h"
#include "screens/main_screen/chats_tab_state.h"
#include "screens/main_screen/contacts_tab_state.h"
#include "screens/main_screen/main_screen_subtitle.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class RadioSession;
class WindowService;

// The home screen's state: the tab bar, the app bar and the chat selection;
// the tabs' states, which it feeds from the current radio's database. What is done with the radio
// itself (the connect sequence, its events, the syncs, the battery) is the
// radio session's, which outlives the screen: the state reads it. At start
// it shows the data of the radio used last.
class MainScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool selfInfoKnown READ isSelfInfoKnown NOTIFY changed)
    Q_PROPERTY(int unreadChatsCount READ unreadChatsCount NOTIFY unreadChatsCountChanged)
    Q_PROPERTY(bool showVoltage READ showVoltage NOTIFY changed)
    Q_PROPERTY(int batteryPercentage READ batteryPercentageOrMinusOne NOTIFY changed)
    Q_PROPERTY(int batteryBars READ batteryBars NOTIFY changed)
    Q_PROPERTY(bool developerMode READ isDeveloperMode NOTIFY changed)
    // Whether the screens of the app bar's and the menu's controls exist
    // (screens register at start).
    Q_PROPERTY(bool hasSettingsScreen READ hasSettingsScreen CONSTANT)
    Q_PROPERTY(bool hasInternetMapScreen READ hasInternetMapScreen CONSTANT)
    Q_PROPERTY(bool hasToolsScreen READ hasToolsScreen CONSTANT)
    Q_PROPERTY(bool hasDeveloperMenuScreen READ hasDeveloperMenuScreen CONSTANT)
    Q_PROPERTY(bool hasAboutScreen READ hasAboutScreen CONSTANT)
    Q_PROPERTY(int chatsCount READ chatsCount NOTIFY changed)
    Q_PROPERTY(ChatListModel *chats READ chatList CONSTANT)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY changed)
    Q_PROPERTY(bool chatSelectionMode READ isChatSelectionMode NOTIFY changed)
    Q_PROPERTY(int selectedChatsCount READ selectedChatsCount NOTIFY changed)
    // "3 Selected".
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY changed)
    Q_PROPERTY(bool deletingChats READ isDeletingChats NOTIFY changed)
    Q_PROPERTY(ChatsTabState *chatsTab READ chatsTab CONSTANT)
    // What the chats tab shows without rows: "", "notConnected", "noResults", "noChats" or "noMatch".
    Q_PROPERTY(QString chatsEmptyState READ chatsEmptyState NOTIFY chatsEmptyStateChanged)
    Q_PROPERTY(ContactsTabState *contactsTab READ contactsTab CONSTANT)
    Q_PROPERTY(ChannelsTabState *channelsTab READ channelsTab CONSTANT)
public:
    // On the application's radio session.
    explicit MainScreenState(QObject *parent = nullptr);
    explicit MainScreenState(RadioSession &session, QObject *parent = nullptr);
    ~MainScreenState() override;

    // Screen start: starts the session (which opens the last radio's
    // database) and the tabs, and follows the session.
    Q_INVOKABLE void start();

    RadioSession &session() { return _session; }

    // The app bar: toggles the voltage in place of the percentage.
    Q_INVOKABLE void toggleVoltage();

    // ---- Chat selection.
    ChatListModel *chatList() { return &_chatList; }
    bool isChatSelectionMode() const { return _chatSelectionMode; }
    const QSet<QString> &selectedChatKeys() const { return _selectedChatKeys; }
    int selectedChatsCount() const { return int(_selectedChatKeys.size()); }
    QString selectionTitle() const;
    bool isDeletingChats() const { return _deletingChats; }
    // Removes the key from the selection, or adds it; an emptied selection
    // leaves selection mode.
    Q_INVOKABLE void toggleChatSelected(const QString &chatKey);
    // A long press: selection mode with this key alone, unless already on.
    Q_INVOKABLE void startChatSelection(const QString &chatKey);
    Q_INVOKABLE void exitChatMultiSelectMode();
    // Every key shown (filter and search applied); none stays selected otherwise.
    Q_INVOKABLE void selectAllChats();
    Q_INVOKABLE void deselectAllChats();
    // Asks, then deletes the message histories of the selected chats. A
    // failure is shown; what was deleted stays deleted and the mode stays on.
    Q_INVOKABLE void deleteSelectedChats();

    ChatsTabState *chatsTab() { return &_chatsTab; }
    QString chatsEmptyState() const;

    ContactsTabState *contactsTab() { return &_contactsTab; }
    ChannelsTabState *channelsTab() { return &_channelsTab; }

    // ---- Tabs and the back action.
    int selectedTab() const { return _selectedTab; }
    void setSelectedTab(int tab);
    // Leaves a selection mode (the contacts tab's first), else returns to the chats tab, else minimises
    // the window (or asks to exit when it cannot be minimised).
    Q_INVOKABLE void handleBack();
    // ---- App bar and rows.
    // The app bar's settings button and the menu's entries; each control
    // shows only while its screen exists.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openInternetMap();
    Q_INVOKABLE void openTools();
    Q_INVOKABLE void openDeveloperMenu();
    // Reads the preferences again when it closes: developer mode may have changed there.
    Q_INVOKABLE void openAbout();
    bool hasSettingsScreen() const;
    bool hasInternetMapScreen() const;
    bool hasToolsScreen() const;
    bool hasDeveloperMenuScreen() const;
    bool hasAboutScreen() const;
    // The ways to add a channel (the menu's entry and the empty channels tab).
    Q_INVOKABLE void openAddChannel();
    // The add-contact form (the menu's entry and the empty contacts tab).
    Q_INVOKABLE void openAddContact();
    // The discover screen (the menu's entry).
    Q_INVOKABLE void openDiscover();
    // The connect screen (the app bar's connect action).
    Q_INVOKABLE void openConnectScreen();
    // The own contact code: the radio's advert type, name and key.
    Q_INVOKABLE void openMyContactCode();
    // A tap on a chat row: toggles it in selection mode, else opens its conversation.
    Q_INVOKABLE void openChat(int row);
    Q_INVOKABLE void sendZeroHopAdvert();
    Q_INVOKABLE void sendFloodAdvert();
    Q_INVOKABLE void copyAdvertToClipboard();
    Q_INVOKABLE void disconnectRadio();

    // Not owned; the application's own by default.
    void setWindowService(WindowService *service) { _windowService = service; }

    // ---- What the tabs show.
    const QList<Contact> &contacts() const { return _contacts; }
    // Without the slots that hold no channel.
    const QList<Channel> &channels() const { return _channels; }
    const QList<Conversation> &conversations() const { return _conversations; }
    // By channel secret in lowercase hexadecimal.
    const QHash<QString, ChannelMessage> &latestChannelMessages() const { return _latestChannelMessages; }
    const QHash<QString, int64_t> &unreadContactCounts() const { return _unreadContactCounts; }
    const QHash<QString, int64_t> &unreadChannelCounts() const { return _unreadChannelCounts; }
    int contactsCount() const { return int(_contacts.size()); }
    int channelsCount() const { return int(_channels.size()); }
    // Conversations plus channels with a stored message.
    int chatsCount() const;

    // ---- The radio, as the session knows it.
    const std::optional<SelfInfoResponse> &selfInfo() const;
    int maxChannels() const;
    bool isConnected() const;
    bool isSelfInfoKnown() const { return selfInfo().has_value(); }
    std::optional<double> batteryVoltage() const;
    std::optional<int> batteryPercentage() const;
    int batteryPercentageOrMinusOne() const { return batteryPercentage().value_or(-1); }
    int batteryBars() const;
    bool showVoltage() const { return _showVoltage; }

    // ---- Sync indication.
    bool isContactsSyncing() const;
    bool isChannelsSyncing() const;
    bool isMessagesSyncing() const;
    bool isSyncing() const { return isContactsSyncing() || isChannelsSyncing() || isMessagesSyncing(); }
    QString subtitle() const;

    // Conversations with unread messages, plus channels with unread messages
    // whose notifications are not both off.
    int unreadChatsCount() const;

    // ---- Mirrored preferences.
    bool isDeveloperMode() const { return _developerMode; }

Q_SIGNALS:
    // Any value shown changed (the screen rebuilds).
    void changed();
    void subtitleChanged(const QString &subtitle);
    // The chats tab's filter, search or rows changed, or the connection.
    void chatsEmptyStateChanged();
    void unreadChatsCountChanged(int count);
    // The session's connect sequence has finished, or stopped (superseded or failed).
    void connectSequenceFinished(quint64 generation, bool completed);
    void contactsChanged();
    void channelsChanged();
    void conversationsChanged();
    void latestChannelMessagesChanged();
    void unreadCountsChanged();

private:
    void loadPreferences();
    // A new connection: what was shown of the previous radio goes.
    void reset();
    void cancelDatabaseSubscriptions();
    void initDatabaseSubscriptions();
    MainScreenSubtitle::Inputs subtitleInputs() const;
    // Emits changed(), and the subtitle and badge when they changed.
    void rebuild();
    // What a store change leaves to redo: the lists named (ListRefresh
    // flags), then rebuild(). Done once every store watch has delivered its
    // result for the change, and during a long burst of writes (a message
    // backlog) at most once per QueryWatcher::listInterval.
    enum ListRefresh { chatRows = 1, contactRows = 2, channelRows = 4 };
    void scheduleListRefresh(int lists);
    void refreshListsNow();
    bool storeWatchesSettled() const;
    void refreshChatList();
    OwnedTask<void> deleteChats(QList<QString> keys);
    OwnedTask<void> exitApplication();
    // Opens the declared screen, which answers nothing.
    template <typename Screen> void openDeclared();
    OwnedTask<void> sendAdvert(bool flood);

    RadioSession &_session;

    std::shared_ptr<Database> _database;
    std::unique_ptr<WatchedQuery<QList<Conversation>>> _conversationsWatch;
    std::unique_ptr<WatchedQuery<QHash<QString, ChannelMessage>>> _latestChannelMessagesWatch;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    std::unique_ptr<WatchedQuery<QList<Channel>>> _channelsWatch;
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> _unreadContactsWatch;
    std::unique_ptr<WatchedQuery<QHash<QString, int64_t>>> _unreadChannelsWatch;

    int _pendingListRefresh = 0;
    QTimer _listRefreshTimer;
    // Since the last refresh of the lists for a store change.
    QElapsedTimer _sinceListRefresh;

    QList<Contact> _contacts;
    QList<Channel> _channels;
    QList<Conversation> _conversations;
    QHash<QString, ChannelMessage> _latestChannelMessages;
    QHash<QString, int64_t> _unreadContactCounts;
    QHash<QString, int64_t> _unreadChannelCounts;

    bool _showVoltage = false;

    bool _developerMode = false;

    ChatListModel _chatList;
    ChatsTabState _chatsTab{&_chatList};
    ContactsTabState _contactsTab{_session};
    ChannelsTabState _channelsTab{_session};
    bool _chatSelectionMode = false;
    QSet<QString> _selectedChatKeys;
    bool _deletingChats = false;
    int _selectedTab = 0;
    WindowService *_windowService = nullptr;

    QString _lastSubtitle;
    int _lastUnreadChatsCount = 0;
    bool _started = false;

    TaskOwner _tasks;
};
