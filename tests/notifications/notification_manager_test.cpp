/*
 * Sends notifications from the NotificationManager singleton through a
 * FreedesktopNotificationService to a fake server on the session bus, then checks what arrived.
 * Taps go the other way: from the server, or straight into the manager, through the route opener
 * to a RecordingNavigatorHost that records the pushed screens. The fixture installs service and
 * opener before a test and removes them after it, since the manager is shared by the whole
 * process. Except for the launch notification, a window host must exist before anything is shown.
 * A derived fixture adds an open database for lookups of authors and channels.
 */
#include "notifications/notification_manager.h"

#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "database/sql_session.h"
#include "manager/database_manager.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/discover_screen.h"
#include "navigation/navigator.h"
#include "navigation/notification_route_opener.h"
#include "notifications/freedesktop_notification_service.h"
#include "packets/contact_message_recv_response.h"
#include "packets/contact_response.h"
#include "packets/self_info_response.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/custom_preference.h"
#include "preferences/preference_store.h"
#include "support/fake_notification_server.h"
#include "support/log_capture.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"
#include "utils/task_owner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testing_support::await;

namespace {
const QByteArray aliceKey = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebfc0");
const QByteArray roomKey = QByteArray::fromHex("0102030405060708091011121314151617181920212223242526272829303132");

// Without a custom name the notification's title is the advertised name. With one, as in the "Mum"
// case below, the custom name takes its place.
Contact contact(const QByteArray &key, const QString &advName, std::optional<QString> customName = std::nullopt) {
    Contact row;
    row.publicKey = key;
    row.advName = advName;
    row.customName = std::move(customName);
    return row;
}

// The row id (7) and the channel index (3) differ, so a mix-up between them shows. Grouping and
// dismissal go by the id, giving "group:7", while the payload's channel_idx and the route
// "/channels/3" go by the index.
Channel channel(bool newMessages, bool selfMentions) {
    Channel row;
    row.id = 7;
    row.channelIdx = 3;
    row.name = QStringLiteral("#hiking");
    // The first test searches payload and body for the leading digits of this value, so change
    // both places together.
    row.secret = QByteArray::fromHex("8b3f796cb46e7e773cc7a93b0dd6d6af");
    row.isNewMessageNotificationEnabled = newMessages;
    row.isSelfMentionNotificationEnabled = selfMentions;
    return row;
}

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        // The settings live in this test's own temporary folder, so values set by one test do not
        // carry over to the next.
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        // No "body-markup" among the capabilities, so bodies are expected to arrive unescaped.
        startServer({QStringLiteral("actions"), QStringLiteral("body")});
        NotificationManager::instance().setRouteOpener(&NotificationRouteOpener::open);
    }
    void TearDown() override {
        // The singleton outlives the fixture. Clearing the opener and the service here keeps it
        // from holding on to a service whose server is about to be destroyed.
        NotificationManager::instance().setRouteOpener(nullptr);
        NotificationManager::instance().setService(nullptr);
    }

    // Waits until the work that taps started for the application has ended.
    static bool tapsHandled() {
        // The count is also zero before a tap has come over the bus. Tests that tap through the
        // server therefore wait for a push first and call this afterwards.
        return testing_support::runUntil([] { return TaskOwner::application().runningTasks() == 0; });
    }

    void startServer(QStringList capabilities) {
        // The old service goes before its server does. Tests call this again midway, either to
        // start with an empty record or to change the capabilities.
        NotificationManager::instance().setService(nullptr);
        server = std::make_unique<FakeNotificationServer>(std::move(capabilities));
        // A failed ASSERT leaves just this function, not the test that called it, and the manager
        // is then left without a service.
        ASSERT_TRUE(server->isRegistered()) << "needs a session bus (run under dbus-run-session)";
        NotificationManager::instance().setService(
            std::make_unique<FreedesktopNotificationService>(server->serviceName()));
        // Runs again for each new service and is awaited, so a test shows its first notification
        // only after the setup has ended.
        await(setupLocalNotifications());
    }

    // The one notification that arrived; fails the test unless exactly one did.
    FakeNotificationServer::Notification only() {
        // ASSERT macros need a function returning void, so this one records the failure with
        // EXPECT. The empty notification returned below then avoids reading begin() of an empty
        // container.
        EXPECT_EQ(server->shown.size(), 1u);
        return server->shown.empty() ? FakeNotificationServer::Notification{} : server->shown.begin()->second;
    }

    // The payloads of the notifications on display, as JSON objects.
    QList<QJsonObject> activePayloads() {
        QList<QJsonObject> payloads;
        for (const auto &active : await(NotificationManager::instance().service().activeNotifications()))
            payloads.append(QJsonDocument::fromJson(active.payload.toUtf8()).object());
        return payloads;
    }

    // Replaced by startServer, so its records start over with each call. Tests read "shown" for
    // what arrived and "open" for what is still on display; a closed notification leaves "open".
    std::unique_ptr<FakeNotificationServer> server;
    // The conversation's state is the interface's: a stand-in is opened.
    testing_support::StandInScreenScope<ChannelMessagesScreen> channelConversation;
    testing_support::StandInScreenScope<ContactMessagesScreen> contactConversation;
    // So is the discover screen's.
    testing_support::StandInScreenScope<DiscoverScreen> discover;

