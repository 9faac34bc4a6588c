#include "main_screen_fixture.h"

#include "notifications/freedesktop_notification_service.h"
#include "notifications/notification_manager.h"
#include "support/fake_notification_server.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

class MainScreenMessageSyncTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        alice = FakeRadioFrames::numberedContact(1);
        alice.name = QStringLiteral("Alice");
        alice.type = 1;
        radio.state().contacts = {alice};
        radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
    }

    QByteArray fromAlice(const QString &text, uint32_t sentAt = 1700000100) const {
        return FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, sentAt, text);
    }

    FakeRadioContact alice;
};

// Messages waiting at connection are stored without notifications of their
// own; one summary follows. A channel message on an unused slot is dropped.
TEST_F(MainScreenMessageSyncTest, TheInitialSyncStoresTheQueueAndSummarisesIt) {
    radio.state().waitingMessages = {
        fromAlice(QStringLiteral("one"), 1),
        fromAlice(QStringLiteral("two"), 2),
        FakeRadioFrames::channelMessage(0, 3, QStringLiteral("Bob: three")),
        fromAlice(QStringLiteral("four"), 4),
        FakeRadioFrames::channelMessage(0, 5, QStringLiteral("Bob: five")),
    };
    connectAndSync();

    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("four")}));
    EXPECT_EQ(column(QStringLiteral("channel_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("Bob: three"), QStringLiteral("Bob: five")}));
    ASSERT_TRUE(runUntil([&] { return !notifications->shown.empty(); }, 20s));
    EXPECT_FALSE(state->isMessagesSyncing());
    // A message announced afterwards notifies after anything the queue would have shown.
    radio.state().waitingMessages = {fromAlice(QStringLiteral("later"), 6)};
    radio.send(FakeRadioFrames::messageWaiting());
    ASSERT_TRUE(runUntil([&] { return notifications->shown.back().body == QStringLiteral("later"); }, 20s));
    ASSERT_EQ(notifications->shown.size(), 2u);
    EXPECT_EQ(notifications->shown[0].id, 101);
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("5 New Messages"));
}

TEST_F(MainScreenMessageSyncTest, AMessageOnAnUnusedSlotIsDroppedWithItsLogLine) {
    // Slot 1 is stored, but unused.
    radio.state().waitingMessages = {FakeRadioFrames::channelMessage(1, 3, QStringLiteral("Eve: nobody home"))};
    LogCapture log;
    connectAndSync();
    EXPECT_EQ(rowCount(QStringLiteral("channel_messages")), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("[MessageSync] couldn't find channel, received message has been dropped")));
    // It was fetched all the same: the summary counts it.
    ASSERT_TRUE(runUntil([&] { return !notifications->shown.empty(); }));
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("1 New Message"));
}

// After push 131, each direct message of a chat user notifies on its own and
// refreshes its contact.
TEST_F(MainScreenMessageSyncTest, MessagesAnnouncedWhileConnectedNotifyOneByOne) {
    connectAndSync();
    const int contactReadsBefore = int(radio.receivedFrames(30).size());
    radio.state().waitingMessages = {fromAlice(QStringLiteral("are you there?"), 10),
                                     fromAlice(QStringLiteral("hello?"), 11)};
    radio.send(FakeRadioFrames::messageWaiting());

    ASSERT_TRUE(runUntil([&] { return notifications->shown.size() == 2; }));
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("Alice"));
    EXPECT_EQ(notifications->shown[0].body, QStringLiteral("are you there?"));
    EXPECT_EQ(notifications->shown[1].body, QStringLiteral("hello?"));
    ASSERT_TRUE(runUntil([&] { return int(radio.receivedFrames(30).size()) == contactReadsBefore + 2; }));
    EXPECT_FALSE(state->isMessagesSyncing());
}

// The radio session outlives the main screen: a message announced after the
// screen has gone is still fetched, stored and announced.
TEST_F(MainScreenMessageSyncTest, MessagesAnnouncedAfterTheScreenHasGoneAreStillSynced) {
    connectAndSync();
    state.reset();
    radio.state().waitingMessages = {fromAlice(QStringLiteral("still there?"), 10)};
    radio.send(FakeRadioFrames::messageWaiting());
    ASSERT_TRUE(runUntil([&] { return !notifications->shown.empty(); }));
    EXPECT_EQ(notifications->shown.back().body, QStringLiteral("still there?"));
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("still there?")}));
    EXPECT_FALSE(session->isMessagesSyncing());
}

// A radio that stops answering in the middle of the queue: the sync ends
// after the time-out with what it fetched, and the flag clears.
TEST_F(MainScreenMessageSyncTest, ARadioFallingSilentEndsTheSync) {
    radio.state().waitingMessages = {fromAlice(QStringLiteral("one"), 1), fromAlice(QStringLiteral("two"), 2)};
    int asked = 0;
    radio.setHandler(10, [&](const QByteArray &) {
        if (++asked > 1) return;
        // The requests after this answer go unanswered: they time out quickly.
        RequestTimeouts timeouts = testing_support::answeredTimeouts();
        timeouts.syncNextMessage = 500ms;
        connections.back()->setRequestTimeouts(timeouts);
        radio.send(radio.state().waitingMessages.takeFirst());
    });
    connectAndSync();
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")), QStringList({QStringLiteral("one")}));
    EXPECT_FALSE(state->isMessagesSyncing());
    EXPECT_FALSE(state->isSyncing());
    ASSERT_TRUE(runUntil([&] { return !notifications->shown.empty(); }));
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("1 New Message"));
}

} // namespace

namespace {

// The same summary through the desktop's notification service: a private
// notification server on the session bus receives it.
TEST_F(MainScreenMessageSyncTest, TheSummaryReachesTheDesktopNotificationService) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.isRegistered()) << "needs a session bus (run under dbus-run-session)";
    NotificationManager::instance().setService(std::make_unique<FreedesktopNotificationService>(server.serviceName()));
    await(setupLocalNotifications());
    radio.state().waitingMessages = {
        fromAlice(QStringLiteral("one"), 1),
        fromAlice(QStringLiteral("two"), 2),
        FakeRadioFrames::channelMessage(0, 3, QStringLiteral("Bob: three")),
        fromAlice(QStringLiteral("four"), 4),
        FakeRadioFrames::channelMessage(0, 5, QStringLiteral("Bob: five")),
    };
    connectAndSync();
    ASSERT_TRUE(runUntil([&] { return !server.shown.empty(); }, 20s));

    // After the push, a chat user's message notifies on its own with its text,
    // after anything the queue would have shown.
    radio.state().waitingMessages = {fromAlice(QStringLiteral("<b>are you there?</b>"), 6)};
    radio.send(FakeRadioFrames::messageWaiting());
    ASSERT_TRUE(
        runUntil([&] { return server.shown.rbegin()->second.body == QStringLiteral("<b>are you there?</b>"); }, 20s));
    ASSERT_EQ(server.shown.size(), 2u);
    EXPECT_EQ(server.shown.begin()->second.summary, QStringLiteral("5 New Messages"));
    const FakeNotificationServer::Notification &single = server.shown.rbegin()->second;
    EXPECT_EQ(single.summary, QStringLiteral("Alice"));
    EXPECT_EQ(single.body, QStringLiteral("<b>are you there?</b>"));
    NotificationManager::instance().setService(nullptr);
}

} // namespace
