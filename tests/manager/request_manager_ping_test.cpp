// Ping, trace and telemetry of one contact against the fake radio, a real
// database, the recording presenter and the recording screen stack.
#include "exceptions/companion_error_exception.h"
#include "navigation/navigator.h"
#include "navigation/trace_path_screen.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "screens/tools/trace_path_screen_state.h"
#include "support/screen_registration.h"
#include "user_operations_fixture.h"
#include "utils/time_util.h"

#include <functional>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;
using Kind = DialogPresenter::MessageBarKind;

namespace {
constexpr int kTrace = 36;
constexpr int kTelemetry = 39;

// Pads the prefix to a 32-byte key, so it must not be longer than that. Different fill bytes make
// distinct keys that share a prefix: "c0" with fill 2 and "c0" with fill 3 are two contacts.
QByteArray keyStartingWith(const QByteArray &prefix, char fill) {
    return prefix + QByteArray(32 - prefix.size(), fill);
}

FakeRadioContact node(const QByteArray &key, int type, const QString &name) {
    FakeRadioContact contact;
    contact.publicKey = key;
    contact.type = type;
    contact.name = name;
    return contact;
}

// Stores one repeater whose key starts with c0ff. Its hash is c0 at one byte per hop and c0ff at
// two, which lets the tests see which size was used.
class PingTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        repeater = node(keyStartingWith(QByteArray::fromHex("c0ff"), '\x01'), 2, QStringLiteral("Hill Top"));
        addKnownContact(repeater);
    }
    void TearDown() override {
        // The test clock may be a lambda that refers to a local variable of the finished test, so
        // it has to go before anything else reads the time.
        TimeUtil::setClockForTesting({});
        UserOperationsTest::TearDown();
    }

    // The radio relays each trace and the node answers with these SNR bytes,
    // over the traced path (or, with `echoPath` false, over none).
    // `beforeAnswer` runs when the radio has the request, before it answers.
    void answerTraces(QByteArray pathSnrs, int lastSnr, bool echoPath = true, std::function<void()> beforeAnswer = {}) {
        // The handler runs long after this method has returned, so it keeps copies of its
        // arguments. What beforeAnswer itself refers to must live until the ping is over.
        radio.setHandler(kTrace, [this, pathSnrs, lastSnr, echoPath, beforeAnswer](const QByteArray &frame) {
            if (beforeAnswer) beforeAnswer();
            // The request holds its tag in bytes 1 to 4, the hash size in byte 9 and the path from
            // byte 10 on. The reply repeats the tag, which ties it to this request.
            BufferReader reader(frame.mid(1, 4));
            const uint32_t tag = reader.readUInt32LE();
            QByteArray reply =
                FakeRadioFrames::traceData(tag, echoPath ? frame.mid(10) : QByteArray(), pathSnrs, lastSnr);
            reply[3] = frame.at(9); // the hash size of the request
            // The radio first confirms that it sent the request and then delivers the answer, so
            // the two frames go out in that order.
            radio.send(FakeRadioFrames::sent(0, 0, 1000));
            radio.send(reply);
        });
    }

    // Reads the contact from the database again at each call, so a rename or a new position made
    // just before is included. The contact must be stored, since the result is dereferenced
    // unchecked.
    Contact row(const FakeRadioContact &contact) { return *stored(contact.publicKey); }

    FakeRadioContact repeater;
};
} // namespace