private:
    // Removed together with the fixture object, which is after TearDown has run.
    QTemporaryDir _folder;
};

using Show = std::function<QCoro::Task<void>()>;
NotificationManager &manager() { return NotificationManager::instance(); }
} // namespace

// Runs each case against a fresh server, so only() sees that case's notification and nothing from
// the one before. What the user would see is read from the server, while payload and id are read
// back from the service.
TEST_F(NotificationManagerTest, EachKindArrivesWithItsTitleBodyAndPayload) {
    ContactMessageRecvResponse post;
    post.text = QStringLiteral("meet at noon");
    // A post carries just the first four bytes of its author's key. This fixture opens no
    // database, so the prefix matches nobody and the body begins with "Unknown User: ".
    // NotificationStoreTest uses the same prefix with a stored author.
    post.roomPostAuthorPubKeyPrefix = QByteArray::fromHex("deadbeef");
    // In the discovery cases the number passed picks the title: 2 gives a repeater, 3 a room
    // server, 4 a sensor. Type 1 and the unlisted 9 both give "New Contact Discovered", so an
    // unknown type still produces a notification.
    const struct {
        const char *name;
        Show show;
        QString title, body;
        QJsonObject payload;
        // The exact id for kinds that use a fixed one. Empty means that the id is derived and must
        // merely differ from both fixed ids.
        std::optional<int> id;
    } cases[] = {
        {"contact message",
         [] {
             // The tags must come through unchanged here, because the server did not announce
             // markup. With "body-markup" the same kind of text is escaped, as a later test
             // checks.
             return manager().showNotificationForContactMessage(contact(aliceKey, QStringLiteral("Alice")),
                                                                QStringLiteral("hi <b>there</b>"));
         },
         QStringLiteral("Alice"),
         QStringLiteral("hi <b>there</b>"),
         {{QStringLiteral("type"), QStringLiteral("contact.message")},
          {QStringLiteral("group_key"), QStringLiteral("contact:") + QString::fromLatin1(aliceKey.toHex())},
          {QStringLiteral("contact_public_key"), QString::fromLatin1(aliceKey.toHex())}},
         std::nullopt},
        {"custom name",
         [] {
             return manager().showNotificationForContactMessage(
                 contact(aliceKey, QStringLiteral("Alice"), QStringLiteral("Mum")), QStringLiteral("x"));
         },
         QStringLiteral("Mum"),
         QStringLiteral("x"),
         {{QStringLiteral("type"), QStringLiteral("contact.message")},
          {QStringLiteral("group_key"), QStringLiteral("contact:") + QString::fromLatin1(aliceKey.toHex())},
          {QStringLiteral("contact_public_key"), QString::fromLatin1(aliceKey.toHex())}},
         std::nullopt},
        {"room post of an unknown author",
         [post] {
             return manager().showNotificationForRoomMessage(contact(roomKey, QStringLiteral("Town Hall")), post,
                                                             &DatabaseManager::currentDatabase);
         },
         QStringLiteral("Town Hall"),
         QStringLiteral("Unknown User: meet at noon"),
         {{QStringLiteral("type"), QStringLiteral("room.message")},
          {QStringLiteral("group_key"), QStringLiteral("room:") + QString::fromLatin1(roomKey.toHex())},
          {QStringLiteral("contact_public_key"), QString::fromLatin1(roomKey.toHex())}},
         std::nullopt},
        {"channel message",
         [] {
             // The text mentions nobody and the self-mention flag is off, so this one is shown on
             // the strength of the new-message flag alone.
             return manager().showNotificationForChannelMessage(channel(true, false), QStringLiteral("anyone out?"));
         },
         QStringLiteral("#hiking"),
         QStringLiteral("anyone out?"),
         {{QStringLiteral("type"), QStringLiteral("channel.message")},
          {QStringLiteral("group_key"), QStringLiteral("group:7")},
          {QStringLiteral("channel_idx"), QStringLiteral("3")}},
         std::nullopt},
        {"repeater",
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Hilltop"), 2); },
         QStringLiteral("New Repeater Discovered"),
         QStringLiteral("Hilltop"),
         {{QStringLiteral("type"), QStringLiteral("discover")},
          {QStringLiteral("group_key"), QStringLiteral("discover")}},
         std::nullopt},
        {"room server",
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Hall"), 3); },
         QStringLiteral("New Room Server Discovered"),
         QStringLiteral("Hall"),
         {{QStringLiteral("type"), QStringLiteral("discover")},
          {QStringLiteral("group_key"), QStringLiteral("discover")}},
         std::nullopt},
        {"sensor",
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Weather"), 4); },
         QStringLiteral("New Sensor Discovered"),
         QStringLiteral("Weather"),
         {{QStringLiteral("type"), QStringLiteral("discover")},
          {QStringLiteral("group_key"), QStringLiteral("discover")}},
         std::nullopt},
        {"chat user",
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Bob"), 1); },
         QStringLiteral("New Contact Discovered"),
         QStringLiteral("Bob"),
         {{QStringLiteral("type"), QStringLiteral("discover")},
          {QStringLiteral("group_key"), QStringLiteral("discover")}},
         std::nullopt},
        {"unknown type",
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Odd"), 9); },
         QStringLiteral("New Contact Discovered"),
         QStringLiteral("Odd"),
         {{QStringLiteral("type"), QStringLiteral("discover")},
          {QStringLiteral("group_key"), QStringLiteral("discover")}},
         std::nullopt},
        {"contacts full",
         [] { return manager().showNotificationForContactsFull(); },
         QStringLiteral("Contacts Full"),
         QStringLiteral("New contacts can't be added."),
         {{QStringLiteral("type"), QStringLiteral("contacts_full")}},
         100},
        {"one new message",
         [] { return manager().showNotificationForMultipleNewMessages(1); },
         QStringLiteral("1 New Message"),
         QStringLiteral("Received while disconnected"),
         {{QStringLiteral("type"), QStringLiteral("new_messages")}},
         101},
        {"new messages",
         [] { return manager().showNotificationForMultipleNewMessages(5); },
         QStringLiteral("5 New Messages"),
         QStringLiteral("Received while disconnected"),
         {{QStringLiteral("type"), QStringLiteral("new_messages")}},
         101},
        {"launch",
         [] { return manager().showNotificationForAppLaunch(); },
         QStringLiteral("Trellune"),
         QStringLiteral("App has been restarted."),
         {},
         std::nullopt},
    };
    // Must exist before the first show, since without a window these kinds, apart from the launch
    // one, are held back. It is shared by all cases because nothing here depends on what was
    // pushed.
    RecordingNavigatorHost window;
    for (const auto &c : cases) {
        startServer({QStringLiteral("actions"), QStringLiteral("body")});
        await(c.show());
        const auto arrived = only();
        EXPECT_EQ(arrived.appName, QStringLiteral("Trellune")) << c.name;
        EXPECT_EQ(arrived.summary, c.title) << c.name;
        EXPECT_EQ(arrived.body, c.body) << c.name;
        // In the freedesktop protocol "default" is the key of the action invoked by clicking the
        // notification itself. Without it a click would not be reported back as a tap.
        EXPECT_TRUE(arrived.actions.contains(QStringLiteral("default"))) << c.name;
        const auto active = await(manager().service().activeNotifications());
        ASSERT_EQ(active.size(), 1) << c.name;
        // Comparing parsed objects makes the order of the keys irrelevant. For the launch case the
        // expected object is empty, which an empty payload also satisfies, since a document
        // without an object yields an empty one.
        EXPECT_EQ(QJsonDocument::fromJson(active[0].payload.toUtf8()).object(), c.payload) << c.name;
        // A channel's secret never leaves the program in a notification.
        EXPECT_FALSE(active[0].payload.contains(QStringLiteral("8b3387e9"))) << c.name;
        EXPECT_FALSE(arrived.body.contains(QStringLiteral("8b3387e9"))) << c.name;
        if (c.id) {
            // This is the id the program chose, not the one the server assigned on arrival. Both
            // "new messages" cases expect 101 whatever their count, which is what lets a later
            // summary replace an earlier one.
            EXPECT_EQ(active[0].id, *c.id) << c.name;
        } else {
            EXPECT_NE(active[0].id, NotificationManager::contactsFullNotificationId) << c.name;
            EXPECT_NE(active[0].id, NotificationManager::newMessagesNotificationId) << c.name;
        }
    }
}

