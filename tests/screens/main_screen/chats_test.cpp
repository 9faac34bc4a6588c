/*
 * Checks the chats tab from its list model up to the actions on selected chats. The model merges
 * conversations and channels into rows with a text key, and filters, searches and selections all
 * work on those rows. The model and scroll tests feed it by hand, while the selection tests fill
 * the store by syncing a fake radio and wait for the list to follow. Deletions go through a
 * confirmation to the store, and the list then shrinks because the store changed.
 */
#include "main_screen_fixture.h"

#include "database/database_test_seam.h"
#include "navigation/notification_route_opener.h"
#include "notifications/notification_manager.h"
#include "screens/main_screen/chat_list_model.h"
#include "screens/main_screen/chats_tab_state.h"
#include "screens/main_screen/window_service.h"
#include "support/screen_registration.h"
#include "utils/completer.h"
#include "utils/hex_util.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using testing_support::await;
using testing_support::runUntil;

namespace {

// The key is the index repeated 32 times, so contact 3 has a key of 0303... in hex. The search for
// "<0303" relies on this. Flag 1 makes a contact a favourite, and type 3 is a room server.
Contact contact(int index, const QString &name, int type, int flags = 0) {
    Contact row;
    row.publicKey = QByteArray(32, char(index));
    row.advName = name;
    row.type = type;
    row.flags = flags;
    return row;
}

Conversation conversation(const Contact &peer, const QString &text, int64_t at) {
    Conversation row;
    // Conversations refer to their contact by the key in hex, which is also the key of the row in
    // the list.
    row.peerPublicKey = HexUtil::bytesToHex(peer.publicKey);
    row.latestMessage.text_ = text;
    row.latestMessage.timestamp = at;
    return row;
}

// One switch sets both notification flags, so a channel made here is either fully on or fully off.
Channel channel(int idx, const QString &name, char secretByte, bool notify = true) {
    Channel row;
    row.channelIdx = idx;
    row.name = name;
    row.secret = QByteArray(16, secretByte);
    row.isNewMessageNotificationEnabled = row.isSelfMentionNotificationEnabled = notify;
    return row;
}

ChannelMessage channelMessage(const QString &text, int64_t at) {
    ChannelMessage row;
    row.text_ = text;
    row.timestamp = at;
    return row;
}

class ChatListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        alice = contact(1, QStringLiteral("Alice"), 1, 1);
        room = contact(2, QStringLiteral("Town Hall"), 3);
        gone = contact(3, QStringLiteral("Gone"), 1);
        // "Gone" is left out of the contacts but has a conversation below, which gives a row
        // without a known name. The room is a contact without a conversation, so it has no row.
        sources.contacts = {alice, room};
        sources.conversations = {conversation(alice, QStringLiteral("see you"), 300),
                                 conversation(gone, QStringLiteral("who was that"), 100)};
        walks = channel(1, QStringLiteral("#walks"), '\x2b');
        // "#empty" has no message and therefore no row until a test gives it one.
        sources.channels = {walks, channel(2, QStringLiteral("#empty"), '\x3c')};
        sources.latestChannelMessages = {
            {HexUtil::bytesToHex(walks.secret), channelMessage(QStringLiteral("Bob: hi"), 200)}};
        sources.unreadChannelCounts = {{HexUtil::bytesToHex(walks.secret), 2}};
        model.setSources(sources);
    }

    QStringList titles() const {
        QStringList result;
        for (int i = 0; i < model.rowCount(); ++i)
            result << model.rowAt(i).title;
        return result;
    }

    Contact alice, room, gone;
    Channel walks;
    ChatListModel::Sources sources;
    ChatListModel model;
    // Checks the model's signals and indexes on each change and aborts on the first inconsistency.
    // It is declared after the model, so it is created later and destroyed earlier than what it
    // watches.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ChatListModelTest, MergesConversationsAndChannelsWithMessagesNewestFirst) {
    // The times 300, 200 and 100 put the channel between the two conversations.
    EXPECT_EQ(titles(),
              QStringList({QStringLiteral("Alice"), QStringLiteral("#walks"), QStringLiteral("Unknown Contact")}));
    EXPECT_FALSE(model.rowAt(0).titleItalic);
    EXPECT_TRUE(model.rowAt(2).titleItalic);
    // A channel's row key is a prefix and its secret in hex, so 16 bytes of 0x2b give 32 digits. A
    // direct chat's key has no prefix.
    EXPECT_EQ(model.rowAt(1).key, QStringLiteral("channel:2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b"));
    EXPECT_EQ(model.rowAt(0).key, HexUtil::bytesToHex(alice.publicKey));
    EXPECT_EQ(model.totalCount(), 3);
    // Counts rows, not messages: the two unread messages in #walks make one row.
    EXPECT_EQ(model.unreadRowCount(), 1);
    // True because of the contact alone; the room has no row in the list.
    EXPECT_TRUE(model.hasRoomServerContacts());
}

