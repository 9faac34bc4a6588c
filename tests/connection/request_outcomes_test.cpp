// What the request operations complete with: the decoded record, the
// failure value of an error response, and "timeout" after their own time-out.

#include "radio_link_fixture.h"

#include "database/rows/contact.h"
#include "exceptions/companion_error_exception.h"
#include "exceptions/request_failure.h"
#include "support/fake_radio_frames.h"
#include "support/log_capture.h"
#include "utils/hex_util.h"

#include <QElapsedTimer>

#include <functional>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;

namespace {

// Both parameter tables below pass this 32-byte key wherever an operation names a contact. No fake
// contact is stored under it, since those cases end in an error reply or in silence.
const QByteArray kOutcomeKey(32, '\x42');

// Runs against the fake radio's ordinary answers. Only the firmware version is set here; the 9,
// 350 and 8 expected below are the fake's own starting values, so changing those defaults breaks
// this test.
TEST_F(RadioLinkTest, DeviceQueriesCompleteWithTheDecodedRecords) {
    radio.state().firmwareVersion = QStringLiteral("v1.9.2");
    const DeviceInfoResponse info = await(connection->getDeviceInfo());
    EXPECT_EQ(info.firmwareProtocolVersion, 9);
    EXPECT_EQ(info.maxContacts, 350);
    EXPECT_EQ(info.maxChannels, 8);
    EXPECT_EQ(info.firmwareVersion, QStringLiteral("v1.9.2"));

    const SelfInfoResponse self = await(connection->getSelfInfo());
    EXPECT_EQ(self.publicKey, radio.state().publicKey);
    EXPECT_EQ(self.name, QStringLiteral("Fake Radio"));

    // The clock must be read before it is set: the fake starts at 1700000000 and the next call
    // moves it to 1700000123.
    EXPECT_EQ(await(connection->getDeviceTime()).time, 1700000000u);
    await(connection->setDeviceTime(1700000123));
    // Looks at the radio's own state instead of asking again, which shows that the value itself
    // arrived and not just that the command was acknowledged.
    EXPECT_EQ(radio.state().time, 1700000123u);

    const BatteryAndStorageResponse battery = await(connection->getBatteryAndStorage());
    EXPECT_EQ(battery.batteryMilliVolts, 4100);
    EXPECT_EQ(battery.storageTotal, 1024u);
}

// Which failure value each operation gives for an error response (code 6).
struct ErrorCase {
    // Ends up as the suffix of the test's name, so it must be unique within the table and hold
    // only characters GoogleTest accepts there.
    const char *name;
    // The command whose reply is scripted. It need not be unique: addOrUpdateContact and
    // setContactName both send 9, setChannel and deleteChannel both send 32.
    int commandCode;
    // Takes the connection as an argument because the table is built without a fixture. Operations
    // that return a record are wrapped in ignoreResult, so that one task type fits every row.
    std::function<QCoro::Task<void>(Connection &)> call;
    // The text "error", or the exception's own text.
    const char *failure;
};

class ErrorResponses : public RadioLinkTest, public ::testing::WithParamInterface<ErrorCase> {};

// Scripts error 6 as the only answer to the operation's command, runs the operation and compares
// the text it fails with. The count afterwards shows that a refused request is also taken off the
// pending list, not just reported.
TEST_P(ErrorResponses, FailWithTheValueOfTheOperation) {
    const ErrorCase &c = GetParam();
    radio.setReplies(c.commandCode, {FakeRadioFrames::error(6)});
    EXPECT_EQ(failureOf(c.call(*connection)), c.failure);
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

// Operations with this value fail with the same word whatever code the radio sent: reboot gives it
// for code 4 further down just as it does for code 6 here.
const char *kText = "error";
// Here the text depends on the radio's code: 6 reads "Illegal Arg", while 4 reads "Bad State", as
// the factoryReset check further down shows. It therefore has to match the code scripted in
// ErrorResponses.
const char *kException = "Illegal Arg";

// A new operation needs a row with its command code and its kind of failure. For sign, which takes
// several commands, the row refuses the first one, 33, so the failure comes before any data chunk
// is sent.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, ErrorResponses,
    ::testing::Values(
        ErrorCase{"getDeviceInfo", 22, [](Connection &c) { return ignoreResult(c.getDeviceInfo()); }, kText},
        ErrorCase{"getDeviceTime", 5, [](Connection &c) { return ignoreResult(c.getDeviceTime()); }, kText},
        ErrorCase{"setDeviceTime", 6, [](Connection &c) { return c.setDeviceTime(1); }, kText},
        ErrorCase{"getBatteryAndStorage", 20, [](Connection &c) { return ignoreResult(c.getBatteryAndStorage()); },
                  kText},
        ErrorCase{"reboot", 19, [](Connection &c) { return c.reboot(); }, kText},
        ErrorCase{"getStats", 56, [](Connection &c) { return ignoreResult(c.getStatsRadio()); }, kException},
        ErrorCase{"factoryReset", 51, [](Connection &c) { return c.factoryReset(); }, kException},
        ErrorCase{"getContact", 30, [](Connection &c) { return ignoreResult(c.getContact(kOutcomeKey)); }, kException},
        ErrorCase{"addOrUpdateContact", 9,
                  [](Connection &c) {
                      return c.addOrUpdateContact(kOutcomeKey, 1, 0, 0xFF, QByteArray(64, '\0'), QStringLiteral("x"), 0,
                                                  0, 0);
                  },
                  kException},
        ErrorCase{"setContactName", 9,
                  [](Connection &c) {
                      // setContactName takes a whole contact and sends it with command 9, so the
                      // record gets a full 32-byte key and a 64-byte path; the other fields keep
                      // their defaults.
                      ContactResponse contact;
                      contact.publicKey = kOutcomeKey;
                      contact.outPath = QByteArray(64, '\0');
                      return c.setContactName(contact, QStringLiteral("x"));
                  },
                  kException},
        ErrorCase{"removeContact", 15, [](Connection &c) { return c.removeContact(kOutcomeKey); }, kText},
        ErrorCase{"resetPath", 13, [](Connection &c) { return c.resetPath(kOutcomeKey); }, kText},
        ErrorCase{"shareContact", 16, [](Connection &c) { return c.shareContact(kOutcomeKey); }, kException},
        ErrorCase{"exportContact", 17, [](Connection &c) { return ignoreResult(c.exportContact(kOutcomeKey)); },
                  kException},
        ErrorCase{"importContact", 18, [](Connection &c) { return c.importContact(QByteArray(3, '\x01')); }, kText},
        ErrorCase{"getAdvertPath", 42, [](Connection &c) { return ignoreResult(c.getAdvertPath(kOutcomeKey)); },
                  kException},
        ErrorCase{"getChannel", 31, [](Connection &c) { return ignoreResult(c.getChannel(0)); }, kException},
        ErrorCase{"setChannel", 32, [](Connection &c) { return c.setChannel(0, {}, QByteArray(16, '\0')); }, kText},
        ErrorCase{"deleteChannel", 32, [](Connection &c) { return c.deleteChannel(0); }, kText},
        ErrorCase{"setRadioParams", 11, [](Connection &c) { return c.setRadioParams(869.525, 250, 11, 5); },
                  kException},
        ErrorCase{"setTxPower", 12, [](Connection &c) { return c.setTxPower(40); }, kException},
        ErrorCase{"setAdvertName", 8, [](Connection &c) { return c.setAdvertName(QStringLiteral("x")); }, kText},
        ErrorCase{"setAdvertLatLon", 14, [](Connection &c) { return c.setAdvertLatLon(1, 2); }, kException},
        ErrorCase{"setDevicePin", 37, [](Connection &c) { return c.setDevicePin(12); }, kException},
        ErrorCase{"sendAdvert", 7, [](Connection &c) { return c.sendFloodAdvert(); }, kText},
        ErrorCase{"exportPrivateKey", 23, [](Connection &c) { return ignoreResult(c.exportPrivateKey()); }, kText},
        ErrorCase{"importPrivateKey", 24, [](Connection &c) { return c.importPrivateKey(QByteArray(64, '\0')); },
                  kText},
        ErrorCase{"sign", 33, [](Connection &c) { return ignoreResult(c.sign(QByteArray(10, '\0'))); }, kText},
        ErrorCase{"setFloodScope", 54, [](Connection &c) { return c.setFloodScope(QByteArray(16, '\0')); }, kException},
        ErrorCase{"getDefaultFloodScope", 64, [](Connection &c) { return ignoreResult(c.getDefaultFloodScope()); },
                  kException},
        ErrorCase{"getAutoAddConfig", 59, [](Connection &c) { return ignoreResult(c.getAutoAddConfig()); }, kException},
        ErrorCase{"setAutoAddConfig", 58, [](Connection &c) { return c.setAutoAddConfig(true, 0, 0, 0, 0, 0); },
                  kException},
        ErrorCase{"setPathHashMode", 61, [](Connection &c) { return c.setPathHashMode(1); }, kException},
        ErrorCase{"getCustomVars", 40, [](Connection &c) { return ignoreResult(c.getCustomVars()); }, kException},
        ErrorCase{"setCustomVar", 41, [](Connection &c) { return c.setCustomVar(QStringLiteral("gps"), {}); },
                  kException},
        ErrorCase{"getAllowedRepeatFreq", 60, [](Connection &c) { return ignoreResult(c.getAllowedRepeatFreq()); },
                  kException},
        ErrorCase{"playRtttl", 99, [](Connection &c) { return c.playRtttl(); }, kException},
        ErrorCase{"runLocalCliCommand", 66,
                  [](Connection &c) { return ignoreResult(c.runLocalCliCommand(QStringLiteral("ver"))); }, kException}),
    [](const auto &info) { return std::string(info.param.name); });

// Complements the table above, which compares texts only: callers can also catch the exception by
// type and read the number the radio sent.
TEST_F(RadioLinkTest, ErrorResponseKeepsTheRadiosErrorCode) {
    radio.setReplies(56, {FakeRadioFrames::error(1)});
    // Uses a try block because failureOf hands back just the text, and the code would be lost. An
    // exception of another type is not caught here and fails the test through GoogleTest.
    try {
        await(connection->getStatsRadio());
        FAIL() << "no failure";
    } catch (const CompanionErrorException &error) {
        EXPECT_EQ(error.errorCode, 1);
    }
}

// Each operation with a time-out of its own fails with "timeout" when that
// time-out passes in silence; all others then still have long to go.
struct TimeoutCase {
    const char *name;
    // A pointer to member, so that one test body can use the same field three times: to check its
    // default, to shorten it and to look up its long value.
    RequestTimeouts::Duration RequestTimeouts::*timeout;
    // The value a default-constructed RequestTimeouts must hold. It is compared, never waited for.
    std::chrono::milliseconds specified;
    std::function<QCoro::Task<void>(Connection &)> call;
    // The one log line expected to contain " timeout", or nullptr when the operation times out
    // without logging one.
    const char *log;
};

class Timeouts : public RadioLinkTest, public ::testing::WithParamInterface<TimeoutCase> {};

// Shortens just the field named by the case and silences the radio. Were the operation tied to
// another field, it would sit out that field's long time-out instead of the 80 ms.
TEST_P(Timeouts, FailWithTimeoutAfterTheirOwnTimeOut) {
    const TimeoutCase &c = GetParam();
    // Reads a fresh RequestTimeouts and not the connection's, whose values are set for testing.
    // For getDeviceInfo this checks the 5 s, although the case itself then waits on 80 ms.
    EXPECT_EQ(RequestTimeouts{}.*(c.timeout), c.specified);
    shortenTimeout(c.timeout, 80ms);
    radio.setSilent(true);
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf(c.call(*connection)), "timeout");
    // The bound is the long value of the same field, which leaves a slow machine plenty of room
    // above 80 ms and still catches a call that ignored the shortened value.
    EXPECT_LT(clock.elapsed(), (longTimeouts().*(c.timeout)).count());
    // Compares the whole filtered list, so a second time-out line fails the test as much as a
    // missing one. With a null log the list must be empty.
    EXPECT_EQ(logs.lines().filter(QStringLiteral(" timeout")),
              c.log ? QStringList{QString::fromLatin1(c.log)} : QStringList{});
}