// Takes each kind through three states: no window, a window with the setting off, and a window
// with the setting on. Only the last may deliver, so the final count of one also confirms that
// nothing slipped through late from the first two.
TEST_F(NotificationManagerTest, SettingsAndTheWindowGateEachKind) {
    const struct {
        const char *name;
        // A reference, because the loop changes the stored setting through it.
        BoolPreference &preference;
        Show show;
    } cases[] = {
        {"contact", Preferences::isContactMessageNotificationsEnabled(),
         [] {
             return manager().showNotificationForContactMessage(contact(aliceKey, QStringLiteral("Alice")),
                                                                QStringLiteral("hi"));
         }},
        {"room", Preferences::isRoomMessageNotificationsEnabled(),
         [] {
             return manager().showNotificationForRoomMessage(contact(roomKey, QStringLiteral("Hall")),
                                                             ContactMessageRecvResponse{},
                                                             &DatabaseManager::currentDatabase);
         }},
        {"channel", Preferences::isChannelMessageNotificationsEnabled(),
         [] { return manager().showNotificationForChannelMessage(channel(true, true), QStringLiteral("hi")); }},
        {"discovered", Preferences::isNewContactDiscoveredNotificationsEnabled(),
         [] { return manager().showNotificationForNewContactDiscovered(QStringLiteral("Bob"), 1); }},
        {"contacts full", Preferences::isContactsFullNotificationsEnabled(),
         [] { return manager().showNotificationForContactsFull(); }},
        {"new messages", Preferences::isNewMessagesWhileDisconnectedNotificationsEnabled(),
         [] { return manager().showNotificationForMultipleNewMessages(3); }},
    };
    for (const auto &c : cases) {
        // A new server per case puts the count back to zero, which the final check for exactly one
        // arrival relies on.
        startServer({QStringLiteral("actions")});
        {
            // No window on display: nothing, whatever the setting.
            await(c.show());
            EXPECT_TRUE(server->shown.empty()) << c.name;
        }
        // Created after the first show and destroyed at the end of the pass, so the next case
        // again begins without a window.
        RecordingNavigatorHost window;
        // With the window now present, the setting is the only thing left that can hold the
        // notification back.
        await(c.preference.set(false));
        await(c.show());
        EXPECT_TRUE(server->shown.empty()) << c.name;
        // Each kind follows only its own setting.
        await(c.preference.set(true));
        await(c.show());
        EXPECT_EQ(server->shown.size(), 1u) << c.name;
    }
    // The launch notification comes before any window.
    startServer({QStringLiteral("actions")});
    // The last window went out of scope with the loop, so this runs with none on display and must
    // still deliver.
    await(manager().showNotificationForAppLaunch());
    EXPECT_EQ(server->shown.size(), 1u);
}

