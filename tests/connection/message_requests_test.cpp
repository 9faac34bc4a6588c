// Direct and channel texts, the waiting-message queue and the remote command
// line against the fake radio.

#include "radio_link_fixture.h"

#include "exceptions/companion_error_exception.h"
#include "exceptions/request_failure.h"
#include "preferences.h"
#include "support/fake_radio_frames.h"
#include "support/log_capture.h"
#include "utils/time_util.h"

#include <QtEndian>

#include <QElapsedTimer>

#include <functional>
#include <variant>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;

namespace {

// Both keys are 32 bytes long and share their last 26, so the nodes differ in the first six bytes
// alone. Those six are what a message carries of its sender, which makes them enough to tell a
// reply of one node from a reply of the other.
const QByteArray kKey = QByteArray::fromHex("a1a2a3a4a5a6") + QByteArray(26, '\x07');
const QByteArray kOtherKey = QByteArray::fromHex("b1b2b3b4b5b6") + QByteArray(26, '\x07');

// Sends go over the real loopback link to the fake radio, while messages from a node are injected
// directly into the connection. A test can therefore place a reply at an exact moment of a running
// command.
class MessageRequestsTest : public RadioLinkTest {
protected:
    void SetUp() override {
        // The base set-up creates `connection` and links it to the radio, so it has to run before
        // a test uses either.
        RadioLinkTest::SetUp();
        // A remote command waits the time-out its sent response suggests: as
        // long as an answered request's, unless a test sets its own.
        radio.state().suggestedTimeoutMs = uint32_t(longTimeouts().radioDefault.count());
    }