// Rows may share a field. clearFloodScope uses setFloodScope's time-out and also logs under that
// name, whereas setUnscopedFloodScope uses the same time-out but logs its own name. The
// getContacts line ends in length=0 because no contact came before the silence.
INSTANTIATE_TEST_SUITE_P(
    OwnTimeOuts, Timeouts,
    ::testing::Values(
        TimeoutCase{"getDeviceInfo", &RequestTimeouts::getDeviceInfo, 5s,
                    [](Connection &c) { return ignoreResult(c.getDeviceInfo()); },
                    "[Connection] getDeviceInfo timeout"},
        TimeoutCase{"setDeviceTime", &RequestTimeouts::setDeviceTime, 5s,
                    [](Connection &c) { return c.setDeviceTime(1); }, "[Connection] setDeviceTime timeout"},
        TimeoutCase{"getBatteryAndStorage", &RequestTimeouts::getBatteryAndStorage, 5s,
                    [](Connection &c) { return ignoreResult(c.getBatteryAndStorage()); },
                    "[Connection] getBatteryAndStorage timeout"},
        TimeoutCase{"getContact", &RequestTimeouts::getContact, 5s,
                    [](Connection &c) { return ignoreResult(c.getContact(kOutcomeKey)); },
                    "[Connection] getContact timeout"},
        TimeoutCase{"getContacts", &RequestTimeouts::getContacts, 5s,
                    [](Connection &c) { return ignoreResult(c.getContacts()); },
                    "[Connection] getContacts: timeout length=0"},
        TimeoutCase{"getChannel", &RequestTimeouts::getChannel, 3s,
                    [](Connection &c) { return ignoreResult(c.getChannel(0)); }, nullptr},
        TimeoutCase{"setFloodScope", &RequestTimeouts::setFloodScope, 5s,
                    [](Connection &c) { return c.setFloodScope(QByteArray(16, '\0')); },
                    "[Connection] setFloodScope timeout"},
        TimeoutCase{"clearFloodScope", &RequestTimeouts::setFloodScope, 5s,
                    [](Connection &c) { return c.clearFloodScope(); }, "[Connection] setFloodScope timeout"},
        TimeoutCase{"setUnscopedFloodScope", &RequestTimeouts::setFloodScope, 5s,
                    [](Connection &c) { return c.setUnscopedFloodScope(); },
                    "[Connection] setUnscopedFloodScope timeout"},
        // Requests without a time-out of their own give up after the radio
        // default, so that none waits for ever.
        TimeoutCase{"getSelfInfo", &RequestTimeouts::radioDefault, 10s,
                    [](Connection &c) { return ignoreResult(c.getSelfInfo()); }, nullptr},
        TimeoutCase{"getDeviceTime", &RequestTimeouts::radioDefault, 10s,
                    [](Connection &c) { return ignoreResult(c.getDeviceTime()); },
                    "[Connection] getDeviceTime timeout"},
        TimeoutCase{"setTxPower", &RequestTimeouts::radioDefault, 10s, [](Connection &c) { return c.setTxPower(1); },
                    "[Connection] setTxPower timeout"},
        TimeoutCase{"sign", &RequestTimeouts::radioDefault, 10s,
                    [](Connection &c) { return ignoreResult(c.sign(QByteArray(4, '\0'))); },
                    "[Connection] sign timeout"},
        TimeoutCase{"setOtherParams", &RequestTimeouts::radioDefault, 10s,
                    [](Connection &c) { return c.setManualAddContacts(); }, nullptr},
        TimeoutCase{"runLocalCliCommand", &RequestTimeouts::radioDefault, 10s,
                    [](Connection &c) { return ignoreResult(c.runLocalCliCommand(QStringLiteral("ver"))); },
                    "[Connection] runLocalCliCommand timeout"}),
    [](const auto &info) { return std::string(info.param.name); });