// Either flag is enough by itself. With new messages off and self-mentions on, the text must hold
// the own name as "@[Ridge Runner]", in the same case: "@[ridge runner]" is not shown. With both
// flags off even an exact mention stays silent.
TEST_F(NotificationManagerTest, ChannelFlagsAndSelfMentions) {
    SelfInfoResponse self;
    self.name = QStringLiteral("Ridge Runner");
    // Mentions are matched against the name in this stored self info, so it has to be saved before
    // the first message is shown.
    await(Preferences::currentSelfInfo().set(self));
    const struct {
        bool newMessages, selfMentions;
        const char *text;
        bool shown;
    } cases[] = {
        {true, false, "plain", true},
        {false, true, "hey @[Ridge Runner] look", true},
        {false, true, "hey @[ridge runner] look", false},
        {false, true, "plain", false},
        {false, false, "hey @[Ridge Runner] look", false},
    };
    RecordingNavigatorHost window;
    for (const auto &c : cases) {
        startServer({QStringLiteral("actions")});
        await(manager().showNotificationForChannelMessage(channel(c.newMessages, c.selfMentions),
                                                          QString::fromUtf8(c.text)));
        EXPECT_EQ(server->shown.size(), c.shown ? 1u : 0u) << c.text << c.newMessages << c.selfMentions;
    }
}

