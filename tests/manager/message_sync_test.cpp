/*
 * Drives a message sync against a fake radio and checks what ends up in a real database. Frames
 * placed in the radio's waiting list are handed out one per request with code 10, and the sync
 * turns them into rows that the tests read back as text lists. Some tests replace the handler for
 * code 10 to go silent, drop the link or slip in a confirmation between two answers. Ack codes
 * live in static state shared by the tests, so they are cleared before each one.
 */
#include "manager/message_sync.h"

#include "database/database_test_seam.h"
#include "manager/ack_code_manager.h"
#include "manager/radio_device_events.h"
#include "packets/send_confirmed_push.h"
#include "radio_store_fixture.h"
#include "support/log_capture.h"
#include "utils/task_owner.h"

#include <QDateTime>
#include <QScopeGuard>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

class MessageSyncTest : public RadioStoreTest {
protected:
    // The base fixture has to come up first because the database and the contact depend on its
    // radio. Alice and channel slot 2 are the only known senders set up here, so frames from
    // another key prefix or slot count as unknown.
    void SetUp() override {
        RadioStoreTest::SetUp();
        database = openRadioDatabase();
        alice = namedContact(1, QStringLiteral("Alice"));
        radio.state().contacts = {alice};
        await(database->upsertContact(contactRecord(alice)));
        await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("#walks"), kWalksSecret}));
        AckCodeManager::clearForTesting();
    }

    // The values of `column` in `table`, oldest row first.
    QStringList column(const QString &table, const QString &name) {
        // The column name is quoted because the tests also read a column called from, which is an
        // SQL keyword. Ordering by id gives insertion order, which the expected lists rely on.
        const SqlResult result = await(DatabaseTestSeam::customSelect(
            *database, QStringLiteral("SELECT \"%1\" FROM %2 ORDER BY id").arg(name, table)));
        QStringList values;
        for (int row = 0; row < result.size(); ++row) {
            const SqlValue &value = result.value(row, name);
            // Only text and integer values are handled; a null or another type would make std::get
            // throw.
            values << (std::holds_alternative<QString>(value) ? std::get<QString>(value)
                                                              : QString::number(std::get<int64_t>(value)));
        }
        return values;
    }

    // The frame names its sender by the first six key bytes only. Two calls with the same text and
    // the default time give identical messages, so a test that wants a distinct one passes another
    // sentAt.
    QByteArray fromAlice(const QString &text, uint32_t sentAt = 1700000100) const {
        return FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, sentAt, text);
    }

    const QByteArray kWalksSecret = QByteArray(16, '\x2B');
    std::shared_ptr<Database> database;
    FakeRadioContact alice;
    MessageSync sync;
};