// No time-out is shortened here, so radioDefault stays long and only the 60 ms argument can end
// the call this early.
TEST_F(RadioLinkTest, GetSelfInfoTakesTheGivenTimeOut) {
    radio.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf(connection->getSelfInfo(60ms)), "timeout");
    EXPECT_LT(clock.elapsed(), connection->requestTimeouts().radioDefault.count());
}

// The time-out has to come first, so that the reply arrives when no request is waiting for it. The
// second request then shows that nothing of that reply was kept.
TEST_F(RadioLinkTest, ALateReplyChangesNothing) {
    shortenTimeout(&RequestTimeouts::getDeviceInfo, 60ms);
    radio.ignore(22);
    EXPECT_EQ(failureOf(connection->getDeviceInfo()), "timeout");
    // This frame is built while the state still says protocol version 9. The version becomes 10
    // only afterwards, which lets the last check tell the two replies apart.
    deliver(FakeRadioFrames::deviceInfo(radio.state()));
    // The next request gets its own reply, not the late one.
    radio.state().firmwareProtocolVersion = 10;
    // Lets the fake answer command 22 again; without this the ignore above would still hold and
    // the second request would time out.
    radio.resetHandler(22);
    // Puts the long time-outs back, or the second request would have just 60 ms and could fail on
    // a loaded machine.
    connection->setRequestTimeouts(longTimeouts());
    EXPECT_EQ(await(connection->getDeviceInfo()).firmwareProtocolVersion, 10);
}