// Six notifications are sent and four stay open. The repeated "Contacts Full" and the second
// new-messages summary each take the place of their predecessor, while the two messages from Alice
// both remain.
TEST_F(NotificationManagerTest, FixedIdsKeepOneEachAndDerivedIdsNeverReplace) {
    RecordingNavigatorHost window;
    await(manager().showNotificationForContactsFull());
    await(manager().showNotificationForContactsFull());
    await(manager().showNotificationForMultipleNewMessages(2));
    await(manager().showNotificationForMultipleNewMessages(7));
    const Contact alice = contact(aliceKey, QStringLiteral("Alice"));
    await(manager().showNotificationForContactMessage(alice, QStringLiteral("same")));
    // Same contact and same text as the line before, so an id that depended on those alone would
    // collide and lose one of the two.
    await(manager().showNotificationForContactMessage(alice, QStringLiteral("same")));

    ASSERT_EQ(server->open.size(), 4u);
    QStringList summaries;
    for (const auto &[id, notification] : server->open)
        summaries << notification.summary;
    // "7 New Messages" is listed and "2 New Messages" is not: the later summary survives, not the
    // earlier one.
    EXPECT_EQ(summaries, QStringList({QStringLiteral("Contacts Full"), QStringLiteral("7 New Messages"),
                                      QStringLiteral("Alice"), QStringLiteral("Alice")}));
    // One closing for each fixed id that was used a second time, hence two.
    EXPECT_EQ(server->closed.size(), 2u);
}

// Four notifications start out open. Dismissing for aliceKey removes two, the direct message and
// the room post, because both carry that key although their groups begin with "contact:" and
// "room:". Dismissing the channel removes one more, and "Other" is left.
TEST_F(NotificationManagerTest, DismissingAConversationClosesOnlyItsNotifications) {
    RecordingNavigatorHost window;
    await(manager().showNotificationForContactMessage(contact(aliceKey, QStringLiteral("Alice")), QStringLiteral("1")));
    await(manager().showNotificationForRoomMessage(contact(aliceKey, QStringLiteral("Alice")),
                                                   ContactMessageRecvResponse{}, &DatabaseManager::currentDatabase));
    await(manager().showNotificationForContactMessage(contact(roomKey, QStringLiteral("Other")), QStringLiteral("2")));
    await(manager().showNotificationForChannelMessage(channel(true, true), QStringLiteral("3")));
    manager().dismissNotificationsForContact(aliceKey);
    // The dismissal returns nothing to await and the closing travels over the bus, so the test
    // polls the server's record instead of checking at once.
    ASSERT_TRUE(testing_support::runUntil([&] { return server->open.size() == 2; }));
    // This takes the row id, the 7 of "group:7", not the channel index 3.
    manager().dismissNotificationsForChannel(7);
    ASSERT_TRUE(testing_support::runUntil([&] { return server->open.size() == 1; }));
    EXPECT_EQ(server->open.begin()->second.summary, QStringLiteral("Other"));
}

