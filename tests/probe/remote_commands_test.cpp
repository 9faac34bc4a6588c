#include "probe_runner.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList args;
    QByteArray output;
};

void expectOutputs(const std::vector<Case> &cases) {
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const auto run = runProbe(c.args);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.rawLines.size(), 1);
        EXPECT_EQ(run.rawLines[0], c.output);
    }
}

TEST(CliReplyCommand, ReadsRadioAndNeighboursReplies) {
    expectOutputs({
        {{"cli-reply", "radio", "869.5,62.5,9,8"},
         R"({"result":{"frequencyText":"869.500","bandwidth":62.5,"spreadingFactor":9,"codingRate":8}})"},
        {{"cli-reply", "radio", "869.525,250,11,5"},
         R"({"result":{"frequencyText":"869.525","bandwidth":250.0,"spreadingFactor":11,"codingRate":5}})"},
        {{"cli-reply", "radio", "869.525,250,11"}, R"({"error":"Radio settings could not be parsed."})"},
        {{"cli-reply", "radio", "abc,250,11,5"}, R"({"error":"Not a number: abc"})"},
        {{"cli-reply", "neighbors", "Unknown command"}, R"({"result":"notSupported"})"},
        {{"cli-reply", "neighbors", "-NONE-"}, R"({"result":"empty"})"},
        {{"cli-reply", "neighbors", "a1b2c3d4:120:-24\na1b2c3d4:1000000000:40\nzz:1:2\na1b2\n:120:4"},
         R"({"result":[{"publicKeyPrefix":"a1b2c3d4","heardSecondsAgo":120,"snr":-6.0},)"
         R"({"publicKeyPrefix":"a1b2c3d4","advertTimestamp":1000000000,"snr":10.0}]})"},
    });
}

TEST(CliReplyCommand, ReadsRegionScopeModeAndPositionReplies) {
    expectOutputs({
        {{"cli-reply", "regions", "nz,au", "*"},
         R"({"result":[{"name":"*","isFloodAllowed":false},{"name":"au","isFloodAllowed":true},)"
         R"({"name":"nz","isFloodAllowed":true}]})"},
        // Empty pieces name no region.
        {{"cli-reply", "regions", "nz,", "-none-"}, R"({"result":[{"name":"nz","isFloodAllowed":true}]})"},
        {{"cli-reply", "regions", "-none-", "-none-"}, R"({"result":[]})"},
        {{"cli-reply", "regions", "Unknown command", "*"}, R"({"result":"unsupported"})"},
        {{"cli-reply", "regions", "-none-", "err - ??"}, R"({"result":"unsupported"})"},
        {{"cli-reply", "region-default", "default scope is #backbone"}, R"({"result":"backbone"})"},
        {{"cli-reply", "region-default", "default scope is <null>"}, R"({"result":""})"},
        {{"cli-reply", "region-default", "Err - ??"},
         R"({"error":"Please update your repeater firmware to perform this action"})"},
        {{"cli-reply", "region-default", "nope"}, R"({"error":"nope"})"},
        {{"cli-reply", "scope", "default scope is #backbone"}, R"({"result":"backbone"})"},
        {{"cli-reply", "scope", "Unknown command"}, R"({"error":"Unknown command"})"},
        {{"cli-reply", "path-hash-mode", "1"}, R"({"result":1})"},
        {{"cli-reply", "path-hash-mode", "3"}, R"({"error":"3"})"},
        {{"cli-reply", "position", "45"}, R"({"result":"45.0"})"},
        {{"cli-reply", "position", "0.0001"}, R"({"result":"0.0001"})"},
    });
}

