// The rows of the repeater and room status tabs, from decoded status answers.
#include "io/buffer_reader.h"
#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
#include "telemetry/status_row_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Returns the value of the first row with this title. A missing row gives a marker text, so a
// failure message tells it apart from a row whose value is empty.
QString valueOf(const QList<StatusRow> &rows, const QString &title) {
    for (const StatusRow &row : rows)
        if (row.title == title) return row.value;
    return QStringLiteral("<no row>");
}

bool hasRow(const QList<StatusRow> &rows, const QString &title) {
    return std::any_of(rows.begin(), rows.end(), [&](const StatusRow &row) { return row.title == title; });
}

TEST(StatusRowPresenterTest, BatteryIsAWholePercentOfTheRangeAndTwoDecimalVolts) {
    // The percentage runs from 3000 to 4200 mV, 12 mV to a percent, is cut to a whole number and
    // held within 0 to 100: 3700 is 58.3, shown as 58, and 4199 stays at 99. The volts are rounded
    // and not held to the range. 3348 is exactly 29 percent, a value that 0.29 * 100 in doubles
    // just misses, so cutting that product would show 28.
    const std::pair<int, const char *> cases[] = {
        {3000, "0% / 3.00v"},  {2900, "0% / 2.90v"},  {3700, "58% / 3.70v"},  {3600, "50% / 3.60v"},
        {3348, "29% / 3.35v"}, {4199, "99% / 4.20v"}, {4200, "100% / 4.20v"}, {4250, "100% / 4.25v"},
        {0, "0% / 0.00v"},     {3012, "1% / 3.01v"},
    };
    for (const auto &[milliVolts, text] : cases) {
        SCOPED_TRACE(milliVolts);
        EXPECT_EQ(StatusRowPresenter::batteryText(milliVolts), QString::fromUtf8(text));
    }
}

TEST(StatusRowPresenterTest, NoiseFloorAndSnrTexts) {
    // 31 is shown as unknown, while its neighbour 30 is an ordinary reading.
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(31), QStringLiteral("???"));
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(-112), QStringLiteral("-112dB"));
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(30), QStringLiteral("30dB"));
    // The input counts quarters, so -38 is -9.5. One quarter, 0.25, must become 0.3 and its
    // negative -0.3: halves round away from zero, where rounding to even would give 0.2.
    const std::pair<int, const char *> snr[] = {{-38, "-9.5"}, {22, "5.5"}, {-40, "-10.0"},
                                                {0, "0.0"},    {1, "0.3"},  {-1, "-0.3"}};
    for (const auto &[quarters, text] : snr) {
        SCOPED_TRACE(quarters);
        EXPECT_EQ(StatusRowPresenter::snrText(quarters), QString::fromUtf8(text));
    }
}

// A sample whose flood and direct counts add up to their totals (30 + 20 = 50 and 60 + 40 = 100)
// but differ from each other, so that swapped fields show up in the texts. Receive airtime and
// receive errors are left unset for the tests to fill in or to expect as unknown.
RepeaterStats repeaterStats() {
    RepeaterStats stats;
    stats.batteryMilliVolts = 3700;
    stats.txQueueLength = 2;
    stats.noiseFloor = -112;
    stats.lastRssi = -80;
    stats.packetsReceived = 100;
    stats.packetsSent = 50;
    // 3661 s is 1h 1m 1s, and the uptime below adds a day of 86400 s to it, so every unit of the
    // duration text is non-zero there.
    stats.txAirTimeSeconds = 3661;
    stats.upTimeSeconds = 90061;
    stats.sentFlood = 30;
    stats.sentDirect = 20;
    stats.receivedFlood = 60;
    stats.receivedDirect = 40;
    stats.debugFlags = 7;
    stats.lastSnr = -38;
    stats.directDuplicates = 3;
    stats.floodDuplicates = 4;
    return stats;
}

