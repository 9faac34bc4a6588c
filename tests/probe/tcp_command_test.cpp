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

    ProbeRun run(QStringList operationAndArgs) {
        operationAndArgs.prepend(radio.address());
        operationAndArgs.prepend(QStringLiteral("tcp"));
        ProbeRun result = runProbe(operationAndArgs);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return result;
    }

    QString lastFrameHex() const {
        return radio.receivedFrames().isEmpty() ? QString()
                                                : QString::fromLatin1(radio.receivedFrames().last().toHex());
    }

    FakeRadio radio;
};

TEST_F(ProbeTcp, PrintsTheRecordOfAQuery) {
    const ProbeRun result = run({"getDeviceInfo"});
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].at("result").at("maxContacts"), 350);
    EXPECT_EQ(result.lines[0].at("result").at("manufacturerModel"), "Fake Radio");
    EXPECT_EQ(lastFrameHex(), QStringLiteral("1603"));
}

TEST_F(ProbeTcp, PassesPositionalAndNamedArguments) {
    radio.setReplies(11, {FakeRadioFrames::ok()});
    EXPECT_EQ(json(run({"setRadioParams", "869.525", "250", "11", "5", "isClientRepeatEnabled=true"}).lines),
              json::array({{{"result", nullptr}}}));
    EXPECT_EQ(lastFrameHex(), QStringLiteral("0b95440d0090d003000b0501"));

    EXPECT_EQ(json(run({"setDeviceTime", "1700000000"}).lines), json::array({{{"result", nullptr}}}));
    EXPECT_EQ(lastFrameHex(), QStringLiteral("0600f15365"));

    radio.setReplies(1, {FakeRadioFrames::selfInfo(radio.state())});
    radio.setReplies(38, {FakeRadioFrames::ok()});
    run({"setOtherParams", "advertLocationPolicy=1"});
    EXPECT_EQ(lastFrameHex(), QStringLiteral("2600000100"));

    radio.setReplies(17, {FakeRadioFrames::response(11, QByteArray("\xAA\xBB", 2))});
    EXPECT_EQ(json(run({"exportContact"}).lines), json::array({{{"result", {{"advert", "aabb"}}}}}));
    EXPECT_EQ(lastFrameHex(), QStringLiteral("11"));
}

// A contact as getContacts prints it goes back in as the record argument of a
// rewrite, which sends every field of it with only the name changed.
TEST_F(ProbeTcp, TakesAContactAsPrinted) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1)};
    const ProbeRun contacts = run({"getContacts"});
    ASSERT_EQ(contacts.lines.size(), 1u);
    const json printed = contacts.lines[0].at("result")[0];
    const QString contact = QString::fromStdString(printed.dump());

    radio.setReplies(9, {FakeRadioFrames::ok()});
    EXPECT_EQ(json(run({"setContactName", contact, "Renamed"}).lines), json::array({{{"result", nullptr}}}));
    const QByteArray frame = radio.receivedFrames().last();
    ASSERT_EQ(frame.size(), 148);
    EXPECT_EQ(frame.mid(1, 32).toHex().toStdString(), printed.at("publicKey"));
    EXPECT_EQ(frame.mid(100, 32), QByteArray("Renamed") + QByteArray(25, '\0'));
    EXPECT_EQ(frame.mid(36, 64).toHex().toStdString(), printed.at("outPath"));

    run({"updateContactPermissions", contact, "8"});
    EXPECT_EQ(int(uchar(radio.receivedFrames().last().at(34))), (printed.at("flags").get<int>() & 1) | 0x10);
}