TEST_F(MessageSyncTest, DrainsTheQueueIntoTheStore) {
    await(database->blockChannelMessageSender(kWalksSecret, QStringLiteral("Mallory")));
    // Each entry takes its own path: stored, stored, duplicate, blocked sender, unknown contact,
    // unknown channel, unhandled frame type, and last the same text with a later time, which
    // counts as a new message.
    radio.state().waitingMessages = {
        fromAlice(QStringLiteral("first")),
        FakeRadioFrames::channelMessage(2, 1700000101, QStringLiteral("Bob: on my way")),
        // The same message handed over twice is stored once.
        fromAlice(QStringLiteral("first")),
        FakeRadioFrames::channelMessage(2, 1700000102, QStringLiteral("Mallory: buy now")),
        FakeRadioFrames::contactMessage(QByteArray::fromHex("ffffffffffff"), 0, 1700000103, QStringLiteral("who?")),
        FakeRadioFrames::channelMessage(6, 1700000104, QStringLiteral("Eve: no such slot")),
        FakeRadioFrames::channelData(2, 9, QByteArray("\x01", 1)),
        fromAlice(QStringLiteral("first"), 1700000105),
    };
    // Must exist before the sync runs, since the dropped messages are recognised by their log
    // lines.
    LogCapture log;

    // Seven of the eight frames are counted although only three rows are stored, so the result
    // covers messages that were fetched and then dropped, not just the stored ones.
    EXPECT_EQ(await(sync.syncMessages(true)), 7);

    EXPECT_TRUE(radio.state().waitingMessages.isEmpty());
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("first"), QStringLiteral("first")}));
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("status")),
              QStringList({QStringLiteral("received"), QStringLiteral("received")}));
    // The rows hold the full key in hex, although the frames carried only its six-byte prefix, so
    // the sync has to look the contact up.
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("from")),
              QStringList(2, QString::fromLatin1(alice.publicKey.toHex())));
    EXPECT_EQ(column(QStringLiteral("channel_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("Bob: on my way")}));
    // A blocked message leaves no row but is still counted on the block entry.
    EXPECT_EQ(
        await(database->getBlockedChannelMessageSender(kWalksSecret, QStringLiteral("Mallory")))->blockedMessagesCount,
        1);
    EXPECT_TRUE(await(database->getContact(alice.publicKey))->lastMessageSentOrReceivedAt.has_value());
    EXPECT_TRUE(await(database->getChannel(2))->lastMessageSentOrReceivedAt.has_value());
    for (const char *line : {"[MessageSync] duplicate message already exists in database, received message has been "
                             "dropped",
                             "[MessageSync] channel message blocked: Mallory: buy now",
                             "[MessageSync] couldn't find contact, received message has been dropped",
                             "[MessageSync] couldn't find channel, received message has been dropped",
                             "Unhandled ChannelDataRecvResponse{channelIdx=2, dataType=9, dataLen=1}"}) {
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    }
}

// The argument of syncMessages marks the initial sync. Both rounds store one contact and one
// channel message, and only the second may call the callbacks.
TEST_F(MessageSyncTest, NotifiesAndRefreshesOnlyAfterTheInitialSync) {
    int notified = 0;
    sync.notifyContactMessage = [&](const Contact &, const ContactMessageRecvResponse &) { ++notified; };
    sync.notifyChannelMessage = [&](const Channel &, const ChannelMessageRecvResponse &) { ++notified; };
    radio.state().waitingMessages = {fromAlice(QStringLiteral("a")),
                                     FakeRadioFrames::channelMessage(2, 1, QStringLiteral("Bob: b"))};
    await(sync.syncMessages(true));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(radio.receivedFrames(30).isEmpty());

    // New texts and a new channel timestamp keep this round from being dropped as duplicates of
    // the first.
    radio.state().waitingMessages = {fromAlice(QStringLiteral("c")),
                                     FakeRadioFrames::channelMessage(2, 2, QStringLiteral("Bob: d"))};
    await(sync.syncMessages(false));
    EXPECT_EQ(notified, 2);
    // Two messages arrived, yet exactly one request with code 30 goes out.
    EXPECT_EQ(radio.receivedFrames(30).size(), 1);
}

TEST_F(MessageSyncTest, ASilentRadioEndsTheSyncWithWhatWasFetched) {
    radio.state().waitingMessages = {fromAlice(QStringLiteral("one")), fromAlice(QStringLiteral("two"))};
    int answered = 0;
    radio.setHandler(10, [&](const QByteArray &) {
        if (answered++ < 1) {
            radio.send(radio.state().waitingMessages.takeFirst());
            // The requests after this answered one go unanswered.
            shortenTimeout(&RequestTimeouts::syncNextMessage);
        }
    });
    // The timeout ends the sync without an exception, and the count tells how many messages
    // arrived before it. The second message is still in the radio's list because the handler took
    // only one.
    EXPECT_EQ(await(sync.syncMessages(true)), 1);
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")), QStringList({QStringLiteral("one")}));

    // Syncs run one at a time.
    connection->setRequestTimeouts(longTimeouts());
    // Puts back the normal answers, so the message left over can now be fetched.
    radio.resetHandler(10);
    bool firstDone = false;
    // The coroutine reaches its captures through the lambda object, so the lambda needs a name
    // that outlives the running task.
    auto first = [&]() -> QCoro::Task<void> {
        co_await sync.syncMessages(false);
        firstDone = true;
    };
    auto running = first();
    // Started while the first sync is still under way, this call returns only after that one is
    // done. By then the queue is empty, hence 0 here and firstDone already true.
    EXPECT_EQ(await(sync.syncMessages(false)), 0);
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

// Every message the radio handed over is in the store when the link drops
// while the next one is asked for.
TEST_F(MessageSyncTest, MessagesHandedOverBeforeTheLinkDropsAreKept) {
    radio.state().waitingMessages = {fromAlice(QStringLiteral("one")),
                                     FakeRadioFrames::channelMessage(2, 1700000101, QStringLiteral("Bob: two")),
                                     fromAlice(QStringLiteral("three"))};
    int asked = 0;
    radio.setHandler(10, [&](const QByteArray &) {
        // Requests one and two are answered; the third closes the link without taking a message,
        // so one entry stays in the list and the sync reports 2.
        if (++asked == 3) {
            radio.closeLink();
            return;
        }
        radio.send(radio.state().waitingMessages.takeFirst());
    });
    EXPECT_EQ(await(sync.syncMessages(true)), 2);
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")), QStringList({QStringLiteral("one")}));
    EXPECT_EQ(column(QStringLiteral("channel_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("Bob: two")}));
    EXPECT_EQ(radio.state().waitingMessages.size(), 1);
}

// The radio confirms a sent message while a sync drains its queue: the main
// screen's own handling of the confirmation marks exactly the message that
// expects the code delivered, and the sync still stores what it fetches.
TEST_F(MessageSyncTest, ASentMessageIsDeliveredByItsAcknowledgement) {
    const QByteArray ownKey = radio.state().publicKey;
    QList<uint32_t> codes;
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
        // Both messages share recipient and timestamp, so only their ack codes tell them apart
        // when the confirmation arrives.
        const SentResponse sent = await(connection->sendTextMessage(alice.publicKey, 1700000200, text));
        const int64_t id =
            await(database->insertOutgoingContactMessage(1, alice.publicKey, ownKey, 1700000200, sent, text, 0, 3));
        // Links the row id to the code the radio announced; the confirmation carries just the code
        // and has to find its row through this.
        AckCodeManager::rememberContactMessageAckCode(id, sent.expectedAckCrc);
        codes << sent.expectedAckCrc;
    }
    // Subscribed as the main screen subscribes to the radio's pushes.
    TaskOwner deviceEvents;
    const auto confirmations = connection->on(Constants::pushCodes.sendConfirmed, [&](const std::any &argument) {
        if (const auto *confirmed = eventArg<SendConfirmedPush>(argument))
            deviceEvents.start(RadioDeviceEvents::onSendConfirmed(*confirmed));
    });
    const auto unsubscribe = qScopeGuard([&] { connection->off(Constants::pushCodes.sendConfirmed, confirmations); });
    radio.state().waitingMessages = {fromAlice(QStringLiteral("three"))};
    bool confirmed = false;
    radio.setHandler(10, [&](const QByteArray &) {
        if (!confirmed) {
            // Just before the answer to the sync's first request.
            radio.send(FakeRadioFrames::sendConfirmed(codes[1]));
            confirmed = true;
        }
        radio.send(radio.state().waitingMessages.isEmpty() ? FakeRadioFrames::noMoreMessages()
                                                           : radio.state().waitingMessages.takeFirst());
    });

    EXPECT_EQ(await(sync.syncMessages(false)), 1);
    // The confirmation is handled in a task of its own, which may still be running when the sync
    // returns, so the event loop is run until the statuses settle or five seconds pass.
    ASSERT_TRUE(testing_support::runUntil(
        [&] {
            return deviceEvents.runningTasks() == 0 &&
                   column(QStringLiteral("contact_messages"), QStringLiteral("status")) ==
                       QStringList(
                           {QStringLiteral("sending"), QStringLiteral("delivered"), QStringLiteral("received")});
        },
        5s))
        << column(QStringLiteral("contact_messages"), QStringLiteral("status")).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(column(QStringLiteral("contact_messages"), QStringLiteral("text")),
              QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

} // namespace