TEST_F(PingTest, APingShowsTheRoundTripAndTheSignalBothWays) {
    // The round trip is the time the radio took to answer, however often the
    // program read the clock meanwhile (every log line reads it).
    int64_t now = 1000;
    // This clock stands still except where the test moves it, so the duration shown does not
    // depend on how fast the test runs.
    TimeUtil::setClockForTesting([&now] { return now; });
    // SNR values are in quarter decibels: 22 is 5.5 dB there and -3 is -0.75 dB back. The clock
    // moves by 21 ms just when the radio has the request, which gives the expected duration.
    answerTraces(QByteArray(1, char(22)), -3, true, [&now] { now += 21; });
    // Two bytes per hop go into the request as size code 1, and the key prefix, both in the path
    // and in the message, grows from c0 to c0ff.
    await(Preferences::lastSelectedPingPathSegmentSize().set(2));
    // The rename comes before the row is read, so the message must name the contact "Ridge" and
    // not "Hill Top".
    await(RequestManager::renameContact(repeater.publicKey, QStringLiteral("Ridge")));

    await(RequestManager::pingContact(row(repeater)));

    ASSERT_EQ(sent(kTrace).size(), 1);
    const QByteArray trace = sent(kTrace).first();
    EXPECT_EQ(trace.at(9), 1) << "2-byte hop hashes";
    EXPECT_EQ(trace.mid(10), QByteArray::fromHex("c0ff"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    const auto &bar = presenter.messageBars[0];
    EXPECT_EQ(bar.kind, Kind::Success);
    EXPECT_EQ(bar.title, QStringLiteral("Ping Success"));
    EXPECT_EQ(bar.duration, 10000ms);
    EXPECT_EQ(bar.message, QStringLiteral("To: <c0ff> Ridge\nDuration: 21ms\nSNR there: 5.5dB\nSNR back: -0.75dB"));
    // No other known repeater shares the prefix, so there is nothing to ask about.
    EXPECT_TRUE(presenter.confirmations.empty());
}

TEST_F(PingTest, WholeSignalValuesKeepADigitAfterThePoint) {
    // 24 quarters are exactly 6, which must be shown as "6.0"; 21 quarters are 5.25, which keeps
    // both digits.
    answerTraces(QByteArray(1, char(24)), 21);
    await(RequestManager::pingContact(row(repeater)));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_TRUE(presenter.messageBars[0].message.endsWith(QStringLiteral("SNR there: 6.0dB\nSNR back: 5.25dB")));
}

// The segment size is left at its default, so one byte is compared: c0. The repeater of the
// fixture and the two nodes added first make three matches, counting types 2 and 3.
TEST_F(PingTest, APrefixSharedByThreeKnownRepeatersAsksFirstAndDecliningSendsNothing) {
    addKnownContact(node(keyStartingWith(QByteArray::fromHex("c0"), '\x02'), 3, QStringLiteral("Room")));
    addKnownContact(node(keyStartingWith(QByteArray::fromHex("c0"), '\x03'), 2, QStringLiteral("Other")));
    // Neither a chat user nor another prefix counts.
    addKnownContact(node(keyStartingWith(QByteArray::fromHex("c0"), '\x04'), 1, QStringLiteral("Chat")));
    addKnownContact(node(keyStartingWith(QByteArray::fromHex("c1"), '\x05'), 2, QStringLiteral("Far")));
    answerTraces(QByteArray(1, char(22)), -3);

    // Declining must stop the ping before a frame reaches the radio, and without a message, as the
    // user chose it.
    presenter.confirmAnswers = {false};
    await(RequestManager::pingContact(row(repeater)));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Ping Warning"));
    EXPECT_EQ(presenter.confirmations[0].message,
              QStringLiteral("You know 3 repeaters or room servers with prefix <c0>. Unfortunately we won't know "
                             "which of them replies to this ping request."));
    EXPECT_TRUE(sent(kTrace).isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());

    presenter.confirmAnswers = {true};
    await(RequestManager::pingContact(row(repeater)));
    EXPECT_EQ(sent(kTrace).size(), 1);
}

TEST_F(PingTest, TheRoomServerHintIsShownOnceWhateverTheAnswer) {
    // Nothing else known starts with d0, so the prefix warning stays away and the one confirmation
    // here is the hint about repeat mode.
    const FakeRadioContact room = node(keyStartingWith(QByteArray::fromHex("d0"), '\x01'), 3, QStringLiteral("Room"));
    addKnownContact(room);
    answerTraces(QByteArray(1, char(8)), 8);
    presenter.confirmAnswers = {false};

    await(RequestManager::pingContact(row(room)));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Ping Room Server"));
    EXPECT_EQ(presenter.confirmations[0].message,
              QStringLiteral("Room servers must have repeat mode enabled to be able to ping them."));
    // The hint is marked as seen even though the user declined, so the next ping goes straight to
    // the radio.
    EXPECT_TRUE(await(Preferences::hasSeenPingRoomServerRequiresRepeatOn().get()));
    EXPECT_TRUE(sent(kTrace).isEmpty());

    await(RequestManager::pingContact(row(room)));
    // Still the one confirmation from before: the second ping asked nothing and sent its trace.
    EXPECT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(sent(kTrace).size(), 1);
}

TEST_F(PingTest, FailuresAreShownWithTheContactAndTheReason) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString error;
    };
    // The order matters. The case without a radio resets the connection and must come last,
    // because a case after it would fail for that reason instead of its own. The second case
    // replaces the reply set by the first.
    const std::vector<Case> cases{
        {"radio error", [this] { radio.setReplies(kTrace, {FakeRadioFrames::error(3)}); }, QStringLiteral("error")},
        // A reply that carries no SNR measured nothing.
        {"no SNR", [this] { answerTraces(QByteArray(), 4, false); }, QStringLiteral("The trace reply holds no SNR")},
        {"no radio", [] { ConnectionManager::resetForTesting(); }, QStringLiteral("Device is not connected")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case expects exactly one message, so the one from the case before has to go.
        presenter.messageBars.clear();
        testCase.arrange();
        await(RequestManager::pingContact(row(repeater)));
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
        EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Ping Failed"));
        EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("To: <c0> Hill Top\nError: ") + testCase.error);
    }
}

