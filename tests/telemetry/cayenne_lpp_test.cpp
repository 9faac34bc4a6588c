/*
 * Checks the CayenneLpp parser on short hex strings: the decoded values, where parsing stops, when
 * it throws, what it logs and how results are looked up. Each record in the data is a channel
 * byte, a type byte and a value whose length depends on the type.
 */
#include "io/buffer_reader.h"
#include "telemetry/cayenne_lpp.h"
#include "utils/memory_logger.h"

#include <gtest/gtest.h>

namespace {
// fromHex skips characters that are not hex digits, so the spaces in the data only group bytes for
// the reader.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

std::vector<Telemetry> parse(const char *data) { return CayenneLpp::parse(hex(data)).values; }
} // namespace

TEST(CayenneLpp, DecodesEachKindOfReading) {
    struct Case {
        const char *data;
        std::vector<Telemetry> expected;
    };
    // Values are big-endian: "016700EB" is channel 1, type 0x67 = 103 and 0x00EB = 235 tenths,
    // thus 23.5. Signedness goes by type: FFFF is -0.01 for type 116 but 65535 for type 101.
    // Whole-number types must come back as int64_t, not double.
    const Case cases[] = {
        {"016700EB", {{1, 103, 23.5}}},
        {"0167FF38", {{1, 103, -20.0}}},
        {"0174019A", {{1, 116, 4.1}}},
        {"0174FFFF", {{1, 116, -0.01}}},
        {"017580 00", {{1, 117, -32.768}}},
        {"026850", {{2, 104, 40.0}}},
        {"0388 06765F F2960A 0003E8", {{3, 136, LatLonAlt{42.3519, -87.9094, 10.0}}}},
        {"0365FFFF", {{3, 101, int64_t(65535)}}},
        {"0365 8000", {{3, 101, int64_t(32768)}}},
        {"0179FF9C", {{1, 121, int64_t(-100)}}},
        {"0176FFFFFFFF", {{1, 118, int64_t(4294967295)}}},
        {"017327 10", {{1, 115, 1000.0}}},
        {"0182000004D2", {{1, 130, 1.234}}},
        {"0002 FFFF 0100 01", {{0, 2, -0.01}, {1, 0, int64_t(1)}}},
        {"05 8E 01 05 78 64", {{5, 142, int64_t(1)}, {5, 120, int64_t(100)}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.data), c.expected) << c.data;
}

TEST(CayenneLpp, StopsAtTheEndMarkerAndAtUnsupportedTypes) {
    // Values read before the stop are kept. Channel 0 with type 0 ends the data even when a valid
    // record follows, and a lone channel byte at the end is dropped quietly.
    const std::pair<const char *, std::vector<Telemetry>> cases[] = {
        {"0000016700EB", {}},
        {"016700EB 0000 0174019A", {{1, 103, 23.5}}},
        {"016700EB 0171 000102030405", {{1, 103, 23.5}}},
        {"0186 0000", {}},
        {"016700EB 02", {{1, 103, 23.5}}},
        {"", {}},
        {"01", {}},
    };
    for (const auto &[data, expected] : cases)
        EXPECT_EQ(parse(data), expected) << data;
}

TEST(CayenneLpp, ValueRunningPastTheEndFails) {
    // Once the type byte of a supported type is read, a short value throws, even with no value
    // byte at all ("0102"). The second string shows that a complete reading before the cut does
    // not prevent it.
    for (const char *data : {"016700", "016700EB0388067657", "0176FFFFFF", "0102"}) {
        EXPECT_THROW(CayenneLpp::parse(hex(data)), RangeError) << data;
    }
}

TEST(CayenneLpp, LogsEveryStep) {
    // The log is shared, so it is emptied first for the exact comparison of lines below.
    MemoryLogger::clear();
    CayenneLpp::parse(hex("016700EB026850038806765FF2960A0003E8 0171"));
    QStringList lines = MemoryLogger::memoryLogs();
    for (auto &line : lines)
        line = line.mid(11); // drop "[HH:mm:ss] "
    EXPECT_EQ(lines, QStringList({
                         QStringLiteral("[CayenneLpp] parsing data: 016700eb026850038806765ff2960a0003e80171"),
                         QStringLiteral("[CayenneLpp] parsed LPP_TEMPERATURE=23.5"),
                         QStringLiteral("[CayenneLpp] parsed LPP_RELATIVE_HUMIDITY=40.0"),
                         QStringLiteral("[CayenneLpp] parsed LPP_GPS=42.3519,-87.9094,10.0"),
                         QStringLiteral("[CayenneLpp] unsupported type: 113"),
                     }));
    MemoryLogger::clear();
    CayenneLpp::parse(hex("0000"));
    EXPECT_TRUE(MemoryLogger::memoryLogs().last().endsWith(
        QStringLiteral("[CayenneLpp]: channel=0 and type=0 found, not parsing any further...")));
}

TEST(CayenneLppTelemetry, LookupsTakeTheFirstMatchAndKeepChannelOrder) {
    // Channel 2 carries type 116 twice, 0x019A = 4.10 and then 0x0100 = 2.56, so the lookup below
    // shows that the first one wins.
    const auto telemetry = CayenneLpp::parse(hex("0274019A 016700EB 0274 0100 0388 06765FF2960A0003E8"));
    EXPECT_EQ(telemetry.getValue<double>(2, 116), 4.1);
    EXPECT_EQ(telemetry.getValue<double>(1, 103), 23.5);
    EXPECT_EQ(telemetry.getValue<double>(1, 116), std::nullopt);
    // The reading exists but holds a double, so asking for another type finds nothing.
    EXPECT_EQ(telemetry.getValue<int64_t>(2, 116), std::nullopt);
    EXPECT_EQ(telemetry.getGps(3), (LatLonAlt{42.3519, -87.9094, 10.0}));
    EXPECT_EQ(telemetry.getGps(1), std::nullopt);
    // Channels come in order of first appearance, each once: 2, 1, 2, 3 becomes 2, 1, 3.
    EXPECT_EQ(telemetry.getChannels(), (std::vector<int>{2, 1, 3}));
}
