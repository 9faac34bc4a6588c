/*
 * Drives the probe's tcp command against an in-process fake radio and checks both directions: the
 * JSON line printed for an operation and the bytes the radio received. A test scripts the radio's
 * replies by command number, runs one operation, then looks at the printed result and often at the
 * last frame. The first byte of a frame is the command number, so a reply set for 11 belongs to a
 * frame starting with 0b. Failed operations print an error line and still exit with 0; bad usage
 * exits with 2 before the radio receives a frame.
 */
#include "probe_runner.h"

#include "packets/record_json.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/test_support.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {

class ProbeTcp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(radio.start()); }

    // Puts "tcp" and the radio's address in front of the operation and expects exit code 0, so
    // tests of bad usage call runProbe directly.
    ProbeRun run(QStringList operationAndArgs) {
        operationAndArgs.prepend(radio.address());
        operationAndArgs.prepend(QStringLiteral("tcp"));
        ProbeRun result = runProbe(operationAndArgs);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return result;
    }

    // Gives an empty string when no frame has arrived, since last() must not be called on an empty
    // list.
    QString lastFrameHex() const {
        return radio.receivedFrames().isEmpty() ? QString()
                                                : QString::fromLatin1(radio.receivedFrames().last().toHex());
    }

    FakeRadio radio;
};

TEST_F(ProbeTcp, PrintsTheRecordOfAQuery) {
    const ProbeRun result = run({QStringLiteral("getDeviceInfo")});
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].at("result").at("maxContacts"), 350);
    EXPECT_EQ(result.lines[0].at("result").at("manufacturerModel"), "Fake Radio");
    EXPECT_EQ(lastFrameHex(), QStringLiteral("1603"));
}

TEST_F(ProbeTcp, PassesPositionalAndNamedArguments) {
    radio.setReplies(11, {FakeRadioFrames::ok()});
    EXPECT_EQ(json(run({QStringLiteral("setRadioParams"), QStringLiteral("869.525"), QStringLiteral("250"),
                        QStringLiteral("11"), QStringLiteral("5"), QStringLiteral("isClientRepeatEnabled=true")})
                       .lines),
              json::array({{{"result", nullptr}}}));
    // Numbers are little-endian: 95440d00 is 869525, the frequency in kHz, and 90d00300 is 250000,
    // the bandwidth in Hz. Then come 0b for 11, 05 for 5 and 01 for the named argument set to
    // true.
    EXPECT_EQ(lastFrameHex(), QStringLiteral("0b95440d0090d003000b0501"));

    EXPECT_EQ(json(run({QStringLiteral("setDeviceTime"), QStringLiteral("1700000000")}).lines),
              json::array({{{"result", nullptr}}}));
    // 1700000000 is 0x6553f100, sent lowest byte first.
    EXPECT_EQ(lastFrameHex(), QStringLiteral("0600f15365"));

    // Replies are prepared for two commands, 1 and 38. The frame checked below is the one for 38,
    // which is 0x26, with the policy 1 in its fourth byte.
    radio.setReplies(1, {FakeRadioFrames::selfInfo(radio.state())});
    radio.setReplies(38, {FakeRadioFrames::ok()});
    run({QStringLiteral("setOtherParams"), QStringLiteral("advertLocationPolicy=1")});
    EXPECT_EQ(lastFrameHex(), QStringLiteral("2600000100"));

    radio.setReplies(17, {FakeRadioFrames::response(11, QByteArray("\xAA\xBB", 2))});
    EXPECT_EQ(json(run({QStringLiteral("exportContact")}).lines), json::array({{{"result", {{"advert", "aabb"}}}}}));
    // Without a contact argument the frame is the command byte alone.
    EXPECT_EQ(lastFrameHex(), QStringLiteral("11"));
}

// A contact as getContacts prints it goes back in as the record argument of a
// rewrite, which sends every field of it with only the name changed.
TEST_F(ProbeTcp, TakesAContactAsPrinted) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1)};
    const ProbeRun contacts = run({QStringLiteral("getContacts")});
    ASSERT_EQ(contacts.lines.size(), 1u);
    const json printed = contacts.lines[0].at("result")[0];
    const QString contact = QString::fromStdString(printed.dump());

    radio.setReplies(9, {FakeRadioFrames::ok()});
    EXPECT_EQ(json(run({QStringLiteral("setContactName"), contact, QStringLiteral("Renamed")}).lines),
              json::array({{{"result", nullptr}}}));
    const QByteArray frame = radio.receivedFrames().last();
    // The offsets below rely on this size: the key is at 1 to 32, the flags at 34, the path at 36
    // to 99 and the name at 100 to 131.
    ASSERT_EQ(frame.size(), 148);
    EXPECT_EQ(frame.mid(1, 32).toHex().toStdString(), printed.at("publicKey"));
    // The name field is fixed at 32 bytes, so the 7 letters are followed by 25 zero bytes.
    EXPECT_EQ(frame.mid(100, 32), QByteArray("Renamed") + QByteArray(25, '\0'));
    EXPECT_EQ(frame.mid(36, 64).toHex().toStdString(), printed.at("outPath"));

    run({QStringLiteral("updateContactPermissions"), contact, QStringLiteral("8")});
    // Bit 0 of the flags is kept and the permissions sit one bit higher, so 8 becomes 0x10. The
    // cast to uchar keeps a byte above 127 from turning negative.
    EXPECT_EQ(int(uchar(radio.receivedFrames().last().at(34))), (printed.at("flags").get<int>() & 1) | 0x10);
}