TEST_F(RadioLinkTest, RepliesForOtherRequestsAreLoggedAndSkipped) {
    LogCapture logs;
    // getStats takes only the stats type it asked for.
    radio.setReplies(
        56, {FakeRadioFrames::response(24, QByteArray("\x02\x00", 2)),
             FakeRadioFrames::response(24, QByteArray("\x01\xf6\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13))});
    // The first scripted reply has stats type 2 and must be passed over without ending the
    // request; the second has type 1, the one getStatsRadio asks for.
    const StatsResponse stats = await(connection->getStatsRadio());
    EXPECT_EQ(stats.statsType, 1);
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(stats.parseRadioStats().has_value());
    // The bytes f6 ff after the type byte are a signed little-endian 16-bit number: 0xFFF6 is -10.
    EXPECT_EQ(stats.parseRadioStats()->noiseFloor, -10);
    EXPECT_EQ(
        logs.count(QStringLiteral("[Connection] statsResponseListener is not for this stats request, ignoring...")), 1);

    // getContact takes only the contact with its key.
    FakeRadioContact other = FakeRadioFrames::numberedContact(1);
    FakeRadioContact own = FakeRadioFrames::numberedContact(2);
    // The foreign contact has to come first. With the right one in front, the request would be
    // over before the key comparison had anything to reject.
    radio.setReplies(30, {FakeRadioFrames::contact(other), FakeRadioFrames::contact(own)});
    EXPECT_EQ(await(connection->getContact(own.publicKey)).advName, own.name);
    EXPECT_EQ(logs.count(QStringLiteral(
                  "[Connection] contactResponseListener contact is not for this get contact request, ignoring...")),
              1);
}

// For reboot, silence means success: it completes once rebootGrace has passed without an error.
// The plain await is the check here, since a failed task would throw out of it.
TEST_F(RadioLinkTest, RebootSucceedsAfterTheGraceTimeUnlessRefused) {
    shortenTimeout(&RequestTimeouts::rebootGrace, 100ms);
    radio.ignore(19);
    await(connection->reboot());
    // An error after the grace time touches nothing.
    deliver(FakeRadioFrames::error(4));
    EXPECT_EQ(connection->pendingRequestCount(), 0u);

    // A refusal ends the request however late it comes.
    connection->setRequestTimeouts(longTimeouts());
    // With the long grace time back in place, the scripted refusal arrives well within it and
    // decides the request.
    radio.setReplies(19, {FakeRadioFrames::error(4)});
    EXPECT_EQ(failureOf(connection->reboot()), "error");
    radio.setReplies(51, {FakeRadioFrames::error(4)});
    // The same code 4 gives "error" for reboot but the exception's text for factoryReset.
    EXPECT_EQ(failureOf(connection->factoryReset()), "Bad State");
}

// A disabled reply is an answer of its own: both operations fail with "disabled", not with the
// "error" they give for an error response. Each setReplies call replaces the script before it, so
// every step has to set its reply first.
TEST_F(RadioLinkTest, PrivateKeyExportAndImportMayBeDisabled) {
    radio.setReplies(23, {FakeRadioFrames::response(14, QByteArray(64, '\x09'))});
    EXPECT_EQ(await(connection->exportPrivateKey()).privateKey, QByteArray(64, '\x09'));
    radio.setReplies(23, {FakeRadioFrames::disabled()});
    EXPECT_EQ(failureOf(connection->exportPrivateKey()), "disabled");
    radio.setReplies(24, {FakeRadioFrames::disabled()});
    EXPECT_EQ(failureOf(connection->importPrivateKey(QByteArray(64, '\x09'))), "disabled");
    radio.setReplies(24, {FakeRadioFrames::ok()});
    await(connection->importPrivateKey(QByteArray(64, '\x09')));
}

TEST_F(RadioLinkTest, DefaultFloodScopeMayBeAbsent) {
    // A reply 28 without a body means that no default scope is set. That is a normal result, an
    // empty optional, and not a failure.
    radio.setReplies(64, {FakeRadioFrames::response(28)});
    EXPECT_FALSE(await(connection->getDefaultFloodScope()).has_value());
    // The name fills a fixed field of 31 bytes, here 8 letters and 23 zero bytes, followed by 16
    // more bytes. The decoded name must come back without the padding.
    QByteArray body = QByteArray("Auckland").leftJustified(31, '\0') + QByteArray(16, '\x01');
    radio.setReplies(64, {FakeRadioFrames::response(28, body)});
    const auto scope = await(connection->getDefaultFloodScope());
    ASSERT_TRUE(scope.has_value());
    EXPECT_EQ(scope->name, QStringLiteral("Auckland"));
}

TEST_F(RadioLinkTest, AutoAddConfigAndRepeatFrequenciesAreDecoded) {
    // The first byte, 0x06, has two bits set, which read as chat and repeater on while sensor
    // stays off. The second byte is the hop limit, 5.
    radio.setReplies(59, {FakeRadioFrames::response(25, QByteArray("\x06\x05", 2))});
    const AutoAddConfig config = await(connection->getAutoAddConfig());
    EXPECT_TRUE(config.autoAddChat());
    EXPECT_TRUE(config.autoAddRepeater());
    EXPECT_FALSE(config.autoAddSensor());
    EXPECT_EQ(config.maxHops, 5);
    radio.setReplies(60, {FakeRadioFrames::response(26, HexUtil::hexToUint8List(QStringLiteral("e8440d0048530d00")))});
    const auto ranges = await(connection->getAllowedRepeatFreq()).getFrequencyRanges();
    // The eight bytes of the reply must make up exactly one range.
    ASSERT_EQ(ranges.size(), 1u);
}

TEST_F(RadioLinkTest, CustomVarsAreParsedFromTheReplyText) {
    struct Case {
        const char *text;
        // Not looked at when `fails` is set.
        Connection::CustomVars expected;
        bool fails;
    };
    // Entries are split at commas and then at colons. "a:b:c" keeps b and drops c, a repeated name
    // keeps its last value, and an empty text gives an empty result. One entry without a colon
    // fails the whole reply, so the valid gps:1 before "bad" is not returned either.
    const std::vector<Case> cases{
        {"gps:1,foo:bar",
         {{QStringLiteral("gps"), QStringLiteral("1")}, {QStringLiteral("foo"), QStringLiteral("bar")}},
         false},
        {"a:b:c", {{QStringLiteral("a"), QStringLiteral("b")}}, false},
        {"", {}, false},
        {"gps:0,gps:1", {{QStringLiteral("gps"), QStringLiteral("1")}}, false},
        {"gps:1,bad", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        radio.setReplies(40, {FakeRadioFrames::response(21, QByteArray(c.text))});
        if (c.fails) {
            EXPECT_FALSE(failureOf(connection->getCustomVars()).empty());
            // The reply did arrive here and the failure comes from parsing it, yet the request
            // must still be taken off the pending list.
            EXPECT_EQ(connection->pendingRequestCount(), 0u);
        } else {
            EXPECT_EQ(await(connection->getCustomVars()), c.expected);
        }
    }
}

// Each command goes out with a three-character prefix, and only a reply starting with the same
// prefix answers it. The first command carries "01|" and the next "02|", so a reply meant for an
// earlier command does not match a later one.
TEST_F(RadioLinkTest, LocalCommandLineMatchesRepliesByPrefix) {
    LogCapture logs;
    radio.setHandler(66, [this](const QByteArray &frame) {
        // Skips the command byte and copies the prefix from the frame just received, so the
        // handler also serves the second command, whose prefix differs.
        const QByteArray prefix = frame.mid(1, 3);
        // A reply for another command and an empty reply come first.
        radio.send({FakeRadioFrames::response(29, QByteArray("fe|> other")), FakeRadioFrames::response(29),
                    FakeRadioFrames::response(29, prefix + "> OK")});
    });
    // The matching reply is "01|> OK"; the prefix and the "> " are removed before the text is
    // returned.
    EXPECT_EQ(await(connection->runLocalCliCommand(QStringLiteral("get name"))), QStringLiteral("OK"));
    // Counted before the second command runs, because the handler sends the same two unrelated
    // replies again and would add two more lines.
    EXPECT_EQ(logs.count(QStringLiteral(
                  "[Connection] commandResponseListener message is not for this command request, ignoring...")),
              2);
    EXPECT_EQ(radio.receivedFrames().last().mid(1, 3), QByteArray("01|"));
    await(connection->runLocalCliCommand(QStringLiteral("ver")));
    EXPECT_EQ(radio.receivedFrames().last().mid(1, 3), QByteArray("02|"));
}

} // namespace