// Opening a channel's conversation closes its notifications and pushes its
// route once; another channel's conversation goes over it.
TEST_F(NotificationManagerTest, OpeningAChannelConversationDismissesItsNotificationsAndPushesItsRouteOnce) {
    RecordingNavigatorHost window;
    await(manager().showNotificationForChannelMessage(channel(true, true), QStringLiteral("hi")));
    await(manager().showNotificationForContactMessage(contact(aliceKey, QStringLiteral("Alice")), QStringLiteral("2")));
    Channel other = channel(true, true);
    // Both the id and the index change, so this is another channel by either measure.
    other.id = 8;
    other.channelIdx = 4;

    ChannelMessagesScreen::open(channel(true, true));
    // Two were open, and the one from Alice has to survive the opening of the channel.
    ASSERT_TRUE(testing_support::runUntil([&] { return server->open.size() == 1; }));
    EXPECT_EQ(server->open.begin()->second.summary, QStringLiteral("Alice"));
    // This channel is already on top, so nothing is pushed. The next two calls do push, because
    // only the top screen is compared: channel 3 lies under channel 4 by then and opens once more.
    // Four calls thus make three pushes.
    ChannelMessagesScreen::open(channel(true, true));
    ChannelMessagesScreen::open(other);
    ChannelMessagesScreen::open(channel(true, true));
    std::vector<QString> paths;
    for (const auto &pushed : window.pushed)
        paths.push_back(pushed.path);
    EXPECT_EQ(paths, (std::vector<QString>{QStringLiteral("/channels/3"), QStringLiteral("/channels/4"),
                                           QStringLiteral("/channels/3")}));
    EXPECT_EQ(window.pushed[1].name, QStringLiteral("ChannelMessagesScreen"));
    // The argument is the channel index 4, not the row id 8.
    EXPECT_EQ(window.pushed[1].arguments.value(QStringLiteral("channelIdx")).toLongLong(), 4);
}

TEST_F(NotificationManagerTest, ATapOpensWhatThePayloadPointsTo) {
    RecordingNavigatorHost window;
    await(
        manager().showNotificationForContactMessage(contact(aliceKey, QStringLiteral("Alice")), QStringLiteral("hi")));
    await(manager().showNotificationForNewContactDiscovered(QStringLiteral("Bob"), 1));
    await(manager().showNotificationForContactsFull());
    await(manager().showNotificationForMultipleNewMessages(2));
    await(manager().showNotificationForAppLaunch());
    await(manager().showNotificationForChannelMessage(channel(true, true), QStringLiteral("hi")));
    // A tap needs the id the server gave out, which the test finds by title. This works as long as
    // the titles sent above are all different.
    std::map<QString, uint> idBySummary;
    for (const auto &[id, notification] : server->shown)
        idBySummary[notification.summary] = id;

    // Starts after the notifications were sent, so the count below covers the taps.
    LogCapture log;
    // Opening nothing: the launch, contacts-full and new-messages notifications,
    // and a channel while no database is open.
    for (const char *summary : {"Trellune", "Contacts Full", "2 New Messages", "#hiking"})
        server->tap(idBySummary.at(QString::fromLatin1(summary)));
    // Tapped last of the five, so once its screen is pushed the four taps before it have been
    // received as well. An unwanted push from one of those would then make the size differ from
    // one.
    server->tap(idBySummary.at(QStringLiteral("Alice")));
    ASSERT_TRUE(testing_support::runUntil([&] { return !window.pushed.empty(); }));
    // The taps came in order; each has been handled once the work they started has ended.
    ASSERT_TRUE(tapsHandled());
    ASSERT_EQ(window.pushed.size(), 1u);
    EXPECT_EQ(window.pushed[0].name, QStringLiteral("ContactMessagesScreen"));
    EXPECT_EQ(window.pushed[0].arguments.value(QStringLiteral("publicKey")).toString(),
              QString::fromLatin1(aliceKey.toHex()));
    // Four taps that open nothing plus the one for Alice: a tap is logged whether or not it leads
    // anywhere.
    EXPECT_EQ(log.count(QStringLiteral("[Main] onDidReceiveNotificationResponse")), 5);

    // The discovery screen opens again on top of itself.
    const uint discover = idBySummary.at(QStringLiteral("New Contact Discovered"));
    server->tap(discover);
    server->tap(discover);
    // The contact screen from before plus one push for each of the two taps. Unlike a
    // conversation, this screen is not held back when it is already on top.
    ASSERT_TRUE(testing_support::runUntil([&] { return window.pushed.size() == 3; }));
    EXPECT_EQ(window.pushed[1].name, QStringLiteral("DiscoverScreen"));
    EXPECT_EQ(window.pushed[2].name, QStringLiteral("DiscoverScreen"));
}