// Requests answered by a remote node after the radio reports them sent.
TEST_F(ProbeTcp, RunsRequestsOfRemoteNodes) {
    // 12 digits plus 52 zeros make the 64 hex digits of a 32-byte key. The 6-byte prefix is what
    // the answers below carry.
    const QString node = QStringLiteral("a1a2a3a4a5a6") + QString(52, QLatin1Char('0'));
    // Sends the radio's sent report first and the node's answer right after it. The tag 77 in the
    // report is the one the binary responses below must repeat. The answer function is captured by
    // value because the handler is called after this lambda has returned.
    auto answerAsNode = [this](int command, std::function<QByteArray(const QByteArray &)> answer) {
        radio.setHandler(command, [this, answer](const QByteArray &frame) {
            radio.send({FakeRadioFrames::sent(0, 77, 500), answer(frame)});
        });
    };
    // Skips the command byte and takes the first 6 bytes of the key from the request.
    answerAsNode(26, [](const QByteArray &f) { return FakeRadioFrames::loginSuccess(f.mid(1, 6), 1); });
    EXPECT_EQ(json(run({QStringLiteral("login"), node, QStringLiteral("pw")}).lines),
              json::array({{{"result",
                             {{"isAdmin", 1},
                              {"pubKeyPrefix", "a1a2a3a4a5a6"},
                              {"clockAtLogin", 1700000000},
                              {"aclPermissions", 3},
                              {"firmwareVerLevel", 1}}}}}));
    // 26 is 0x1a; the full key follows, then the password in ASCII, 70 77 for "pw".
    EXPECT_EQ(lastFrameHex(), QStringLiteral("1a") + node + QStringLiteral("7077"));

    // With every byte set to 1, a 16-bit field reads 0x0101 whatever its byte order.
    answerAsNode(
        27, [](const QByteArray &f) { return FakeRadioFrames::statusResponse(f.mid(1, 6), QByteArray(52, '\x01')); });
    const ProbeRun status = run({QStringLiteral("getRoomStatus"), node});
    ASSERT_EQ(status.lines.size(), 1u);
    EXPECT_EQ(status.lines[0].at("result").at("messagesPushed"), 0x0101);
    EXPECT_EQ(status.lines[0].at("result").at("noiseFloor"), 0x0101);

    answerAsNode(50, [](const QByteArray &) {
        // An entry is 6 bytes of key prefix and one byte of permissions, here c3.
        return FakeRadioFrames::binaryResponse(77, HexUtil::hexToUint8List(QStringLiteral("a1a2a3a4a5a6c3")));
    });
    EXPECT_EQ(json(run({QStringLiteral("getAccessList"), node}).lines),
              json::array({{{"result", {{"items", {{{"pubKeyPrefix", "a1a2a3a4a5a6"}, {"permissions", 0xc3}}}}}}}}));

    answerAsNode(
        57, [](const QByteArray &) { return FakeRadioFrames::binaryResponse(77, QByteArray("\0\0\0\0*,#north", 12)); });
    EXPECT_EQ(json(run({QStringLiteral("getRepeaterRegionNames"), node}).lines),
              json::array({{{"result", {"*", "#north"}}}}));

    radio.setReplies(55, {FakeRadioFrames::ok()});
    EXPECT_EQ(
        json(run({QStringLiteral("sendNodeDiscoverRequest"), QStringLiteral("2,4"), QStringLiteral("16909060")}).lines),
        json::array({{{"result", nullptr}}}));
    // The list 2,4 becomes a bit mask, 4 + 16 = 20 or 0x14. 16909060 is 0x01020304, sent lowest
    // byte first.
    EXPECT_EQ(lastFrameHex(), QStringLiteral("37801404030201"));

    // The node does send trace data here, yet a timeout is expected, so this answer must not be
    // taken as the result.
    answerAsNode(36, [](const QByteArray &) { return FakeRadioFrames::traceData(1, {}, {}, 0); });
    EXPECT_EQ(json(run({QStringLiteral("tracePath"), QStringLiteral("aabb"), QStringLiteral("1")}).lines),
              json::array({{{"error", "timeout"}}}));
}