TEST_F(ChatListModelTest, FiltersAndSearch) {
    struct Case {
        ChatListModel::Filter filter;
        QString search;
        QStringList expected;
    };
    using F = ChatListModel::Filter;
    // The search ignores case and looks at the title, the latest message and the short key of an
    // unknown contact. It works together with the filter: "see" finds Alice among direct chats and
    // nothing among channels. The rooms filter is empty because the only room has no messages.
    const Case cases[] = {
        {F::all, {}, {QStringLiteral("Alice"), QStringLiteral("#walks"), QStringLiteral("Unknown Contact")}},
        {F::unread, {}, {QStringLiteral("#walks")}},
        {F::favourites, {}, {QStringLiteral("Alice")}},
        {F::dms, {}, {QStringLiteral("Alice"), QStringLiteral("Unknown Contact")}},
        {F::channels, {}, {QStringLiteral("#walks")}},
        {F::rooms, {}, {}},
        {F::all, QStringLiteral("WALK"), {QStringLiteral("#walks")}},
        {F::all, QStringLiteral("who was"), {QStringLiteral("Unknown Contact")}},
        {F::all, QStringLiteral("<0303"), {QStringLiteral("Unknown Contact")}},
        {F::dms, QStringLiteral("see"), {QStringLiteral("Alice")}},
        {F::channels, QStringLiteral("see"), {}},
    };
    for (const Case &c : cases) {
        // The model keeps both settings, so each case sets both, even when its search is empty.
        model.setFilter(c.filter);
        model.setSearchText(c.search);
        EXPECT_EQ(titles(), c.expected) << int(c.filter) << " " << c.search.toStdString();
        EXPECT_EQ(model.visibleChatKeys().size(), c.expected.size());
    }
}

// A newer message moves its row, a new chat is inserted; the model is never reset.
TEST_F(ChatListModelTest, ChangesArriveByRows) {
    // The spies start after SetUp has filled the model, so the first fill is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Going from 100 to 400 lifts this row over Alice at 300 and the channel at 200, which must be
    // one move of one row.
    sources.conversations[1] = conversation(gone, QStringLiteral("hello again"), 400);
    model.setSources(sources);
    EXPECT_EQ(titles(),
              QStringList({QStringLiteral("Unknown Contact"), QStringLiteral("Alice"), QStringLiteral("#walks")}));
    // The first message for "#empty" creates its row, and its time of 50 puts it last.
    sources.latestChannelMessages.insert(HexUtil::bytesToHex(QByteArray(16, '\x3c')),
                                         channelMessage(QStringLiteral("Eve: hey"), 50));
    model.setSources(sources);
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Unknown Contact"), QStringLiteral("Alice"),
                                     QStringLiteral("#walks"), QStringLiteral("#empty")}));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(inserts.count(), 1);
    // The moved row also has a new text. How many change signals that takes is left open.
    EXPECT_GE(changes.count(), 1);
}