class TraceTest : public PingTest {
protected:
    // Changes a copy of the stored row and saves nothing. The key starts with ccdd, so the traced
    // contact shows up as cc or ccdd depending on the hash size.
    Contact withPath(int type, int outPathLen, const QByteArray &path) {
        Contact contact = row(repeater);
        contact.type = type;
        contact.publicKey = keyStartingWith(QByteArray::fromHex("ccdd"), '\x01');
        contact.outPathLen = outPathLen;
        // The path is padded to 64 bytes with zeros, so the number of hops has to come from
        // outPathLen; going by the size of the array would trace hops that do not exist.
        contact.outPath = path.leftJustified(64, '\0');
        return contact;
    }
};

// The trace runs along the path, through the contact and back in reverse: aa,bb becomes
// aa,bb,cc,bb,aa. The hash size comes from the path length, so 0x42 gives ccdd in the middle where
// 2 gives cc.
TEST_F(TraceTest, ARepeatersPathIsTracedThereAndBack) {
    struct Case {
        const char *name;
        int outPathLen;
        QByteArray path;
        QString entries;
    };
    const std::vector<Case> cases{
        {"two 1-byte hops", 2, QByteArray::fromHex("aabb"), QStringLiteral("aa,bb,cc,bb,aa")},
        {"two 2-byte hops", 0x42, QByteArray::fromHex("11223344"), QStringLiteral("1122,3344,ccdd,3344,1122")},
        {"direct", 0, QByteArray(), QStringLiteral("cc")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        view->pushed.clear();
        Contact contact = withPath(2, testCase.outPathLen, testCase.path);
        contact.customName = QStringLiteral("Ridge");
        await(RequestManager::traceContact(contact));
        ASSERT_EQ(view->pushed.size(), 1u);
        EXPECT_EQ(view->pushed[0].name, QStringLiteral("TracePathScreen"));
        const TracePathScreenState *trace = view->top<TracePathScreenState>();
        ASSERT_TRUE(trace);
        // The screen loads asynchronously, so its texts are read only after it reports that it is
        // loaded.
        ASSERT_TRUE(runUntil([&] { return trace->isLoaded(); }));
        EXPECT_EQ(trace->subtitle(), QStringLiteral("Ridge"));
        EXPECT_EQ(trace->pathText(), testCase.entries);
        // Closes the screen so that the next case finds its own on top of the stack.
        view->closeTop();
    }
    EXPECT_TRUE(presenter.messageBars.empty());
}

// Type 1 is refused as an error, while a repeater with path length 0xFF merely has no path yet and
// gets an information message. Neither may open a screen.
TEST_F(TraceTest, OnlyRepeatersWithAKnownPathAreTraced) {
    await(RequestManager::traceContact(withPath(1, 2, QByteArray::fromHex("aabb"))));
    await(RequestManager::traceContact(withPath(2, 0xFF, QByteArray())));
    EXPECT_TRUE(view->pushed.empty());
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Error"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Unsupported contact type: 1"));
    EXPECT_EQ(presenter.messageBars[1].kind, Kind::Info);
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("No Path Info"));
}