TEST_F(ProbeTcp, PrintsListsMapsAndTexts) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1), FakeRadioFrames::numberedContact(2)};
    const ProbeRun contacts = run({QStringLiteral("getContacts")});
    ASSERT_EQ(contacts.lines.size(), 1u);
    ASSERT_EQ(contacts.lines[0].at("result").size(), 2u);
    EXPECT_EQ(contacts.lines[0].at("result")[1].at("advName"), "Node 2");

    // Values stay text: the 1 is printed as a string, not a number.
    radio.setReplies(40, {FakeRadioFrames::response(21, QByteArray("gps:1,foo:bar"))});
    EXPECT_EQ(json(run({QStringLiteral("getCustomVars")}).lines),
              json::array({{{"result", {{"gps", "1"}, {"foo", "bar"}}}}}));

    // The reply has to repeat the three bytes that follow the command byte in the request, which a
    // fixed reply could not do. They and the "> " are absent from the printed result.
    radio.setHandler(
        66, [this](const QByteArray &frame) { radio.send(FakeRadioFrames::response(29, frame.mid(1, 3) + "> v1.0")); });
    EXPECT_EQ(json(run({QStringLiteral("runLocalCliCommand"), QStringLiteral("ver")}).lines),
              json::array({{{"result", "v1.0"}}}));

    // A response without payload is printed as a null result, not as an error.
    radio.setReplies(64, {FakeRadioFrames::response(28)});
    EXPECT_EQ(json(run({QStringLiteral("getDefaultFloodScope")}).lines), json::array({{{"result", nullptr}}}));
}

TEST_F(ProbeTcp, PrintsTheFailureText) {
    radio.setReplies(12, {FakeRadioFrames::error(6)});
    EXPECT_EQ(json(run({QStringLiteral("setTxPower"), QStringLiteral("40")}).lines),
              json::array({{{"error", "Illegal Arg"}}}));
    // The same error code 6 gives "Illegal Arg" for setTxPower but plain "error" here, so the text
    // depends on the operation.
    radio.setReplies(22, {FakeRadioFrames::error(6)});
    EXPECT_EQ(json(run({QStringLiteral("getDeviceInfo")}).lines), json::array({{{"error", "error"}}}));
    radio.setReplies(23, {FakeRadioFrames::disabled()});
    EXPECT_EQ(json(run({QStringLiteral("exportPrivateKey")}).lines), json::array({{{"error", "disabled"}}}));

    // This comes last because the radio takes no connections afterwards. The address must still be
    // available for the run.
    radio.stop();
    EXPECT_EQ(json(run({QStringLiteral("getDeviceInfo")}).lines), json::array({{{"error", "Connection refused"}}}));
}

TEST_F(ProbeTcp, TakesADataDirectory) {
    QTemporaryDir data;
    // The option stands between the address and the operation.
    const ProbeRun result = runProbe({QStringLiteral("tcp"), radio.address(), QStringLiteral("--data-dir"), data.path(),
                                      QStringLiteral("getDeviceTime")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(json(result.lines), json::array({{{"result", {{"time", 1700000000}}}}}));
}

TEST_F(ProbeTcp, BadUsageExitsWithTwoBeforeConnecting) {
    // Covers a missing address or operation, an address without a port, an unknown operation, and
    // arguments that are missing, malformed or surplus. The contact cases pass an incomplete
    // record and text that is not JSON.
    const std::vector<QStringList> cases{
        {QStringLiteral("tcp")},
        {QStringLiteral("tcp"), radio.address()},
        {QStringLiteral("tcp"), QStringLiteral("localhost"), QStringLiteral("getDeviceInfo")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("noSuchOperation")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("setDeviceTime")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("setDeviceTime"), QStringLiteral("soon")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("getDeviceInfo"), QStringLiteral("extra")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("getContact"), QStringLiteral("xyz")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("setContactName"),
         QStringLiteral("{\"publicKey\": \"00\"}"), QStringLiteral("x")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("setContactFlags"), QStringLiteral("not json"),
         QStringLiteral("1")},
        {QStringLiteral("tcp"), radio.address(), QStringLiteral("setRadioParams"), QStringLiteral("869.525"),
         QStringLiteral("250"), QStringLiteral("11"), QStringLiteral("5"),
         QStringLiteral("isClientRepeatEnabled=maybe")},
    };
    for (const auto &args : cases) {
        const ProbeRun result = runProbe(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.lines.empty());
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("usage: trellune-probe tcp")))
            << result.standardError.toStdString();
    }
    // Most cases name the running radio's address, so a command line wrongly accepted could reach
    // it and leave a frame here.
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

} // namespace
