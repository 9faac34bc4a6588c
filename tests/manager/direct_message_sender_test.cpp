// The direct message send loop against the fake radio and a real database:
// its attempt budget and route, the stored row, the waits, the ways a loop
// ends, and the radio it is bound to.
#include "radio_store_fixture.h"

#include "constants.h"
#include "database/record_support.h"
#include "database/table_statements.h"
#include "manager/ack_code_manager.h"
#include "manager/direct_message_sender.h"
#include "manager/firmware_version_manager.h"
#include "manager/request_manager.h"
#include "packets/send_confirmed_push.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/preference_store.h"
#include "support/log_capture.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "utils/hex_util.h"

#include <qcoro/qcorotimer.h>

#include <functional>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Tells the test what happens to the screen's side.
class RecordingObserver : public DirectMessageSendObserver {
public:
    int composerCleared = 0;
    int busyEnded = 0;
    void composerTextSent() override { ++composerCleared; }
    void sendBusyEnded() override { ++busyEnded; }
};

// The ACK code of a test's first transmission. The fake radio counts up from it, so the third
// transmission gets firstAck + 2.
constexpr uint32_t firstAck = 0x10000001;
} // namespace

class DirectMessageSenderTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        // The known ACK codes are static and would otherwise carry over from the test before.
        AckCodeManager::clearForTesting();
        // Reads the member on each call, so a test can change protocolVersion at any time before
        // it sends.
        FirmwareVersionManager::setVersionSource([this]() -> QCoro::Task<int> { co_return protocolVersion; });
        contact = namedContact(1, QStringLiteral("Bo"));
        radio.state().contacts = {contact};
        radio.state().suggestedTimeoutMs = 1000;
        database = openRadioDatabase();
        await(database->upsertContact(contactRecord(contact)));
        // Records the bound of each draw and hands out the scripted numbers in order, then 0 once
        // they are used up.
        sender().setRandomSource([this](uint32_t bound) {
            randomBounds.append(bound);
            return randoms.isEmpty() ? 0u : randoms.takeFirst();
        });
        // Replaces the real waiting. The requested time is recorded, the hook runs with the number
        // of this wait counted from 1, and a real pause of 1 ms lets the event loop deliver
        // replies and pushes.
        sender().setDelay([this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
            waits.append(wait.count());
            if (duringWait) co_await duringWait(int(waits.size()));
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        });
        // Deliveries are marked as the main screen marks them.
        connection->on(Constants::pushCodes.sendConfirmed, [this](const std::any &push) {
            // The pointer form of any_cast gives null for another type, so such a push is passed
            // over without an exception.
            if (const auto *confirmed = std::any_cast<SendConfirmedPush>(&push))
                AckCodeManager::markDelivered(database, confirmed->ackCode);
        });
    }

    void TearDown() override {
        // The sender is a single instance that outlives the fixture, and both functions capture
        // this, so they have to be taken back here.
        sender().setDelay({});
        sender().setRandomSource({});
        FirmwareVersionManager::setVersionSource({});
        // Gives up the test's share of the database before the base fixture takes its own part
        // down.
        database.reset();
        RadioStoreTest::TearDown();
    }

    static DirectMessageSender &sender() { return DirectMessageSender::instance(); }

    // Gives the contact a known path (on the radio and in the store) or none.
    void setPath(bool known) {
        // 0xFF stands for no known path. The radio and the store get the same contact, so a test
        // does not depend on which of them is read.
        contact.outPathLen = known ? 1 : 0xFF;
        radio.state().contacts = {contact};
        await(database->upsertContact(contactRecord(contact)));
    }

    void setAttemptSettings(std::optional<int> direct, std::optional<int> flood) {
        // An absent value is not written at all, so the preference keeps its default. That differs
        // from writing 0.
        if (direct) await(Preferences::dmMaxDirectPathAttempts().set(*direct));
        if (flood) await(Preferences::dmMaxFloodPathAttempts().set(*flood));
    }

    QString send(const QString &text, std::optional<int64_t> replaces = std::nullopt) {
        // Returns when the whole loop has ended, with its outcome as text: delivered, failed,
        // cancelled, deleted or notSent.
        return await(sender().send({contact.publicKey, text, true, replaces, &observer}));
    }

    // "T" for each text frame, "R" for each path reset, in the order the radio got them.
    QString transmissions() const {
        QString pattern;
        for (const QByteArray &frame : radio.receivedFrames()) {
            // The first byte tells the kind of frame. Frames of other kinds are left out of the
            // pattern.
            if (uint8_t(frame.at(0)) == 2) pattern += QLatin1Char('T');
            if (uint8_t(frame.at(0)) == 13) pattern += QLatin1Char('R');
        }
        return pattern;
    }

    QList<ContactMessage> rows() {
        // Ordered by id, so the last element is the row stored most recently.
        return await(database->run(
            [](SqlSession &s) { return selectRows<ContactMessage>(s, QStringLiteral("ORDER BY \"id\"")); }));
    }

    int64_t storeFailedRow(const QString &text) {
        SentResponse sent;
        const int64_t id = await(database->insertOutgoingContactMessage(0, contact.publicKey, radio.state().publicKey,
                                                                        1700000000, sent, text, 0, 3));
        // Failed is set in a second step because the insert stores the row as an outgoing message.
        await(database->setMessageFailedById(id));
        return id;
    }

    int protocolVersion = 9;
    FakeRadioContact contact;
    std::shared_ptr<Database> database;
    RecordingObserver observer;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    QList<uint32_t> randoms;
    QList<uint32_t> randomBounds;
    QList<int64_t> waits;
    std::function<QCoro::Task<void>(int wait)> duringWait;
};