class TelemetryTest : public PingTest {
protected:
    void answerTelemetry(const QByteArray &lpp) {
        // Six bytes of the request, from offset 4, are copied into the answer, so the answer names
        // the same contact that was asked.
        radio.setHandler(kTelemetry, [this, lpp](const QByteArray &frame) {
            radio.send(FakeRadioFrames::sent(0, 0, 1000));
            radio.send(FakeRadioFrames::telemetryResponse(frame.mid(4, 6), lpp));
        });
    }
};

TEST_F(TelemetryTest, AReportedPositionIsTakenOverAndTheReadingsAreStored) {
    // Channel 1 GPS at 51.5, -0.1275, and a temperature of 21.5 on channel 2.
    const QByteArray lpp = QByteArray::fromHex("018807dbb8fffb05000000"
                                               "026700d7");
    // Positions arrive in ten-thousandths of a degree and are stored in millionths: 07dbb8 is
    // 515000, which becomes 51500000, and fffb05 is -1275, which becomes -127500.
    answerTelemetry(lpp);

    const CayenneLppTelemetry telemetry = await(RequestManager::fetchContactTelemetry(repeater.publicKey));
    ASSERT_EQ(telemetry.values.size(), 2u);
    // The readings are stored as the raw bytes received, not in decoded form.
    EXPECT_EQ(await(database->getContactTelemetry(repeater.publicKey))->lppSensorData, lpp);
    // Taking over the position costs exactly one frame 9 to the radio.
    ASSERT_EQ(sent(9).size(), 1);
    EXPECT_EQ(row(repeater).advLat, 51500000);
    EXPECT_EQ(row(repeater).advLon, -127500);
}

TEST_F(TelemetryTest, APositionAtLatitudeZeroLeavesTheContactWhereItWas) {
    // Latitude 0 with longitude -0.1275. The reading is still returned to the caller as GPS of
    // channel 1, but it must not move the contact.
    answerTelemetry(QByteArray::fromHex("0188000000fffb05000000"));
    const Contact before = row(repeater);
    const CayenneLppTelemetry telemetry = await(RequestManager::fetchContactTelemetry(repeater.publicKey));
    ASSERT_TRUE(telemetry.getGps(1));
    EXPECT_TRUE(sent(9).isEmpty());
    EXPECT_EQ(row(repeater), before);
}

TEST_F(TelemetryTest, AFailedPositionUpdateIsIgnoredButAFailedRequestIsNot) {
    answerTelemetry(QByteArray::fromHex("018807dbb8fffb05000000"));
    // Only the follow-up frame 9 fails here. The telemetry itself has arrived, so the caller must
    // still get it.
    radio.setReplies(9, {FakeRadioFrames::error(6)});
    EXPECT_NO_THROW(await(RequestManager::fetchContactTelemetry(repeater.publicKey)));

    // Replaces the working telemetry answer with an error. Now there is nothing to return, so the
    // failure has to reach the caller.
    radio.setReplies(kTelemetry, {FakeRadioFrames::error(2)});
    EXPECT_ANY_THROW(await(RequestManager::fetchContactTelemetry(repeater.publicKey)));
}