    // A direct message from the node with `key` arriving at the connection.
    void receiveFrom(const QByteArray &key, const QString &text) {
        // Calling the receive handler directly skips the socket, so there is no arrival to wait
        // for. Just the first six key bytes go into the frame.
        connection->onFrameReceived(FakeRadioFrames::contactMessage(key.left(6), 1, 1700000000, text));
    }
};

// `channel` picks the operation to call. A null `failure` expects the text on the wire, any other
// value is the exact failure text.
struct TextLengthCase {
    const char *name;
    bool channel;
    QString text;
    const char *failure; // nullptr: sent
};

TEST_F(MessageRequestsTest, TextsAreLimitedInUtf8BytesBeforeAnythingIsSent) {
    // The cases sit on each limit and one step past it. U+00E9 takes two bytes in UTF-8, so 75 of
    // them make 150 bytes and pass, while 76 make 152 and fail although 76 characters would be
    // well inside a limit counted in characters.
    const std::vector<TextLengthCase> cases{
        {"direct, 150 bytes", false, QString(150, QLatin1Char('x')), nullptr},
        {"direct, 75 two-byte characters", false, QString(75, QChar(0x00E9)), nullptr},
        {"direct, 151 bytes", false, QString(151, QLatin1Char('x')), "Message too long. 151/150"},
        {"direct, 76 two-byte characters", false, QString(76, QChar(0x00E9)), "Message too long. 152/150"},
        {"channel, 160 bytes", true, QString(160, QLatin1Char('x')), nullptr},
        {"channel, 161 bytes", true, QString(161, QLatin1Char('x')), "Message too long. 161/160"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Without this the frames of the previous case would spoil the count of one below.
        radio.clearReceivedFrames();
        // The coroutine reads its captures through this closure, so the closure has to outlive the
        // task. Both branches below finish the task within the same loop pass.
        auto send = [&]() -> QCoro::Task<void> {
            if (testCase.channel) {
                co_await connection->sendChannelTextMessage(3, 1700000000, testCase.text);
            } else {
                co_await connection->sendTextMessage(kKey, 1700000000, testCase.text);
            }
        };
        if (testCase.failure) {
            EXPECT_EQ(failureOf(send()), testCase.failure);
            // A look at the received frames alone could pass just because a frame was still on its
            // way. This helper makes a round trip first, so a frame written by mistake would have
            // arrived.
            EXPECT_TRUE(framesReachedRadio().isEmpty());
            EXPECT_EQ(connection->pendingRequestCount(), 0u);
        } else {
            await(send());
            ASSERT_EQ(radio.receivedFrames().size(), 1);
            // The text follows a fixed head. For a direct message that is command, type, attempt,
            // four time bytes and six key bytes, 13 in all; for a channel message it is three
            // single bytes and the time, 7 in all.
            EXPECT_EQ(radio.receivedFrames().first().mid(testCase.channel ? 7 : 13), testCase.text.toUtf8());
        }
    }
}

TEST_F(MessageRequestsTest, SendFramesCarryTheirFields) {
    // Values set here come back in the sent response, so the checks below show that they are read
    // from the answer.
    radio.state().nextAckCode = 0xA1B2C3D4;
    radio.state().suggestedTimeoutMs = 4321;
    const SentResponse sent = await(connection->sendTextMessage(kKey, 0x65530000, QStringLiteral("hi"), 2, 1));
    EXPECT_EQ(sent.expectedAckCrc, 0xA1B2C3D4u);
    EXPECT_EQ(sent.suggestedTimeout, 4321u);
    // Command 02, type 01, attempt 02, the time 0x65530000 with its low byte first, six key bytes,
    // then "hi" without a terminator. The last two arguments of the call are thus attempt and
    // type, in that order.
    EXPECT_EQ(receivedHex().last(), QStringLiteral("02010200005365a1a2a3a4a5a66869"));

    await(connection->sendChannelTextMessage(4, 0x65530000, QStringLiteral("yo")));
    EXPECT_EQ(receivedHex().last(), QStringLiteral("03000400005365796f"));
    EXPECT_EQ(await(connection->syncNextMessage()), std::nullopt);
    EXPECT_EQ(receivedHex().last(), QStringLiteral("0a"));
}

TEST_F(MessageRequestsTest, ErrorAnswersFailTheSends) {
    // The direct send reports the radio's error code in its exception, which is why this half
    // catches the type and reads it. The channel send below gives just the text "error".
    radio.setReplies(2, {FakeRadioFrames::error(3)});
    try {
        await(connection->sendTextMessage(kKey, 1, QStringLiteral("hi")));
        ADD_FAILURE() << "the send succeeded";
    } catch (const CompanionErrorException &error) {
        EXPECT_EQ(error.errorCode, 3);
    }
    radio.setReplies(3, {FakeRadioFrames::error(3)});
    EXPECT_EQ(failureOf(connection->sendChannelTextMessage(0, 1, QStringLiteral("hi"))), "error");
}

TEST_F(MessageRequestsTest, AnUnansweredSendFailsAndFreesTheCommandQueue) {
    // The fixture's time-outs are long on purpose, so the one that ends this send has to be
    // shortened before the request starts.
    shortenTimeout(&RequestTimeouts::radioDefault, 100ms);
    radio.ignore(2);
    EXPECT_EQ(failureOf(connection->sendTextMessage(kKey, 1, QStringLiteral("hi"))), "timeout");
    // This command needs the slot the failed send held. It would not complete if the time-out had
    // left the slot taken.
    await(connection->setDeviceTime(1700000001));
}

// `reply` is the frame the radio gives to the sync command, and `check` inspects what the
// connection made of it. An empty optional stands for a queue with nothing left.
struct WaitingMessageCase {
    const char *name;
    QByteArray reply;
    std::function<void(const std::optional<Connection::WaitingMessage> &)> check;
};

TEST_F(MessageRequestsTest, SyncNextMessageYieldsWhatTheRadioHandsOver) {
    const std::vector<WaitingMessageCase> cases{
        {"nothing left", FakeRadioFrames::noMoreMessages(),
         [](const auto &message) { EXPECT_FALSE(message.has_value()); }},
        {"direct message", FakeRadioFrames::contactMessage(kKey.left(6), 0, 1700000005, QStringLiteral("hello")),
         [](const auto &message) {
             // The optional is tested before it is dereferenced, and the assertion leaves the
             // lambda on a wrong kind, so the `std::get` below cannot meet another alternative.
             ASSERT_TRUE(message && std::holds_alternative<ContactMessageRecvResponse>(*message));
             const auto &direct = std::get<ContactMessageRecvResponse>(*message);
             EXPECT_EQ(direct.pubKeyPrefix, kKey.left(6));
             EXPECT_EQ(direct.text, QStringLiteral("hello"));
             EXPECT_EQ(direct.snr, 6.0);
         }},
        {"channel message", FakeRadioFrames::channelMessage(2, 1700000006, QStringLiteral("Bob: hi")),
         [](const auto &message) {
             ASSERT_TRUE(message && std::holds_alternative<ChannelMessageRecvResponse>(*message));
             EXPECT_EQ(std::get<ChannelMessageRecvResponse>(*message).channelIdx, 2);
         }},
        {"channel data", FakeRadioFrames::channelData(1, 7, QByteArray("\x01\x02", 2)),
         [](const auto &message) {
             ASSERT_TRUE(message && std::holds_alternative<ChannelDataRecvResponse>(*message));
             EXPECT_EQ(std::get<ChannelDataRecvResponse>(*message).dataLen, 2);
         }},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Command 10 is the 0x0a that the frame test above sees on the wire. The reply is set anew
        // for each case.
        radio.setReplies(10, {testCase.reply});
        testCase.check(await(connection->syncNextMessage()));
    }
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

TEST_F(MessageRequestsTest, AnErrorAnswerToSyncNextMessageEndsInTheTimeout) {
    // The error answer does not end this request, so the wait lasts for the whole of its own
    // time-out, which is separate from the radio default.
    shortenTimeout(&RequestTimeouts::syncNextMessage, 100ms);
    radio.setReplies(10, {FakeRadioFrames::error(1)});
    LogCapture log;
    EXPECT_EQ(failureOf(connection->syncNextMessage()), "timeout");
    EXPECT_TRUE(log.contains(QStringLiteral("[Connection] syncNextMessage timeout")));
}

// The remote command line: the command goes out as "NN|command" of the
// command-line type; the reply is the node's message that carries NN.
TEST_F(MessageRequestsTest, CommandsCarryASequencePrefixThatSkips255) {
    // A refusal ends each command at once, with no reply from the node to wait for, yet the
    // sequence number still moves on.
    radio.setReplies(2, {FakeRadioFrames::error(3)});
    QStringList prefixes;
    // The run is long enough to see the number wrap. Command 254 carries fe, command 255 carries
    // 00 instead of ff, and command 256 carries 01 again, so the numbers repeat after 255
    // commands.
    for (int command = 1; command <= 256; ++command) {
        try {
            await(connection->runCliCommand(kKey, QStringLiteral("ver")));
        } catch (const CompanionErrorException &) {
        }
        const QByteArray frame = radio.receivedFrames(2).last();
        ASSERT_EQ(frame.at(1), 1); // command-line text type
        ASSERT_EQ(frame.at(2), 0); // first attempt
        if (command == 1 || command == 254 || command == 255 || command == 256)
            prefixes << QString::fromUtf8(frame.mid(13));
    }
    EXPECT_EQ(prefixes, QStringList({QStringLiteral("01|ver"), QStringLiteral("fe|ver"), QStringLiteral("00|ver"),
                                     QStringLiteral("01|ver")}));
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

// `reply` starts at the bar, because the two digits before it are known only once the command has
// gone out.
struct CliReplyCase {
    const char *name;
    QString reply;
    QString expected;
};

TEST_F(MessageRequestsTest, TheReplyLosesItsPrefixAndTheFirstPrompt) {
    // The prompt is the pair "> ", and its first occurrence is removed wherever it stands: "OK >
    // 5" becomes "OK 5", not just a text that begins with the prompt.
    const std::vector<CliReplyCase> cases{
        {"prompt first", QStringLiteral("|> OK"), QStringLiteral("OK")},
        {"prompt inside", QStringLiteral("|OK > 5"), QStringLiteral("OK 5")},
        {"no prompt", QStringLiteral("|name=Hill"), QStringLiteral("name=Hill")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QString reply;
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            reply = co_await connection->runCliCommand(kKey, QStringLiteral("get name"));
            done = true;
        };
        // The task is started but not awaited here, since the reply has to be injected while the
        // command waits for it. `reply`, `done` and `run` are used by the coroutine and stay in
        // scope until it ends.
        auto task = run();
        ASSERT_TRUE(testing_support::runUntil([&] { return !radio.receivedFrames(2).isEmpty(); }));
        // The number grows with each command, so it is read from the frame, where the text starts
        // at byte 13, and not written into the table.
        const QString prefix = QString::fromUtf8(radio.receivedFrames(2).last().mid(13, 2));
        receiveFrom(kKey, prefix + testCase.reply);
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
        EXPECT_EQ(reply, testCase.expected);
        // The wait at the top of the loop looks for any text frame. An old one would satisfy it
        // and give the next case an outdated prefix.
        radio.clearReceivedFrames();
    }
}

TEST_F(MessageRequestsTest, RepliesOfOtherNodesAndOtherCommandsAreSkipped) {
    LogCapture log;
    QString reply;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        reply = co_await connection->runCliCommand(kKey, QStringLiteral("ver"));
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(testing_support::runUntil([&] { return !radio.receivedFrames(2).isEmpty(); }));
    // This is the first command of the connection, so its number is 01. The first message has the
    // right number from the wrong node, the second the right node with the wrong number; a reply
    // must match in both.
    receiveFrom(kOtherKey, QStringLiteral("01|wrong node"));
    receiveFrom(kKey, QStringLiteral("02|another command"));
    const QString skipped =
        QStringLiteral("[Connection] commandResponseListener message is not for this command request, ignoring...");
    ASSERT_TRUE(testing_support::runUntil([&] { return log.count(skipped) == 2; }));
    // A reply taken by mistake would have ended the command by now.
    processEvents();
    EXPECT_FALSE(done);
    receiveFrom(kKey, QStringLiteral("01|v1.2"));
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    EXPECT_EQ(reply, QStringLiteral("v1.2"));
}

TEST_F(MessageRequestsTest, ACommandTimesOutAfterTheSuggestedAndTheExtraTime) {
    // The radio suggests 150 ms and the call adds 100 ms, so the command may not give up before
    // 250 ms. There is no upper bound, as a loaded machine can be late.
    radio.state().suggestedTimeoutMs = 150;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf(connection->runCliCommand(kKey, QStringLiteral("ver"), 100)), "timeout");
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
    // A command that gave up must also take its message listener away, or it would go on looking
    // at later messages.
    EXPECT_EQ(connection->listenerCount(Constants::responseCodes.contactMsgRecv), 0u);
}

// A remote command is stamped with the computer's clock, or with the radio's
// clock (read first) when the preference asks for it.
TEST_F(MessageRequestsTest, ACommandCarriesTheClockThePreferenceChooses) {
    // The test clock counts milliseconds. The extra 999 shows that the stamp is cut to whole
    // seconds: rounding would give 1800000001.
    TimeUtil::setClockForTesting([] { return int64_t(1800000000) * 1000 + 999; });
    radio.state().time = 1650000000;
    const struct {
        bool radioClock;
        uint32_t stamp;
    } cases[] = {{false, 1800000000}, {true, 1650000000}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.radioClock);
        await(Preferences::shouldUseCompanionTimestampForCliCommands().set(testCase.radioClock));
        radio.clearReceivedFrames();
        radio.setReplies(2, {FakeRadioFrames::error(3)});
        EXPECT_THROW(await(connection->runCliCommand(kKey, QStringLiteral("clock"))), CompanionErrorException);
        ASSERT_EQ(radio.receivedFrames(2).size(), 1);
        const QByteArray frame = radio.receivedFrames(2).first();
        // The stamp is the four bytes after command, type and attempt, low byte first. Command 5
        // on the next line is the read of the radio's clock, which goes out just when the
        // preference asks for it.
        EXPECT_EQ(qFromLittleEndian<uint32_t>(frame.constData() + 3), testCase.stamp);
        EXPECT_EQ(radio.receivedFrames(5).size(), testCase.radioClock ? 1 : 0);
    }

    // A radio that cannot tell its time fails the command before it is sent.
    radio.clearReceivedFrames();
    // The last case of the table left the preference on, so this command still reads the radio's
    // clock first and fails there.
    radio.setReplies(5, {FakeRadioFrames::error(1)});
    EXPECT_ANY_THROW(await(connection->runCliCommand(kKey, QStringLiteral("clock"))));
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
    EXPECT_EQ(connection->listenerCount(Constants::responseCodes.contactMsgRecv), 0u);

    await(Preferences::shouldUseCompanionTimestampForCliCommands().set(false));
    // The test clock is static state, not part of the fixture, so it is handed back for tests that
    // run later in the same process.
    TimeUtil::setClockForTesting({});
}

// The sequence prefix counts towards the limit of a direct text, which leaves 147 bytes for the
// command itself.
TEST_F(MessageRequestsTest, ACommandTooLongFailsBeforeAnythingIsSent) {
    // "NN|" + 148 bytes is 151.
    EXPECT_EQ(failureOf(connection->runCliCommand(kKey, QString(148, QLatin1Char('c')))), "Message too long. 151/150");
    EXPECT_TRUE(framesReachedRadio().isEmpty());
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
    EXPECT_EQ(connection->listenerCount(Constants::responseCodes.contactMsgRecv), 0u);
}

} // namespace