// The new-chat button hides after scrolling down past 24 in one direction,
// shows after scrolling up past 24, and always at the top.
TEST(ChatsTabScroll, TheNewChatButtonFollowsTheScrollDirection) {
    ChatListModel model;
    ChatsTabState tab(&model);
    struct Step {
        double pixels, delta;
        bool visible;
    };
    // Movement adds up while the direction stays the same and starts over when it turns. After 30
    // down, 25 up counts as 25 and not as 5 less, so the button returns. Later 10 and 5 up make
    // 15, which is too little, and 19 more make 34.
    const Step steps[] = {
        {30, 30, false},                  // down 30 in one move
        {5, -25, true},                   // back up 25
        {15, 10, true},                   // down 10: not far enough
        {35, 20, false},                  // 30 down in all
        {35, 0, false},                   // no movement changes nothing
        {25, -10, false},                 // up 10
        {20, -5, false},                  // up 15 in all
        {1, -19, true},                   // up 34 in all
        {31, 30, false},  {0, -31, true}, // the top always shows it
        {-12, -12, true},                 // pulled past the top
    };
    for (const Step &step : steps) {
        tab.onScroll(step.pixels, 0, step.delta);
        EXPECT_EQ(tab.isNewChatButtonVisible(), step.visible) << step.pixels << " " << step.delta;
    }
    // Reaching the top also clears the sum, so the next scroll down starts from zero.
    EXPECT_EQ(tab.accumulatedScroll(), 0);

    // A new filter or search shows the button again.
    tab.onScroll(40, 0, 40);
    ASSERT_FALSE(tab.isNewChatButtonVisible());
    // The tab passes the filter on to the model, so one call both changes the rows and brings the
    // button back.
    tab.setFilter(int(ChatListModel::Filter::unread));
    EXPECT_TRUE(tab.isNewChatButtonVisible());
    EXPECT_EQ(model.filter(), ChatListModel::Filter::unread);
    tab.onScroll(80, 0, 40);
    ASSERT_FALSE(tab.isNewChatButtonVisible());
    tab.setSearchText(QStringLiteral("bob"));
    EXPECT_TRUE(tab.isNewChatButtonVisible());
    EXPECT_EQ(model.searchText(), QStringLiteral("bob"));
}

class RecordingWindowService : public WindowService {
public:
    bool canMinimize = true;
    int minimized = 0;
    int quits = 0;
    bool minimize() override {
        // Only a successful minimise is counted. The false result is what sends the back action on
        // to the question about quitting.
        if (canMinimize) ++minimized;
        return canMinimize;
    }
    void quit() override { ++quits; }
};

class ChatSelectionTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
        alice.type = 1;
        aliceKey = HexUtil::bytesToHex(alice.publicKey);
        radio.state().contacts = {alice};
        radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
        radio.state().waitingMessages = {
            FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1, QStringLiteral("hi")),
            FakeRadioFrames::channelMessage(0, 2, QStringLiteral("Bob: hello")),
        };
        connectAndSync();
        // Both messages have to be stored and listed before a test starts, since the tests look up
        // rows and count what is in the store.
        ASSERT_TRUE(runUntil([&] { return state->chatList()->rowCount() == 2; }));
        state->setWindowService(&window);
        // The opener is set on a shared instance, so TearDown takes it off again; it would
        // otherwise stay in place for the next test.
        NotificationManager::instance().setRouteOpener(&NotificationRouteOpener::open);
    }
    void TearDown() override {
        NotificationManager::instance().setRouteOpener(nullptr);
        MainScreenTest::TearDown();
    }

    // This is the row key of the channel named Public, not the key of a contact: its secret of 16
    // bytes of 0x11 is 32 ones in hex.
    const QString publicKey = QStringLiteral("channel:") + QString(32, QLatin1Char('1'));
    QString aliceKey;
    RecordingWindowService window;
};

