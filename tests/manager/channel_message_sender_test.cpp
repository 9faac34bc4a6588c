// The channel message send against the fake radio and a real database: the
// scope command before the text and the scope clear after it, the stored row,
// failures, the replaced row, and sends that wait for each other.
#include "radio_store_fixture.h"

#include "database/table_statements.h"
#include "manager/channel_message_sender.h"
#include "packets/channel_info_response.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "utils/time_util.h"

#include <functional>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Tells the test what the screen's side hears.
class RecordingSendObserver : public ChannelMessageSendObserver {
public:
    // Row ids in the order the sender reported them, to be compared with the ids in the database.
    QList<qint64> stored;
    int composerCleared = 0;
    int busyEnded = 0;
    void messageStored(qint64 messageId) override { stored.append(messageId); }
    void composerTextSent() override { ++composerCleared; }
    void sendBusyEnded() override { ++busyEnded; }
    // Needed where several cases share one observer, so that each case counts from zero.
    void forget() {
        stored.clear();
        composerCleared = busyEnded = 0;
    }
};

const QByteArray regionKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");
// 0x36 is 54, the command the failure cases script by number. A following 00 without a key clears
// the scope, 00 with the 16 key bytes sets a region, and 01 sends unscoped.
const QString clearScope = QStringLiteral("3600");
const QString unscoped = QStringLiteral("3601");
const QString scoped = QStringLiteral("3600") + QString::fromLatin1(regionKey.toHex());

// The channel text frame for `slot` at `seconds`.
QString textFrame(int slot, int64_t seconds, const QString &text) {
    // The layout is command 3, text type 0, slot, four timestamp bytes and the UTF-8 text. Slot 1
    // at 1760000000 with "hello" gives 03 00 01 0078e768 68656c6c6f.
    QByteArray frame = QByteArray::fromHex("0300");
    frame.append(char(slot));
    const auto value = uint32_t(seconds);
    // The lowest byte goes first: 1760000000 is 0x68e77800 and is written as 00 78 e7 68.
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((value >> shift) & 0xFF));
    return QString::fromLatin1((frame + text.toUtf8()).toHex());
}
} // namespace

class ChannelMessageSenderTest : public RadioStoreTest {
protected:
    static inline const QByteArray secret = QByteArray(16, '\x21');
    // In milliseconds. Frames and senderTimestamp carry seconds, so the tests expect clock / 1000,
    // which is 1760000000.
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        RadioStoreTest::SetUp();
        // The lambda reads a member of this fixture, so TearDown has to replace the clock before
        // the fixture goes away.
        TimeUtil::setClockForTesting([this] { return clock; });
        database = openRadioDatabase();
        await(database->upsertChannel(ChannelInfoResponse{1, QStringLiteral("#test"), secret}));
        await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("#other"), QByteArray(16, '\x22')}));
        // The sender is one shared instance, so this pause would carry over into later tests if
        // TearDown did not set it back.
        sender().setBusyPause(std::chrono::milliseconds(30));
        // Comes last, so that frames received during the set-up do not appear in the exact frame
        // lists the tests compare.
        radio.clearReceivedFrames();
    }

    void TearDown() override {
        // A send still running may use the connection, the database and the observer, so it has to
        // end before these are taken down.
        EXPECT_TRUE(runUntil([] { return sender().runningSends() == 0; }));
        sender().setBusyPause({});
        database.reset();
        TimeUtil::setClockForTesting({});
        RadioStoreTest::TearDown();
    }

    static ChannelMessageSender &sender() { return ChannelMessageSender::instance(); }

    // Reads the row anew on each call, so a test sees what a send changed in the database. Only
    // slots 1 and 2 are filled in SetUp, and the result is dereferenced without a check.
    Channel channel(int slot = 1) { return *await(database->getChannel(slot)); }

    ChannelMessageSender::Request request(const QString &text, const Channel &row) {
        // The values are matched by position. A test that needs another database, observer or
        // replaced row changes the returned request before sending it.
        return {row, text, true, true, std::nullopt, database, &observer};
    }

    // Sends and waits until the send has ended, its scope clear included.
    void sendAndSettle(ChannelMessageSender::Request sent) {
        // The request was taken by value, so a caller that passes a copy can send the same one
        // again.
        sender().send(std::move(sent));
        ASSERT_TRUE(runUntil([] { return sender().runningSends() == 0; }));
    }

    QStringList framesHex() const {
        QStringList frames;
        for (const QByteArray &frame : radio.receivedFrames())
            frames.append(QString::fromLatin1(frame.toHex()));
        return frames;
    }

    QList<ChannelMessage> rows() {
        // Ordering by id makes the first element the earliest inserted row.
        return await(database->run(
            [](SqlSession &s) { return selectRows<ChannelMessage>(s, QStringLiteral("ORDER BY \"id\"")); }));
    }

    int64_t clock = now;
    std::shared_ptr<Database> database;
    RecordingSendObserver observer;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};