// Compares the whole stack after each tap. The second and fourth taps change nothing because their
// conversation is on top. The fifth pushes Alice again although she is already at the bottom,
// since the room covers her, which makes three screens.
TEST_F(NotificationManagerTest, ATapOpensTheTappedConversationUnlessItIsOnTop) {
    RecordingNavigatorHost window;
    const auto tap = [](const QByteArray &key) {
        // Hands the data straight to the manager, with no notification or server involved. The key
        // goes in as upper-case hex, while the expected paths and arguments are lower case, so the
        // spelling of a key must not matter.
        return manager().navigateForNotificationData(
            {{QStringLiteral("type"), QStringLiteral("contact.message")},
             {QStringLiteral("contact_public_key"), QString::fromLatin1(key.toHex().toUpper())}});
    };
    const QString alice = QStringLiteral("/contacts/%1/messages").arg(QString::fromLatin1(aliceKey.toHex()));
    const QString room = QStringLiteral("/contacts/%1/messages").arg(QString::fromLatin1(roomKey.toHex()));
    // Each tap and the conversations open after it, the top last.
    const struct {
        QByteArray key;
        QStringList open;
    } taps[] = {
        {aliceKey, {alice}},
        {aliceKey, {alice}},
        {roomKey, {alice, room}},
        {roomKey, {alice, room}},
        {aliceKey, {alice, room, alice}},
    };
    for (const auto &t : taps) {
        await(tap(t.key));
        QStringList open;
        for (const auto &screen : window.stack)
            open << screen.path;
        EXPECT_EQ(open, t.open);
    }
    // The screen's argument is checked too, as the path alone would not show that the key was
    // normalised there.
    EXPECT_EQ(window.stack.back().arguments.value(QStringLiteral("publicKey")).toString(),
              QString::fromLatin1(aliceKey.toHex()));
}

// Two kinds of bad input: text that is not a JSON object, and well-formed data whose values cannot
// be used. None of them may push a screen.
TEST_F(NotificationManagerTest, UndecodablePayloadsAreLoggedAndOpenNothing) {
    RecordingNavigatorHost window;
    LogCapture log;
    // Valid JSON, but an array and not an object, so it counts as a decoding error just like the
    // broken text that follows.
    manager().onNotificationTapped(QStringLiteral("[1, 2]"));
    manager().onNotificationTapped(QStringLiteral("{not json"));
    // A null payload is logged as a tap but is no decoding error, which is why the two counts
    // below are 3 and 2.
    manager().onNotificationTapped(QString());
    // This call and the next skip onNotificationTapped, so they add to neither count. "zz" is not
    // hex and "three" is not a number.
    await(manager().navigateForNotificationData({{QStringLiteral("type"), QStringLiteral("contact.message")},
                                                 {QStringLiteral("contact_public_key"), QStringLiteral("zz")}}));
    await(manager().navigateForNotificationData({{QStringLiteral("type"), QStringLiteral("channel.message")},
                                                 {QStringLiteral("channel_idx"), QStringLiteral("three")}}));
    ASSERT_TRUE(tapsHandled());
    EXPECT_TRUE(window.pushed.empty());
    EXPECT_EQ(log.count(QStringLiteral("[Main] Error decoding notification payload")), 2);
    EXPECT_EQ(log.count(QStringLiteral("[Main] onDidReceiveNotificationResponse")), 3);
}

// A service that announces "body-markup" would interpret tags, so the body must arrive escaped:
// "<" becomes "&lt;", a quote "&quot;" and "&" becomes "&amp;". The text is then displayed as it
// was typed, with no image or link made from it.
TEST_F(NotificationManagerTest, BodiesStayPlainTextWhereTheServiceReadsMarkup) {
    RecordingNavigatorHost window;
    // Replaces the server from SetUp, because the capabilities are fixed when a server is built
    // and the service has to be set up against the new ones.
    startServer({QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup"),
                 QStringLiteral("body-hyperlinks"), QStringLiteral("body-images")});
    await(manager().showNotificationForContactMessage(
        contact(aliceKey, QStringLiteral("Alice")),
        QStringLiteral("<img src=\"https://x.example/t.png\"/> & <a href=\"x\">y</a>")));
    EXPECT_EQ(
        only().body,
        QStringLiteral(
            "&lt;img src=&quot;https://x.example/t.png&quot;/&gt; &amp; &lt;a href=&quot;x&quot;&gt;y&lt;/a&gt;"));
}