// The budget: protocol 3 ignores the settings; both settings at 0 give three
// floods; every flood attempt follows a path reset.
TEST_F(DirectMessageSenderTest, AttemptsFollowTheProtocolTheSettingsAndThePath) {
    struct Case {
        const char *name;
        int protocol;
        bool path;
        std::optional<int> maxDirect;
        std::optional<int> maxFlood;
        QString pattern;
        int64_t maxAttempts;
        QString logLine; // empty: no such line
    };
    const QString log = QStringLiteral("[DirectMessageSender] FirmwareVersionManager unlimited text message retries "
                                       "not supported. Using maxDirectPathAttempts=%1, maxFloodPathAttempts=%2");
    // Without a path the direct setting does not count, so direct 5 with flood 0 also comes to
    // nothing and falls back to three floods. The defaults with a path show the sum: four direct
    // attempts, then four floods with a reset before each, make 8. Protocol 3 has 3 in total, two
    // direct and one flood with a path.
    const QList<Case> cases{
        {"protocol 3 with a path", 3, true, 5, 5, QStringLiteral("TTRT"), 3, log.arg(2).arg(1)},
        {"protocol 3 without a path", 3, false, 5, 5, QStringLiteral("RTRTRT"), 3, log.arg(0).arg(3)},
        {"settings 0 and 0", 9, true, 0, 0, QStringLiteral("RTRTRT"), 3, {}},
        {"direct 5, flood 0, no path", 9, false, 5, 0, QStringLiteral("RTRTRT"), 3, {}},
        {"direct 0, flood 2, a path", 9, true, 0, 2, QStringLiteral("RTRT"), 2, {}},
        {"defaults with a path", 9, true, std::nullopt, std::nullopt, QStringLiteral("TTTTRTRTRTRT"), 8, {}},
        {"defaults without a path", 9, false, std::nullopt, std::nullopt, QStringLiteral("RTRTRTRT"), 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own settings file. With a shared one, the cases on defaults would
        // read the numbers written by an earlier case.
        PreferenceStore::open(folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ini")));
        protocolVersion = c.protocol;
        setPath(c.path);
        setAttemptSettings(c.maxDirect, c.maxFlood);
        radio.clearReceivedFrames();
        LogCapture logs;
        // The fake radio confirms nothing here, so the loop uses up its whole budget and the
        // pattern shows all of it.
        EXPECT_EQ(send(QStringLiteral("hi")), QStringLiteral("failed"));
        EXPECT_EQ(transmissions(), c.pattern);
        // Rows of earlier cases stay in the database, so the last one belongs to this case.
        const ContactMessage row = rows().constLast();
        EXPECT_EQ(row.maxAttempts, c.maxAttempts);
        EXPECT_EQ(row.error, QStringLiteral("timeout"));
        if (c.logLine.isEmpty()) {
            EXPECT_EQ(logs.countStartingWith(QStringLiteral("[DirectMessageSender] FirmwareVersionManager")), 0);
        } else {
            EXPECT_TRUE(logs.contains(c.logLine)) << logs.lines().join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Three flood transmissions: the row keeps the latest attempt and ACK code,
// each wait is the suggested time-out + 1 s + the drawn number, and the
// send button is freed 1.2 s after the first row is stored.
TEST_F(DirectMessageSenderTest, TheRowFollowsEachTransmissionAndEachWaitHasItsOwnRandomPart) {
    protocolVersion = 3;
    setPath(false);
    // One number for each of the three transmissions, with the smallest and the largest possible
    // draw among them.
    randoms = {0, 7000, 123};
    EXPECT_EQ(send(QStringLiteral("hello")), QStringLiteral("failed"));
    // The first entry is the busy pause. Then 1000 + 1000 + 0 = 2000, 1000 + 1000 + 7000 = 9000
    // and 1000 + 1000 + 123 = 2123.
    EXPECT_EQ(waits, (QList<int64_t>{1200, 2000, 9000, 2123}));
    // Three draws for four waits: the busy pause has no random part. The largest scripted number,
    // 7000, lies just under the bound.
    EXPECT_EQ(randomBounds, (QList<uint32_t>{7001, 7001, 7001}));
    const QList<ContactMessage> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    const ContactMessage &row = stored[0];
    // Attempts count from 0, so the third transmission leaves 2 here and the third ACK code below.
    EXPECT_EQ(row.attempt, 2);
    EXPECT_EQ(row.expectedAckCrc, int64_t(firstAck + 2));
    EXPECT_EQ(row.status, QStringLiteral("failed"));
    EXPECT_EQ(row.txtType, 0);
    EXPECT_EQ(row.text_, QStringLiteral("hello"));
    EXPECT_EQ(row.to, HexUtil::bytesToHex(contact.publicKey));
    EXPECT_EQ(row.from, HexUtil::bytesToHex(radio.state().publicKey));
    // Both are told once for the message, not once per transmission.
    EXPECT_EQ(observer.composerCleared, 1);
    EXPECT_EQ(observer.busyEnded, 1);
    // Every attempt carries the same timestamp and its own index.
    const QList<QByteArray> texts = radio.receivedFrames(2);
    ASSERT_EQ(texts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Byte 2 of a text frame holds the attempt, and the four bytes after it hold the
        // timestamp.
        EXPECT_EQ(uint8_t(texts[i].at(2)), i);
        EXPECT_EQ(texts[i].mid(3, 4), texts[0].mid(3, 4));
    }
    // Running out of attempts marks the row but shows no message bar.
    EXPECT_TRUE(presenter.messageBars.empty());
}

// What happens while the loop waits after its first transmission decides how it ends.
TEST_F(DirectMessageSenderTest, ALoopEndsAsItsRowTellsAfterEachWait) {
    struct Case {
        const char *name;
        std::function<void(int64_t id)> duringFirstWait;
        QString outcome;
        QString pattern;
        int storedRows;
    };
    // By the first wait the radio has already moved on to its next ACK code, so the code of the
    // transmission just made is nextAckCode - 1. In all three cases the pattern stops at one
    // transmission, because the loop looks at its row again after the wait.
    const QList<Case> cases{
        {"acknowledged",
         [this](int64_t) { await(AckCodeManager::markDelivered(database, radio.state().nextAckCode - 1)); },
         QStringLiteral("delivered"), QStringLiteral("RT"), 1},
        {"cancelled", [this](int64_t id) { await(database->setMessageCancelledById(id)); }, QStringLiteral("cancelled"),
         QStringLiteral("RT"), 1},
        {"deleted", [this](int64_t id) { await(database->deleteContactMessageById(id)); }, QStringLiteral("deleted"),
         QStringLiteral("RT"), 0},
    };
    setPath(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the number of rows at the end is this case's own.
        await(database->run([](SqlSession &s) { deleteRows(s, QStringLiteral("contact_messages")); }));
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        // The hook gets its number from the length of this list, so it has to start from empty for
        // wait 2 to mean the same in each case.
        waits.clear();
        duringWait = [&](int wait) -> QCoro::Task<void> {
            // Wait 1 is the busy pause; wait 2 follows the first transmission.
            if (wait == 2) c.duringFirstWait(rows().constLast().id);
            co_return;
        };
        EXPECT_EQ(send(QStringLiteral("hi")), c.outcome);
        EXPECT_EQ(transmissions(), c.pattern);
        EXPECT_EQ(rows().size(), c.storedRows);
        // A deleted message has no row left whose status could be read.
        if (c.storedRows) {
            EXPECT_EQ(rows().constLast().status, c.outcome);
        }
        EXPECT_TRUE(presenter.messageBars.empty());
    }
}

// The acknowledgement of an earlier transmission still counts, and one that
// comes after the loop gave up turns the failed row delivered.
TEST_F(DirectMessageSenderTest, EveryTransmissionsAcknowledgementCounts) {
    protocolVersion = 3;
    setPath(false);
    duringWait = [this](int wait) -> QCoro::Task<void> {
        // Wait 3 follows the second transmission, but the code confirmed is that of the first. The
        // loop ends there, so the third attempt its budget allows is not sent.
        if (wait == 3) await(AckCodeManager::markDelivered(database, firstAck));
        co_return;
    };
    EXPECT_EQ(send(QStringLiteral("hi")), QStringLiteral("delivered"));
    EXPECT_EQ(transmissions(), QStringLiteral("RTRT"));

    duringWait = nullptr;
    await(database->run([](SqlSession &s) { deleteRows(s, QStringLiteral("contact_messages")); }));
    // Read before sending, so it is the code of the first transmission and next + 1 that of the
    // second of three. Confirming it after the loop has failed shows that earlier codes stay known
    // beyond the loop's end.
    const uint32_t next = radio.state().nextAckCode;
    EXPECT_EQ(send(QStringLiteral("late")), QStringLiteral("failed"));
    await(AckCodeManager::markDelivered(database, next + 1));
    EXPECT_EQ(rows().constLast().status, QStringLiteral("delivered"));
}

TEST_F(DirectMessageSenderTest, ARadioThatConfirmsGetsOneTransmission) {
    radio.state().confirmSends = true;
    setPath(true);
    EXPECT_EQ(send(QStringLiteral("hi")), QStringLiteral("delivered"));
    EXPECT_EQ(transmissions(), QStringLiteral("T"));
    // A delivered row carries no error, unlike one that ran out of time.
    EXPECT_EQ(rows().constLast().error, std::nullopt);
}

// Failures before anything was stored leave nothing; later ones mark the row.
TEST_F(DirectMessageSenderTest, FailuresAreShownWhileTheScreenIsOpenAndMarkTheRow) {
    struct Case {
        const char *name;
        QString text;
        std::function<void()> arrange;
        std::function<void()> duringFirstWait;
        QString message;
        int storedRows;
        QString pattern;
    };
    // 151 one-byte characters are one over the limit, and nothing reaches the radio. A refused
    // send does reach it, hence the T, but leaves no row. The dropped link comes last because
    // nothing in the loop connects again after it.
    const QList<Case> cases{
        {"151 bytes", QString(151, QLatin1Char('a')), {}, {}, QStringLiteral("Message too long. 151/150"), 0, {}},
        {"the radio refuses",
         QStringLiteral("hi"),
         [this] { radio.setReplies(2, {FakeRadioFrames::error(2)}); },
         {},
         QStringLiteral("Not Found"),
         0,
         QStringLiteral("T")},
        {"the link drops between attempts",
         QStringLiteral("hi"),
         {},
         [this] { radio.closeLink(); },
         QStringLiteral("Device is not connected"),
         1,
         QStringLiteral("T")},
    };
    setPath(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        waits.clear();
        observer.busyEnded = 0;
        if (c.arrange) c.arrange();
        duringWait = [&](int wait) -> QCoro::Task<void> {
            // Wait 2 comes after the first transmission, when the row is already stored.
            if (wait == 2 && c.duringFirstWait) {
                c.duringFirstWait();
                // Closing the radio's side is not seen at once. The hook waits until the
                // connection knows, so that the next attempt meets a link that is down.
                runUntil([&] { return !connection->isConnected(); });
            }
            co_return;
        };
        const QString outcome = send(c.text);
        // A stored row is what separates failed from notSent.
        EXPECT_EQ(outcome, c.storedRows ? QStringLiteral("failed") : QStringLiteral("notSent"));
        EXPECT_EQ(transmissions(), c.pattern);
        // Rows are not cleared between cases; the count holds because the first two store none.
        EXPECT_EQ(rows().size(), c.storedRows);
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to send message!"));
        EXPECT_EQ(presenter.messageBars[0].message, c.message);
        // The send button is freed once in each case, even when the send ended before any wait.
        EXPECT_EQ(observer.busyEnded, 1);
        radio.resetHandler(2);
    }
}

TEST_F(DirectMessageSenderTest, AnEmptyTextSendsNothing) {
    EXPECT_EQ(send(QString()), QStringLiteral("notSent"));
    // Not even a path reset goes out for an empty text.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

// A closed screen hears nothing more; its loop still ends its row.
TEST_F(DirectMessageSenderTest, ALoopRunsOnAfterItsScreenCloses) {
    setPath(true);
    // Kept on the heap so that the hook can destroy it in the middle of the loop.
    auto screen = std::make_unique<RecordingObserver>();
    duringWait = [&](int wait) -> QCoro::Task<void> {
        if (wait == 2) {
            // The screen goes before the link is closed, so the failure comes when the observer no
            // longer exists. The sender must not call it any more, and no message bar appears,
            // whereas an open screen would get one.
            screen.reset();
            radio.closeLink();
            runUntil([&] { return !connection->isConnected(); });
        }
        co_return;
    };
    // The send() helper would pass the fixture's own observer, which lives on, so the request is
    // built here.
    EXPECT_EQ(await(sender().send({contact.publicKey, QStringLiteral("hi"), true, std::nullopt, screen.get()})),
              QStringLiteral("failed"));
    EXPECT_EQ(rows().constLast().status, QStringLiteral("failed"));
    EXPECT_TRUE(presenter.messageBars.empty());
}

// "Send Direct" sets the path first: the send reads it from the store and
// transmits directly, with no path reset.
TEST_F(DirectMessageSenderTest, TheRouteIsReadFromTheStoreWhenTheSendStarts) {
    radio.state().confirmSends = true;
    setPath(false);
    // Changes the path on the radio and in the store but not in the fixture's contact, which still
    // has 0xFF. A send without a path reset therefore shows that the stored route was used.
    await(RequestManager::setDirectContactPath(*await(database->getContact(contact.publicKey))));
    // Drops the frames that setting the path caused, so the pattern holds only those of the send.
    radio.clearReceivedFrames();
    EXPECT_EQ(send(QStringLiteral("hi")), QStringLiteral("delivered"));
    EXPECT_EQ(transmissions(), QStringLiteral("T"));
}

// A message sent again replaces its old row once the new one is stored; a
// new send that fails first leaves the old row.
TEST_F(DirectMessageSenderTest, ARetryReplacesTheOldRowOnlyWhenTheNewOneIsStored) {
    radio.state().confirmSends = true;
    setPath(true);
    const int64_t old = storeFailedRow(QStringLiteral("again"));
    radio.setReplies(2, {FakeRadioFrames::error(2)});
    // The radio refuses the new send before a row is stored, so the old row must still be there
    // for another try.
    EXPECT_EQ(send(QStringLiteral("again"), old), QStringLiteral("notSent"));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].id, old);

    radio.resetHandler(2);
    EXPECT_EQ(send(QStringLiteral("again"), old), QStringLiteral("delivered"));
    const QList<ContactMessage> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // One row with a new id: the message was stored anew and the old row removed, not updated in
    // place.
    EXPECT_NE(stored[0].id, old);
    EXPECT_EQ(stored[0].text_, QStringLiteral("again"));
}

// After a switch to another radio the waiting loop marks its row failed in
// its own database and sends nothing through the new radio.
TEST_F(DirectMessageSenderTest, ALoopStaysWithItsRadio) {
    setPath(true);
    FakeRadio second;
    second.state().publicKey = QByteArray(32, '\x42');
    // The second radio knows the same contact, so a text sent to it by mistake would be a
    // plausible one and would show up in its frames.
    second.state().contacts = {contact};
    ASSERT_TRUE(second.start());
    TCPConnection secondConnection(false, second.host(), second.port());
    secondConnection.setRequestTimeouts(longTimeouts());
    // Noted now because the test gives up the database before it opens the same file again by
    // name.
    const QString firstName = database->name();
    duringWait = [&](int wait) -> QCoro::Task<void> {
        if (wait != 2) co_return;
        // The switch happens inside the wait after the first transmission, in the order of a real
        // one: connect, make the link current, then take over the identity, where true opens the
        // second radio's database.
        co_await secondConnection.connect();
        ConnectionManager::setCurrentConnection(&secondConnection);
        SelfInfoResponse self;
        self.publicKey = second.state().publicKey;
        co_await ConnectionManager::setCurrentSelfInfo(self, true);
    };
    EXPECT_EQ(send(QStringLiteral("hi")), QStringLiteral("failed"));
    EXPECT_TRUE(second.receivedFrames(2).isEmpty());
    // The test's share and the manager's databases are released first, so the file is read through
    // a fresh Database that sees only what was really written.
    database.reset();
    testing_support::await(DatabaseManager::resetForTesting());
    Database first(firstName);
    testing_support::await(first.waitUntilReady());
    const QList<ContactMessage> stored =
        testing_support::await(first.run([](SqlSession &s) { return selectRows<ContactMessage>(s); }));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, QStringLiteral("failed"));
    testing_support::await(first.close());
    // secondConnection and second end with this test body, before TearDown runs, so the manager
    // lets go of them here.
    ConnectionManager::resetForTesting();
}