// Requests answered by a remote node after the radio reports them sent.
TEST_F(ProbeTcp, RunsRequestsOfRemoteNodes) {
    const QString node = QStringLiteral("a1a2a3a4a5a6") + QString(52, QLatin1Char('0'));
    auto answerAsNode = [this](int command, std::function<QByteArray(const QByteArray &)> answer) {
        radio.setHandler(command, [this, answer](const QByteArray &frame) {
            radio.send({FakeRadioFrames::sent(0, 77, 500), answer(frame)});
        });
    };
    answerAsNode(26, [](const QByteArray &f) { return FakeRadioFrames::loginSuccess(f.mid(1, 6), 1); });
    EXPECT_EQ(json(run({"login", node, "pw"}).lines), json::array({{{"result",
                                                                     {{"isAdmin", 1},
                                                                      {"pubKeyPrefix", "a1a2a3a4a5a6"},
                                                                      {"clockAtLogin", 1700000000},
                                                                      {"aclPermissions", 3},
                                                                      {"firmwareVerLevel", 1}}}}}));
    EXPECT_EQ(lastFrameHex(), QStringLiteral("1a") + node + QStringLiteral("7077"));

    answerAsNode(
        27, [](const QByteArray &f) { return FakeRadioFrames::statusResponse(f.mid(1, 6), QByteArray(52, '\x01')); });
    const ProbeRun status = run({"getRoomStatus", node});
    ASSERT_EQ(status.lines.size(), 1u);
    EXPECT_EQ(status.lines[0].at("result").at("messagesPushed"), 0x0101);
    EXPECT_EQ(status.lines[0].at("result").at("noiseFloor"), 0x0101);

    answerAsNode(50, [](const QByteArray &) {
        return FakeRadioFrames::binaryResponse(77, HexUtil::hexToUint8List(QStringLiteral("a1a2a3a4a5a6c3")));
    });
    EXPECT_EQ(json(run({"getAccessList", node}).lines),
              json::array({{{"result", {{"items", {{{"pubKeyPrefix", "a1a2a3a4a5a6"}, {"permissions", 0xc3}}}}}}}}));

    answerAsNode(
        57, [](const QByteArray &) { return FakeRadioFrames::binaryResponse(77, QByteArray("\0\0\0\0*,#north", 12)); });
    EXPECT_EQ(json(run({"getRepeaterRegionNames", node}).lines), json::array({{{"result", {"*", "#north"}}}}));

    radio.setReplies(55, {FakeRadioFrames::ok()});
    EXPECT_EQ(json(run({"sendNodeDiscoverRequest", "2,4", "16909060"}).lines), json::array({{{"result", nullptr}}}));
    EXPECT_EQ(lastFrameHex(), QStringLiteral("37801404030201"));

    answerAsNode(36, [](const QByteArray &) { return FakeRadioFrames::traceData(1, {}, {}, 0); });
    EXPECT_EQ(json(run({"tracePath", "aabb", "1"}).lines), json::array({{{"error", "timeout"}}}));
}

TEST_F(ProbeTcp, PrintsListsMapsAndTexts) {
    radio.state().contacts = {FakeRadioFrames::numberedContact(1), FakeRadioFrames::numberedContact(2)};
    const ProbeRun contacts = run({"getContacts"});
    ASSERT_EQ(contacts.lines.size(), 1u);
    ASSERT_EQ(contacts.lines[0].at("result").size(), 2u);
    EXPECT_EQ(contacts.lines[0].at("result")[1].at("advName"), "Node 2");

    radio.setReplies(40, {FakeRadioFrames::response(21, QByteArray("gps:1,foo:bar"))});
    EXPECT_EQ(json(run({"getCustomVars"}).lines), json::array({{{"result", {{"gps", "1"}, {"foo", "bar"}}}}}));

    radio.setHandler(
        66, [this](const QByteArray &frame) { radio.send(FakeRadioFrames::response(29, frame.mid(1, 3) + "> v1.0")); });
    EXPECT_EQ(json(run({"runLocalCliCommand", "ver"}).lines), json::array({{{"result", "v1.0"}}}));

    radio.setReplies(64, {FakeRadioFrames::response(28)});
    EXPECT_EQ(json(run({"getDefaultFloodScope"}).lines), json::array({{{"result", nullptr}}}));
}

TEST_F(ProbeTcp, PrintsTheFailureText) {
    radio.setReplies(12, {FakeRadioFrames::error(6)});
    EXPECT_EQ(json(run({"setTxPower", "40"}).lines), json::array({{{"error", "Illegal Arg"}}}));
    radio.setReplies(22, {FakeRadioFrames::error(6)});
    EXPECT_EQ(json(run({"getDeviceInfo"}).lines), json::array({{{"error", "error"}}}));
    radio.setReplies(23, {FakeRadioFrames::disabled()});
    EXPECT_EQ(json(run({"exportPrivateKey"}).lines), json::array({{{"error", "disabled"}}}));

    radio.stop();
    EXPECT_EQ(json(run({"getDeviceInfo"}).lines), json::array({{{"error", "Connection refused"}}}));
}

TEST_F(ProbeTcp, TakesADataDirectory) {
    QTemporaryDir data;
    const ProbeRun result = runProbe({"tcp", radio.address(), "--data-dir", data.path(), "getDeviceTime"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(json(result.lines), json::array({{{"result", {{"time", 1700000000}}}}}));
}

TEST_F(ProbeTcp, BadUsageExitsWithTwoBeforeConnecting) {
    const std::vector<QStringList> cases{
        {"tcp"},
        {"tcp", radio.address()},
        {"tcp", "localhost", "getDeviceInfo"},
        {"tcp", radio.address(), "noSuchOperation"},
        {"tcp", radio.address(), "setDeviceTime"},
        {"tcp", radio.address(), "setDeviceTime", "soon"},
        {"tcp", radio.address(), "getDeviceInfo", "extra"},
        {"tcp", radio.address(), "getContact", "xyz"},
        {"tcp", radio.address(), "setContactName", "{\"publicKey\": \"00\"}", "x"},
        {"tcp", radio.address(), "setContactFlags", "not json", "1"},
        {"tcp", radio.address(), "setRadioParams", "869.525", "250", "11", "5", "isClientRepeatEnabled=maybe"},
    };
    for (const auto &args : cases) {
        const ProbeRun result = runProbe(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.lines.empty());
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("usage: trellune-probe tcp")))
            << result.standardError.toStdString();
    }
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
}

} // namespace