// Vectors from RFC 8032 (TEST 1) and, for the zero seed's expanded key, the
// clamped output of `openssl dgst -sha512` over 32 zero bytes.
TEST(IdentityKeyCommand, DerivesTheKeysAndTheCommand) {
    const QString zeroExpanded = "5046adc1dba838867b2bbbfdd0c3423e58b57970b5267a90f57960924a87f156"
                                 "0a6a85eaa642dac835424b5d7c8d637c00408c7a73da672b7f498521420b6dd3";
    expectOutputs({
        {{"identity-key", QString(64, '0')},
         QString(R"({"publicKey":"3b6a27bcceb6a42d62a3a8d02a6f0d73653215771de243a63ac048a18b59da29",)"
                 R"("expandedPrivateKey":"%1","command":"set prv.key %1"})")
             .arg(zeroExpanded)
             .toUtf8()},
        {{"identity-key", "zz"}, R"({"error":"Only A-F and 0-9 allowed."})"},
        {{"identity-key", "00"}, R"({"error":"Must be 32 bytes."})"},
    });
    const ProbeRun run = runProbe({"identity-key", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["publicKey"], "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
}

// The status bytes of a node: the sixteen common fields, then `extra`.
QString statusHex(const QByteArray &extra) {
    QByteArray bytes = QByteArray::fromHex("740e"
                                           "0200"
                                           "90ff"
                                           "b0ff"
                                           "64000000"
                                           "32000000"
                                           "4d0e0000"
                                           "cd5f0100"
                                           "1e000000"
                                           "14000000"
                                           "3c000000"
                                           "28000000"
                                           "0700"
                                           "daff"
                                           "0300"
                                           "0400");
    return QString::fromLatin1((bytes + extra).toHex());
}

TEST(StatusRowsCommand, PrintsTheTabsRowsInEnglish) {
    const QByteArray repeaterRows =
        R"({"title":"Uptime","value":"1 day 1h 1m 1s"},)"
        R"({"title":"Total Airtime","value":"TX: 0 days 1h 1m 1s\nRX: ???"},)"
        R"({"title":"Last RSSI","value":"-80"},{"title":"Last SNR","value":"-9.5"},)"
        R"({"title":"Noise Floor","value":"-112dB"},)"
        R"({"title":"Packets Sent","value":"Total: 50, Flood: 30, Direct: 20"},)"
        R"({"title":"Packets Received","value":"Total: 100, Flood: 60, Direct: 40"},)"
        R"({"title":"Duplicate Packets Seen","value":"Flood: 4, Direct: 3"},)"
        R"({"title":"Received Packet Errors","value":"???"},)"
        R"({"title":"Queue Length","value":"TX Queue: 2"},{"title":"Debug Flags","value":"7"}]})";
    expectOutputs({
        {{"status-rows", "repeater", statusHex({})},
         R"({"result":[{"title":"Battery","value":"58% / 3.70v"},)" + repeaterRows},
        {{"status-rows", "room", statusHex(QByteArray::fromHex("0c002200"))},
         R"({"result":[{"title":"Battery","value":"58% / 3.70v"},{"title":"Uptime","value":"1 day 1h 1m 1s"},)"
         R"({"title":"Total Airtime","value":"0 days 1h 1m 1s"},{"title":"Last RSSI","value":"-80"},)"
         R"({"title":"Last SNR","value":"-9.5"},{"title":"Noise Floor","value":"-112dB"},)"
         R"({"title":"Packets Sent","value":"Total: 50, Flood: 30, Direct: 20"},)"
         R"({"title":"Packets Received","value":"Total: 100, Flood: 60, Direct: 40"},)"
         R"({"title":"Duplicate Packets Seen","value":"Flood: 4, Direct: 3"},)"
         R"({"title":"Queue Length","value":"TX Queue: 2"},{"title":"Debug Flags","value":"7"},)"
         R"({"title":"Messages Posted","value":"12"},{"title":"Messages Pushed","value":"34"}]})"},
        {{"status-rows", "room", statusHex({})}, R"({"error":"read of 2 bytes at position 48 of a 48-byte frame"})"},
    });
}

TEST(StatusRowsCommand, TheClockAtLoginRowFollowsTheBattery) {
    const auto run = runProbe({"status-rows", "repeater", statusHex({}), "--clock-at-login", "1700000000"});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    const auto &rows = run.lines[0]["result"];
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1]["title"], "Clock • At Login");
    EXPECT_FALSE(rows[1]["value"].get<std::string>().empty());
}

TEST(RemoteProbeCommands, RefuseBadUsage) {
    const QStringList bad[] = {
        {"cli-reply", "radio"},
        {"cli-reply", "clock", "x"},
        {"cli-reply", "regions", "x"},
        {"identity-key"},
        {"status-rows", "sensor", "00"},
        {"status-rows", "repeater", "0g"},
        {"status-rows", "room", "00", "--clock", "1"},
        {"status-rows", "repeater", "00", "--clock-at-login", "x"},
    };
    for (const auto &args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runProbe(args).exitCode, 2);
    }
}

} // namespace