// A tapped direct chat goes the one way into a conversation: the contact's
// notifications leave the tray, and a later tap on one of them finds the
// conversation on top instead of stacking a second copy.
TEST_F(ChatSelectionTest, OpeningADirectChatDismissesItsNotificationsAndPushesItOnce) {
    // Built from the synced contact's key, so that the notification belongs to the conversation
    // already in the list.
    Contact alice;
    alice.publicKey = HexUtil::hexToUint8List(aliceKey);
    alice.advName = QStringLiteral("Alice");
    alice.type = 1;
    await(NotificationManager::instance().showNotificationForContactMessage(alice, QStringLiteral("hi")));
    ASSERT_FALSE(notifications->shown.empty());
    // A copy, because the id and payload are used after further steps that could add to the list.
    const RecordingNotificationService::Shown shown = notifications->shown.back();
    // Looks for the row that is not a channel instead of assuming a position, as the order depends
    // on the message times.
    int row = 0;
    while (state->chatList()->rowAt(row).isChannel)
        ++row;

    // What was pushed besides the first-run setup.
    const auto conversations = [this] {
        std::vector<RecordingNavigatorHost::Pushed> screens;
        for (const auto &screen : navigator.pushed)
            if (screen.name != QStringLiteral("SetupScreen")) screens.push_back(screen);
        return screens;
    };

    state->openChat(row);
    ASSERT_TRUE(runUntil([&] { return notifications->cancelled.contains(shown.id); }));
    ASSERT_EQ(conversations().size(), 1u);
    EXPECT_EQ(conversations()[0].name, QStringLiteral("ContactMessagesScreen"));
    EXPECT_EQ(conversations()[0].path, QStringLiteral("/contacts/%1/messages").arg(aliceKey));
    EXPECT_EQ(conversations()[0].arguments.value(QStringLiteral("showMessageComposer")), true);

    bool tapHandled = false;
    // Wraps the normal opener to learn when it has finished, since the tap itself returns nothing
    // to wait for.
    NotificationManager::instance().setRouteOpener([&tapHandled](NotificationRoute route) -> QCoro::Task<void> {
        co_await NotificationRouteOpener::open(std::move(route));
        tapHandled = true;
    });
    NotificationManager::instance().onNotificationTapped(shown.payload);
    ASSERT_TRUE(runUntil([&] { return tapHandled; }));
    // Opening the chat from the list again must not push a second copy either. Pending events are
    // run first, so a late push would be seen.
    state->openChat(row);
    testing_support::processEvents();
    EXPECT_EQ(conversations().size(), 1u);
}

TEST_F(ChatSelectionTest, LongPressTogglesAndSelectAll) {
    state->startChatSelection(aliceKey);
    EXPECT_TRUE(state->isChatSelectionMode());
    EXPECT_EQ(state->selectionTitle(), QStringLiteral("1 Selected"));
    state->startChatSelection(publicKey); // already on: nothing happens
    EXPECT_EQ(state->selectedChatsCount(), 1);
    EXPECT_TRUE(state->chatList()->rowAt(0).selected || state->chatList()->rowAt(1).selected);

    // Select all under a search takes only the rows shown.
    state->chatList()->setSearchText(QStringLiteral("bob"));
    // "bob" matches the channel's latest message only. Alice was selected before and is not
    // afterwards, so this replaces the selection rather than adding to it.
    state->selectAllChats();
    EXPECT_EQ(state->selectedChatKeys(), QSet<QString>({publicKey}));
    state->chatList()->setSearchText(QString());

    // Clearing everything keeps the mode on with nothing selected, whereas toggling off the last
    // selected row ends it.
    state->deselectAllChats();
    EXPECT_TRUE(state->isChatSelectionMode());
    EXPECT_EQ(state->selectionTitle(), QStringLiteral("0 Selected"));

    state->toggleChatSelected(aliceKey);
    state->toggleChatSelected(aliceKey); // the only selected row again: the mode ends
    EXPECT_FALSE(state->isChatSelectionMode());
}

TEST_F(ChatSelectionTest, DeletingAsksThenDeletesTheHistories) {
    state->startChatSelection(aliceKey);
    state->toggleChatSelected(publicKey);
    // No answer has been prepared, and the presenter then answers no. The selection survives, so
    // the second attempt below needs no new one.
    state->deleteSelectedChats(); // answered no
    ASSERT_TRUE(runUntil([&] { return dialogs.confirmations.size() == 1; }));
    EXPECT_EQ(dialogs.confirmations[0].title, QStringLiteral("Delete Message History"));
    EXPECT_EQ(rowCount(QStringLiteral("contact_messages")), 1);

    dialogs.confirmAnswers = {true};
    state->deleteSelectedChats();
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    EXPECT_EQ(dialogs.messageBars.back().message, QStringLiteral("Messages deleted!"));
    EXPECT_FALSE(state->isChatSelectionMode());
    EXPECT_EQ(rowCount(QStringLiteral("contact_messages")), 0);
    EXPECT_EQ(rowCount(QStringLiteral("channel_messages")), 0);
    // Nothing removes the rows by hand; the list becomes empty by following the store.
    ASSERT_TRUE(runUntil([&] { return state->chatList()->rowCount() == 0; }));
}

