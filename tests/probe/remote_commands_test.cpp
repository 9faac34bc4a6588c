/*
 * Checks the probe commands that interpret what a remote node sends back: text replies to CLI
 * commands, binary status frames, and the keys derived from an identity seed. Tables of arguments
 * and expected bytes go through expectOutputs, which wants exit code 0 and one line even where the
 * answer is an error. Where a full comparison isn't wanted, a test runs the probe itself and looks
 * at single members. Arguments that can't be used at all end with exit code 2.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList args;
    QByteArray output;
};

// ASSERT needs a function returning void and leaves just this function: the rest of a table is
// skipped, but the calling test carries on.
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
    // The frequency is text with three decimals, so 869.5 becomes "869.500", while the bandwidth
    // stays a number. A neighbour line is prefix, time and SNR in quarter decibels: -24 gives -6.0
    // and 40 gives 10.0. A small time such as 120 is an age in seconds, a large one such as
    // 1000000000 a timestamp. Lines with a non-hex or empty prefix or with missing fields are
    // dropped without failing the rest.
    expectOutputs({
        {{QStringLiteral("cli-reply"), QStringLiteral("radio"), QStringLiteral("869.5,62.5,9,8")},
         R"({"result":{"frequencyText":"869.500","bandwidth":62.5,"spreadingFactor":9,"codingRate":8}})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("radio"), QStringLiteral("869.525,250,11,5")},
         R"({"result":{"frequencyText":"869.525","bandwidth":250.0,"spreadingFactor":11,"codingRate":5}})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("radio"), QStringLiteral("869.525,250,11")},
         R"({"error":"Radio settings could not be parsed."})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("radio"), QStringLiteral("abc,250,11,5")},
         R"({"error":"Not a number: abc"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("neighbors"), QStringLiteral("Unknown command")},
         R"({"result":"notSupported"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("neighbors"), QStringLiteral("-NONE-")}, R"({"result":"empty"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("neighbors"),
          QStringLiteral("a1b2c3d4:120:-24\na1b2c3d4:1000000000:40\nzz:1:2\na1b2\n:120:4")},
         R"({"result":[{"publicKeyPrefix":"a1b2c3d4","heardSecondsAgo":120,"snr":-6.0},)"
         R"({"publicKeyPrefix":"a1b2c3d4","advertTimestamp":1000000000,"snr":10.0}]})"},
    });
}

TEST(CliReplyCommand, ReadsRegionScopeModeAndPositionReplies) {
    // The regions command takes two replies, the allowed names and then the denied ones, and
    // prints them merged and sorted. One unsupported reply is enough to make the whole result
    // unsupported, even if the other is valid. A default scope loses its "#", and <null> becomes
    // an empty name. region-default turns an "Err" reply into advice to update, whereas other
    // unexpected replies come back word for word as the error. Mode 3 is refused, and "45" gains
    // its decimal.
    expectOutputs({
        {{QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("nz,au"), QStringLiteral("*")},
         R"({"result":[{"name":"*","isFloodAllowed":false},{"name":"au","isFloodAllowed":true},)"
         R"({"name":"nz","isFloodAllowed":true}]})"},
        // Empty pieces name no region.
        {{QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("nz,"), QStringLiteral("-none-")},
         R"({"result":[{"name":"nz","isFloodAllowed":true}]})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("-none-"), QStringLiteral("-none-")},
         R"({"result":[]})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("Unknown command"),
          QStringLiteral("*")},
         R"({"result":"unsupported"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("-none-"), QStringLiteral("err - ??")},
         R"({"result":"unsupported"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("region-default"), QStringLiteral("default scope is #backbone")},
         R"({"result":"backbone"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("region-default"), QStringLiteral("default scope is <null>")},
         R"({"result":""})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("region-default"), QStringLiteral("Err - ??")},
         R"({"error":"Please update your repeater firmware to perform this action"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("region-default"), QStringLiteral("nope")},
         R"({"error":"nope"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("scope"), QStringLiteral("default scope is #backbone")},
         R"({"result":"backbone"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("scope"), QStringLiteral("Unknown command")},
         R"({"error":"Unknown command"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("path-hash-mode"), QStringLiteral("1")}, R"({"result":1})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("path-hash-mode"), QStringLiteral("3")}, R"({"error":"3"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("position"), QStringLiteral("45")}, R"({"result":"45.0"})"},
        {{QStringLiteral("cli-reply"), QStringLiteral("position"), QStringLiteral("0.0001")}, R"({"result":"0.0001"})"},
    });
}

// Vectors from RFC 8032 (TEST 1) and, for the zero seed's expanded key, the
// clamped output of `openssl dgst -sha512` over 32 zero bytes.
TEST(IdentityKeyCommand, DerivesTheKeysAndTheCommand) {
    // 64 bytes: the SHA-512 of the seed with its first half clamped, which clears the low three
    // bits of byte 0 and the top bit of byte 31 and sets the bit below that.
    const QString zeroExpanded = QStringLiteral("5046adc1dba838867b2bbbfdd0c3423e58b57970b5267a90f57960924a87f156"
                                                "0a6a85eaa642dac835424b5d7c8d637c00408c7a73da672b7f498521420b6dd3");
    // The digits are checked before the length: "zz" is too short as well, yet the complaint is
    // about its characters, while "00" gets as far as the length.
    expectOutputs({
        {{QStringLiteral("identity-key"), QString(64, QLatin1Char('0'))},
         QStringLiteral(R"({"publicKey":"3b6a27bcceb6a42d62a3a8d02a6f0d73653215771de243a63ac048a18b59da29",)"
                        R"("expandedPrivateKey":"%1","command":"set prv.key %1"})")
             .arg(zeroExpanded)
             .toUtf8()},
        {{QStringLiteral("identity-key"), QStringLiteral("zz")}, R"({"error":"Only A-F and 0-9 allowed."})"},
        {{QStringLiteral("identity-key"), QStringLiteral("00")}, R"({"error":"Must be 32 bytes."})"},
    });
    const ProbeRun run = runProbe({QStringLiteral("identity-key"),
                                   QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60")});
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["publicKey"], "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
}

// The status bytes of a node: the sixteen common fields, then `extra`.
QString statusHex(const QByteArray &extra) {
    // Little-endian, 48 bytes in all. 740e is 3700 mV, 90ff is -112 and b0ff is -80. 4d0e0000 is
    // 3661 s, so 1h 1m 1s, and cd5f0100 is 90061 s, a day more. daff is -38 quarter decibels, so
    // -9.5. The last two fields are the direct and then the flood duplicates, 3 and 4, though the
    // row prints flood first.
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
    // A room needs four more bytes, two counters: 0c00 is 12 posted and 2200 is 34 pushed. Without
    // them the read at position 48 fails, so the tolerance shown for a repeater's missing fields
    // doesn't extend to a room.
    expectOutputs({
        {{QStringLiteral("status-rows"), QStringLiteral("repeater"), statusHex({})},
         R"({"result":[{"title":"Battery","value":"58% / 3.70v"},)" + repeaterRows},
        {{QStringLiteral("status-rows"), QStringLiteral("room"), statusHex(QByteArray::fromHex("0c002200"))},
         R"({"result":[{"title":"Battery","value":"58% / 3.70v"},{"title":"Uptime","value":"1 day 1h 1m 1s"},)"
         R"({"title":"Total Airtime","value":"0 days 1h 1m 1s"},{"title":"Last RSSI","value":"-80"},)"
         R"({"title":"Last SNR","value":"-9.5"},{"title":"Noise Floor","value":"-112dB"},)"
         R"({"title":"Packets Sent","value":"Total: 50, Flood: 30, Direct: 20"},)"
         R"({"title":"Packets Received","value":"Total: 100, Flood: 60, Direct: 40"},)"
         R"({"title":"Duplicate Packets Seen","value":"Flood: 4, Direct: 3"},)"
         R"({"title":"Queue Length","value":"TX Queue: 2"},{"title":"Debug Flags","value":"7"},)"
         R"({"title":"Messages Posted","value":"12"},{"title":"Messages Pushed","value":"34"}]})"},
        {{QStringLiteral("status-rows"), QStringLiteral("room"), statusHex({})},
         R"({"error":"read of 2 bytes at position 48 of a 48-byte frame"})"},
    });
}

// The option adds a row in second place, between battery and uptime. Its value is merely required
// not to be empty, so the test doesn't depend on how the time is formatted.
TEST(StatusRowsCommand, TheClockAtLoginRowFollowsTheBattery) {
    const auto run = runProbe({QStringLiteral("status-rows"), QStringLiteral("repeater"), statusHex({}),
                               QStringLiteral("--clock-at-login"), QStringLiteral("1700000000")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    const auto &rows = run.lines[0]["result"];
    // Guards the index below, since reading past the end of a const JSON array is undefined.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1]["title"], "Clock • At Login");
    EXPECT_FALSE(rows[1]["value"].get<std::string>().empty());
}

TEST(RemoteProbeCommands, RefuseBadUsage) {
    // Besides missing or malformed arguments, these cover a reply kind, a node type and an option
    // that the probe doesn't know. Several carry the frame "00", far too short to decode, but a
    // short frame would give an error line with exit code 0; the 2 shows that the arguments are
    // judged first.
    const QStringList bad[] = {
        {QStringLiteral("cli-reply"), QStringLiteral("radio")},
        {QStringLiteral("cli-reply"), QStringLiteral("clock"), QStringLiteral("x")},
        {QStringLiteral("cli-reply"), QStringLiteral("regions"), QStringLiteral("x")},
        {QStringLiteral("identity-key")},
        {QStringLiteral("status-rows"), QStringLiteral("sensor"), QStringLiteral("00")},
        {QStringLiteral("status-rows"), QStringLiteral("repeater"), QStringLiteral("0g")},
        {QStringLiteral("status-rows"), QStringLiteral("room"), QStringLiteral("00"), QStringLiteral("--clock"),
         QStringLiteral("1")},
        {QStringLiteral("status-rows"), QStringLiteral("repeater"), QStringLiteral("00"),
         QStringLiteral("--clock-at-login"), QStringLiteral("x")},
    };
    for (const auto &args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runProbe(args).exitCode, 2);
    }
}

} // namespace