// The service is replaced (the settings change it, the application ends)
// while the bus still carries its calls: their answers find nothing of it to
// write to.
TEST_F(NotificationManagerTest, AnswersArrivingAfterTheServiceWentTouchNothing) {
    // Built apart from the manager, so the test alone owns it and decides when it is destroyed.
    auto service = std::make_unique<FreedesktopNotificationService>(server->serviceName());
    // QCoro tasks begin running when they are called, so this call and the next are already under
    // way when the service is reset.
    QCoro::Task<void> starting = service->initialize();
    QCoro::Task<void> showing =
        service->show(7, QStringLiteral("Alice"), QStringLiteral("hello"), QStringLiteral("{}"));
    service.reset();
    // Both tasks must still finish. One that waited forever for its destroyed service would make
    // this time out.
    ASSERT_TRUE(testing_support::runUntil([&] { return starting.isReady() && showing.isReady(); }));
    // The request had left before the reset, so the server gets it all the same.
    EXPECT_EQ(server->shown.size(), 1u);
}

namespace {
// Adds an open database in a temporary folder to the base fixture, for tests in which a
// notification or a tap has to look up a stored row.
class NotificationStoreTest : public NotificationManagerTest {
protected:
    void SetUp() override {
        // The base comes first, so settings, server and route opener are in place before the
        // database opens.
        NotificationManagerTest::SetUp();
        ASSERT_TRUE(_documents.isValid());
        // Has to come before the database is opened, or its files would go to the default
        // documents directory.
        Database::setDocumentsDirectoryOverride(_documents.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the database is released while its folder and the directory
        // override still exist, and the base fixture is torn down last.
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        NotificationManagerTest::TearDown();
    }
    void write(const QString &sql) {
        // The statement is captured by value, so the job owns its text. Awaiting it means the
        // change is in place when the test goes on.
        await(DatabaseManager::currentDatabase()->run([sql](SqlSession &session) { session.write(sql); }));
    }

private:
    QTemporaryDir _documents;
};
} // namespace

TEST_F(NotificationStoreTest, RoomPostsAreSignedByTheStoredAuthor) {
    ContactResponse carol;
    // The four bytes a post carries plus 28 more make a full 32-byte key. The author is thus found
    // by prefix, not by the whole key.
    carol.publicKey = QByteArray::fromHex("deadbeef") + QByteArray(28, '\x11');
    carol.type = 1;
    carol.advName = QStringLiteral("Carol");
    await(DatabaseManager::currentDatabase()->upsertContact(carol));
    RecordingNavigatorHost window;
    ContactMessageRecvResponse post;
    post.text = QStringLiteral("hello");
    post.roomPostAuthorPubKeyPrefix = QByteArray::fromHex("deadbeef");
    await(manager().showNotificationForRoomMessage(contact(roomKey, QStringLiteral("Hall")), post,
                                                   &DatabaseManager::currentDatabase));
    // The first test sends a post with the same prefix and no database, and gets "Unknown User: "
    // in place of "Carol: ".
    EXPECT_EQ(only().body, QStringLiteral("Carol: hello"));
}

TEST_F(NotificationStoreTest, AChannelTapOpensTheChannelWhileItExists) {
    // The id and the index match those from channel(), so the channel_idx 3 in the notification's
    // payload finds this row.
    write(QStringLiteral("INSERT INTO channels (id, channel_idx, name, secret) VALUES (7, 3, '#hiking', x'00')"));
    RecordingNavigatorHost window;
    await(manager().showNotificationForChannelMessage(channel(true, true), QStringLiteral("hi")));
    // Just one notification was sent, so the first entry is the right one. Its key is the server's
    // id, which tap() takes.
    const uint id = server->shown.begin()->first;
    server->tap(id);
    ASSERT_TRUE(testing_support::runUntil([&] { return !window.pushed.empty(); }));
    EXPECT_EQ(window.pushed[0].name, QStringLiteral("ChannelMessagesScreen"));
    EXPECT_EQ(window.pushed[0].arguments.value(QStringLiteral("channelIdx")).toLongLong(), 3);

    write(QStringLiteral("DELETE FROM channels"));
    // The same type and index as in the tapped notification, now given to the manager directly
    // after the row was deleted.
    await(manager().navigateForNotificationData({{QStringLiteral("type"), QStringLiteral("channel.message")},
                                                 {QStringLiteral("channel_idx"), QStringLiteral("3")}}));
    ASSERT_TRUE(tapsHandled());
    // The screen from the first tap is still in the record, so the expected count is one and not
    // zero.
    EXPECT_EQ(window.pushed.size(), 1u);
}