TEST(StatusRowPresenterTest, RepeaterRowsInOrderWithUnknownOptionalFields) {
    // The second argument is the clock reading; without one there is no clock row, and the Battery
    // row is followed directly by Uptime.
    const QList<StatusRow> rows = StatusRowPresenter::repeaterRows(repeaterStats(), std::nullopt);
    QStringList titles;
    for (const StatusRow &row : rows)
        titles << row.title;
    // Comparing the whole list makes an added, missing or moved row fail, which the lookups by
    // title below would not notice.
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Battery"), QStringLiteral("Uptime"), QStringLiteral("Total Airtime"),
                           QStringLiteral("Last RSSI"), QStringLiteral("Last SNR"), QStringLiteral("Noise Floor"),
                           QStringLiteral("Packets Sent"), QStringLiteral("Packets Received"),
                           QStringLiteral("Duplicate Packets Seen"), QStringLiteral("Received Packet Errors"),
                           QStringLiteral("Queue Length"), QStringLiteral("Debug Flags")}));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Battery")), QStringLiteral("58% / 3.70v"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Uptime")), QStringLiteral("1 day 1h 1m 1s"));
    // The day count is written even when it is zero, and only one day takes the singular, as the
    // uptime above shows.
    EXPECT_EQ(valueOf(rows, QStringLiteral("Total Airtime")), QStringLiteral("TX: 0 days 1h 1m 1s\nRX: ???"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Last RSSI")), QStringLiteral("-80"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Last SNR")), QStringLiteral("-9.5"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Noise Floor")), QStringLiteral("-112dB"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Packets Sent")), QStringLiteral("Total: 50, Flood: 30, Direct: 20"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Packets Received")), QStringLiteral("Total: 100, Flood: 60, Direct: 40"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Duplicate Packets Seen")), QStringLiteral("Flood: 4, Direct: 3"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Received Packet Errors")), QStringLiteral("???"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Queue Length")), QStringLiteral("TX Queue: 2"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Debug Flags")), QStringLiteral("7"));
}

TEST(StatusRowPresenterTest, RepeaterReceiveAirtimeZeroIsUnknownAndTheClockRowFollowsTheBattery) {
    RepeaterStats stats = repeaterStats();
    // Zero means different things in these two fields: as receive airtime it is shown as unknown,
    // as an error count it is a real 0.
    stats.rxAirTimeSeconds = 0;
    stats.receiveErrors = 0;
    QList<StatusRow> rows = StatusRowPresenter::repeaterRows(stats, 1700000000);
    EXPECT_EQ(valueOf(rows, QStringLiteral("Total Airtime")), QStringLiteral("TX: 0 days 1h 1m 1s\nRX: ???"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Received Packet Errors")), QStringLiteral("0"));
    // Stops the test here if there are too few rows, since rows[1] would otherwise read past the
    // end of the list.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[1].title, QStringLiteral("Clock • At Login"));
    EXPECT_TRUE(rows[1].clockHelp);

    // A non-zero receive airtime replaces the question marks: 61 s is 1m 1s. Dropping the clock
    // reading in the same call must also remove its row.
    stats.rxAirTimeSeconds = 61;
    rows = StatusRowPresenter::repeaterRows(stats, std::nullopt);
    EXPECT_EQ(valueOf(rows, QStringLiteral("Total Airtime")),
              QStringLiteral("TX: 0 days 1h 1m 1s\nRX: 0 days 0h 1m 1s"));
    EXPECT_FALSE(hasRow(rows, QStringLiteral("Clock • At Login")));
}

TEST(StatusRowPresenterTest, RoomRowsFromDecodedStatusBytes) {
    QByteArray bytes;
    // These helpers append the low byte first, the order in which the decoder is expected to read
    // the status.
    auto u16 = [&](int v) { bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    // The comma operator evaluates from left to right, so the fields land in the order written, 52
    // bytes in all. -70 is masked to 16 bits, 0xFFBA, and must be read back as signed. Among the
    // others, 4250 is the battery, 31 the noise floor, 9 the packets sent and 60 the airtime in
    // seconds.
    u16(4250), u16(1), u16(31), u16(-70 & 0xffff), u32(10), u32(9), u32(60), u32(120);
    // 5 and 4 are the flood and direct parts of the 9 packets sent, 22 is the SNR in quarters,
    // thus 5.5, and the closing 12 and 34 are the messages posted and pushed.
    u32(5), u32(4), u32(6), u32(4), u16(0), u16(22), u16(1), u16(2), u16(12), u16(34);
    BufferReader reader(bytes);
    const QList<StatusRow> rows = StatusRowPresenter::roomRows(RoomStats::decode(reader));
    // A fatal check, because first() and last() below need a list that is not empty.
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.first().value, QStringLiteral("100% / 4.25v"));
    // A room shows one airtime without the TX and RX lines of a repeater.
    EXPECT_EQ(valueOf(rows, QStringLiteral("Total Airtime")), QStringLiteral("0 days 0h 1m 0s"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Noise Floor")), QStringLiteral("???"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Last RSSI")), QStringLiteral("-70"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Last SNR")), QStringLiteral("5.5"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Packets Sent")), QStringLiteral("Total: 9, Flood: 5, Direct: 4"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("Messages Posted")), QStringLiteral("12"));
    // The last row comes from the last two bytes of the status, so a field read at the wrong width
    // earlier on would show up here.
    EXPECT_EQ(rows.last().title, QStringLiteral("Messages Pushed"));
    EXPECT_EQ(rows.last().value, QStringLiteral("34"));
}

} // namespace