// A press while the confirmation is open asks nothing more; the deletion
// runs once, and a press after it has ended asks again.
TEST_F(ChatSelectionTest, OneDeletionAtATime) {
    // Holds the confirmation open until the test completes it, which gives a moment in which a
    // second press can happen.
    Completer<void> answered;
    dialogs.confirmDelay = [&]() -> QCoro::Task<void> { co_await answered.future(); };
    dialogs.confirmAnswers = {true};
    state->startChatSelection(aliceKey);
    state->deleteSelectedChats();
    ASSERT_TRUE(runUntil([&] { return dialogs.confirmations.size() == 1; }));
    // Already set while the question is open, not only once the deletion runs.
    EXPECT_TRUE(state->isDeletingChats()); // the delete button is disabled
    state->deleteSelectedChats();
    answered.complete();
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    EXPECT_EQ(dialogs.messageBars.back().message, QStringLiteral("Messages deleted!"));
    // One question and one message for two presses: the second press was dropped, not queued.
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.messageBars.size(), 1u);
    EXPECT_FALSE(state->isDeletingChats());
    EXPECT_EQ(rowCount(QStringLiteral("contact_messages")), 0);

    // Answered no, the button is enabled again.
    dialogs.confirmDelay = {};
    // The finished deletion ended the selection mode, so a new selection is needed. The one
    // prepared answer is used up as well, so this question is answered no.
    state->startChatSelection(publicKey);
    state->deleteSelectedChats();
    // The question appears before its answer is handled, so the flag is awaited together with it.
    ASSERT_TRUE(runUntil([&] { return dialogs.confirmations.size() == 2 && !state->isDeletingChats(); }));
    EXPECT_EQ(rowCount(QStringLiteral("channel_messages")), 1);
}

// A store failure is shown; the mode stays on.
TEST_F(ChatSelectionTest, AFailedDeletionIsShownAndKeepsTheMode) {
    // The trigger makes SQLite itself refuse the delete, so the error takes the real way from the
    // store to the message bar. It covers channel messages only, which is why the test selects the
    // channel.
    await(DatabaseTestSeam::customStatement(
        *database(),
        QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON channel_messages BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    state->startChatSelection(publicKey);
    dialogs.confirmAnswers = {true};
    state->deleteSelectedChats();
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    EXPECT_EQ(dialogs.messageBars.back().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_TRUE(dialogs.messageBars.back().message.contains(QStringLiteral("refused")));
    EXPECT_TRUE(state->isChatSelectionMode());
    // The flag is cleared after a failure too, so the deletion can be tried again.
    EXPECT_FALSE(state->isDeletingChats());
}

TEST_F(ChatSelectionTest, TheBackActionStepsOutThenMinimises) {
    // Two things to step out of: a selection and a tab other than the first. Each back action
    // undoes one of them, the selection first, and only the third reaches the window.
    state->setSelectedTab(3);
    state->startChatSelection(aliceKey);
    state->handleBack();
    EXPECT_FALSE(state->isChatSelectionMode());
    EXPECT_EQ(state->selectedTab(), 3);
    state->handleBack();
    EXPECT_EQ(state->selectedTab(), 0);
    EXPECT_EQ(window.minimized, 0);
    state->handleBack();
    EXPECT_EQ(window.minimized, 1);

    // A window that cannot be minimised asks before quitting.
    window.canMinimize = false;
    dialogs.confirmAnswers = {true};
    state->handleBack();
    ASSERT_TRUE(runUntil([&] { return window.quits == 1; }));
    EXPECT_EQ(dialogs.confirmations.back().title, QStringLiteral("Exit Trellune"));
    // Quitting also ends the connection to the radio.
    EXPECT_FALSE(connections.back()->isConnected());
}

} // namespace