// The scope command, the text, then (after the pause) the scope clear; an
// unscoped channel sends after a clear where the radio cannot send unscoped.
TEST_F(ChannelMessageSenderTest, FramesGoInOrderForEachScope) {
    struct Case {
        const char *name;
        bool regionScope;
        bool sendUnscoped;
        bool supportsUnscoped;
        QString firstFrame;
    };
    const QList<Case> cases{
        {"no scope", false, false, true, clearScope},
        {"region scope", true, false, true, scoped},
        {"unscoped", false, true, true, unscoped},
        {"unscoped without the radio's support", false, true, false, clearScope},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the stored row: the scope set below travels only in the request, so the next
        // case starts again from the plain channel.
        Channel row = channel();
        row.sendUnscoped = c.sendUnscoped;
        if (c.regionScope) {
            row.regionScopeName = QStringLiteral("#europe");
            // The row keeps the key as hex text, while the frame carries its 16 raw bytes.
            row.regionScopeKey = QString::fromLatin1(regionKey.toHex());
        }
        ChannelMessageSender::Request sent = request(QStringLiteral("hello"), row);
        sent.supportsUnscoped = c.supportsUnscoped;
        radio.clearReceivedFrames();
        sendAndSettle(std::move(sent));
        // The whole list is compared, so an extra, absent or misplaced frame fails the case. The
        // closing clear is expected even when the first frame was already a clear.
        EXPECT_EQ(framesHex(),
                  QStringList({c.firstFrame, textFrame(1, clock / 1000, QStringLiteral("hello")), clearScope}));
    }
}

TEST_F(ChannelMessageSenderTest, TheStoredRowIsTheOwnPlainTextWithoutItsScope) {
    Channel row = channel();
    row.regionScopeName = QStringLiteral("#europe");
    row.regionScopeKey = QString::fromLatin1(regionKey.toHex());
    sendAndSettle(request(QStringLiteral("hi all"), row));
    const QList<ChannelMessage> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].channelSecret, secret);
    EXPECT_EQ(stored[0].from, QString::fromLatin1(radio.state().publicKey.toHex()));
    EXPECT_EQ(stored[0].txtType, 0);
    EXPECT_EQ(stored[0].text_, QStringLiteral("hi all"));
    // The two times differ in unit: senderTimestamp is the 1760000000 seconds sent to the radio,
    // timestamp the local clock in milliseconds.
    EXPECT_EQ(stored[0].senderTimestamp, clock / 1000);
    EXPECT_EQ(stored[0].timestamp, clock);
    EXPECT_EQ(stored[0].repeatsHeardCount, 0);
    // The channel passed in had a region, so empty fields here show that the scope is not copied
    // to the message.
    EXPECT_FALSE(stored[0].regionScopeName.has_value());
    EXPECT_FALSE(stored[0].regionScopeKey.has_value());
    // Read back from the database, this shows that the send also updates the channel's row.
    EXPECT_EQ(channel().lastMessageSentOrReceivedAt, clock);
    EXPECT_EQ(observer.stored, QList<qint64>({stored[0].id}));
    EXPECT_EQ(observer.composerCleared, 1);
    EXPECT_EQ(observer.busyEnded, 1);
}

// Every outcome ends with the scope clear; a failure names itself under
// "Failed to send message!", stores nothing and leaves the composer's text.
TEST_F(ChannelMessageSenderTest, EachOutcomeEndsWithTheScopeClear) {
    struct Case {
        const char *name;
        bool regionScope;
        std::function<void()> script;
        QString failure; // empty: sent
        bool textSent;
    };
    // Error 6 is reported differently by step: "error" when the text is refused, "Illegal Arg"
    // when the region is. A region failure stops the send before the text, so textSent is false
    // there.
    const QList<Case> cases{
        {"refused text", false, [this] { radio.setReplies(3, {FakeRadioFrames::error(6)}); }, QStringLiteral("error"),
         true},
        {"refused region scope", true, [this] { radio.setReplies(54, {FakeRadioFrames::error(6)}); },
         QStringLiteral("Illegal Arg"), false},
        {"unanswered region scope", true,
         [this] {
             // The command is received but never answered, so only the shortened timeout ends the
             // wait.
             radio.ignore(54);
             shortenTimeout(&RequestTimeouts::setFloodScope);
         },
         QStringLiteral("timeout"), false},
        // The text goes all the same: only a region that cannot be set stops it.
        {"refused plain scope clear", false, [this] { radio.setReplies(54, {FakeRadioFrames::error(6)}); }, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted replies and the shortened timeout stay in force until replaced, so each case
        // first restores both and empties the rows, frames, message bars and counts.
        radio.resetHandler(3);
        radio.resetHandler(54);
        connection->setRequestTimeouts(longTimeouts());
        await(database->run([](SqlSession &s) { return deleteRows(s, QStringLiteral("channel_messages")); }));
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        observer.forget();
        Channel row = channel();
        // Only the key is set, without a region name, and that is enough for the send to use the
        // region.
        if (c.regionScope) row.regionScopeKey = QString::fromLatin1(regionKey.toHex());
        c.script();
        sendAndSettle(request(QStringLiteral("hello"), row));
        EXPECT_EQ(radio.receivedFrames(3).size(), c.textSent ? 1 : 0);
        // The next check takes the last element, which needs a list that is not empty. Even a
        // refused or ignored scope command counts as received.
        ASSERT_FALSE(radio.receivedFrames().isEmpty());
        EXPECT_EQ(framesHex().constLast(), clearScope);
        EXPECT_EQ(observer.busyEnded, 1);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(rows().size(), 1);
            EXPECT_EQ(observer.composerCleared, 1);
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            EXPECT_TRUE(rows().isEmpty());
            // Together with the empty table this shows that a failed send leaves the person's text
            // in place to try again.
            EXPECT_EQ(observer.composerCleared, 0);
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to send message!"));
            EXPECT_EQ(presenter.messageBars[0].message, c.failure);
        }
    }
}

