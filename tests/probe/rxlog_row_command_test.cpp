// rxlog-row: the received-packet log's row of one packet, group texts opened
// with the channels given, and the entry as the log file writes it.
#include "probe_runner.h"

#include "../screens/main_screen/group_text_packets.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The tag's bytes 78 56 34 12 in the packet are read as little-endian: 0x12345678 is 305419896.
TEST(RxLogRowCommand, PrintsTheRowAndTheEntry) {
    const auto run =
        runProbe({QStringLiteral("rxlog-row"), QStringLiteral("--time-ms"), QStringLiteral("1760000000250"),
                  QStringLiteral("-5.25"), QStringLiteral("26021020785634120000000000")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_EQ(run.lines.size(), 1u);
    const json &row = run.lines[0];
    EXPECT_EQ(row.at("title"), "DIRECT TRACE");
    const auto lines = row.at("lines");
    ASSERT_EQ(lines.size(), 5u);
    // The trailing space belongs to the expected text.
    EXPECT_EQ(lines[2], "Path: 2 hops ");
    EXPECT_EQ(lines[4], "Tag: 305419896");
    EXPECT_EQ(row.at("entry"),
              json::parse(R"({"timestamp": 1760000000250, "snr": -5.25, "packet": "26021020785634120000000000"})"));
    // The raw line is searched because parsing would hide how the number was written.
    EXPECT_TRUE(run.rawLines[0].contains("\"snr\":-5.25"));
}

TEST(RxLogRowCommand, AGroupTextOpensWithItsChannel) {
    const QByteArray secret = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // The packet is built with the same secret that is later passed as the channel, so the first
    // run can open it and the second, run without a channel, cannot.
    const QByteArray packet =
        GroupTextPackets::packet(GroupTextPackets::payload(secret, 1700000000, 0, QStringLiteral("Al: hello")), {}, 0);
    const QString hex = QString::fromLatin1(packet.toHex());
    const auto opened =
        runProbe({QStringLiteral("rxlog-row"), QStringLiteral("--time-ms"), QStringLiteral("0"), QStringLiteral("5"),
                  hex, QStringLiteral("--channel"), QStringLiteral("Public:") + QString::fromLatin1(secret.toHex())});
    ASSERT_EQ(opened.lines.size(), 1u);
    const auto lines = opened.lines[0].at("lines");
    // Guards the unsigned subtractions below; the two lines of interest are counted from the end,
    // whatever comes before them.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "Channel Name: Public");
    EXPECT_EQ(lines[lines.size() - 1], "Al: hello");
    // The argument was "5", yet the entry must spell it 5.0. Parsed JSON would treat 5 and 5.0 as
    // equal.
    EXPECT_TRUE(opened.rawLines[0].contains("\"snr\":5.0"));

    const auto closed = runProbe(
        {QStringLiteral("rxlog-row"), QStringLiteral("--time-ms"), QStringLiteral("0"), QStringLiteral("5"), hex});
    const auto closedLines = closed.lines.at(0).at("lines");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_TRUE(closedLines.back().get<std::string>().rfind("Channel Hash: ", 0) == 0);
    // Leaving out --time-ms is bad usage.
    EXPECT_EQ(runProbe({QStringLiteral("rxlog-row"), QStringLiteral("5"), hex}).exitCode, 2);
}

} // namespace
