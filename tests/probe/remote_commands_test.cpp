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