TEST_F(ChannelMessageSenderTest, WithoutARadioNothingIsSentOrStored) {
    // With no current connection the send fails before any frame goes out, yet the busy state
    // still ends once, so the screen does not stay locked.
    ConnectionManager::setCurrentConnection(nullptr);
    sendAndSettle(request(QStringLiteral("hello"), channel()));
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(observer.busyEnded, 1);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Device is not connected"));
}

// Without a database the text still goes and the composer empties.
TEST_F(ChannelMessageSenderTest, WithoutADatabaseTheTextIsSentButNotStored) {
    ChannelMessageSender::Request sent = request(QStringLiteral("hello"), channel());
    sent.database = nullptr;
    sendAndSettle(std::move(sent));
    EXPECT_EQ(radio.receivedFrames(3).size(), 1);
    // This reads the fixture's own database, which stays open; only the request was without one.
    // With no row there is no id to report either.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(observer.stored.isEmpty());
    EXPECT_EQ(observer.composerCleared, 1);
}

// A message sent again replaces its old row once the new one is stored; a
// send the radio refuses leaves the old row.
TEST_F(ChannelMessageSenderTest, TheReplacedRowGoesOnlyOnceTheNewOneIsStored) {
    const int64_t old = await(
        database->insertOutgoingChannelMessage(secret, radio.state().publicKey, 1700000000, QStringLiteral("again")));
    ChannelMessageSender::Request sent = request(QStringLiteral("again"), channel());
    sent.replacesId = old;
    radio.setReplies(3, {FakeRadioFrames::error(6)});
    // Passed as a copy, so the same request with the same replacesId goes out again after the
    // radio accepts texts.
    sendAndSettle(sent);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].id, old);

    radio.resetHandler(3);
    sendAndSettle(sent);
    const QList<ChannelMessage> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // A new id and the current time in place of 1700000000 show that a new row was inserted and
    // the old one deleted, not updated.
    EXPECT_NE(stored[0].id, old);
    EXPECT_EQ(stored[0].senderTimestamp, clock / 1000);
}

// The flood scope is the radio's: a send started while another runs (from
// another screen, or after its screen closed) waits until the other has
// cleared its scope, so no text goes under another send's region.
TEST_F(ChannelMessageSenderTest, SendsRunOneAfterAnother) {
    Channel first = channel(1);
    first.regionScopeKey = QString::fromLatin1(regionKey.toHex());
    auto screen = std::make_unique<RecordingSendObserver>();
    ChannelMessageSender::Request firstSend = request(QStringLiteral("first"), first);
    firstSend.observer = screen.get();
    sender().send(std::move(firstSend));
    // The observer is destroyed right after its send was started, as when a screen closes. The
    // send must still run to its end without reporting to it.
    screen.reset();
    sendAndSettle(request(QStringLiteral("second"), channel(2)));
    // The two clears in a row belong to different sends: the first ends the region of "first", the
    // second is the scope command before "second". Without the waiting, the frames of the two
    // sends could mix.
    EXPECT_EQ(framesHex(), QStringList({scoped, textFrame(1, clock / 1000, QStringLiteral("first")), clearScope,
                                        clearScope, textFrame(2, clock / 1000, QStringLiteral("second")), clearScope}));
    EXPECT_EQ(rows().size(), 2);
    // Both rows are stored, but the fixture's observer belongs to the second send only and hears
    // of one.
    EXPECT_EQ(observer.stored.size(), 1);
}
