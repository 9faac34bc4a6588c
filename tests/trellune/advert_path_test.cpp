/*
 * Checks advert decoding and the path type against hand-built bytes and text. A helper puts a
 * fixed 100-byte front on each advert, so a case spells out just the application data; decoding
 * keeps that data raw, and parsing it is a later step with failures of its own. Paths are built
 * from a length byte with bytes, or from comma-separated hex, then turned into text, a fixed-size
 * field or shorter hashes. Input that does not fit gives an empty optional in some places and an
 * exception in others, and the cases pin down which.
 */
#include "io/buffer_reader.h"
#include "trellune/advert.h"
#include "trellune/trellune_path.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

namespace {
// fromHex skips characters that are not hex digits, so the blanks in the literals merely mark
// field borders.
QByteArray pathHex(const char *text) { return QByteArray::fromHex(text); }

Advert advertWithAppData(const QByteArray &appData) {
    // 32 key bytes, 4 timestamp bytes and 64 signature bytes, so the application data starts at
    // offset 100.
    return Advert::fromBytes(QByteArray(32, '\x11') + QByteArray(4, '\0') + QByteArray(64, '\x22') + appData);
}
} // namespace

TEST(Advert, ReadsKeyAndKeepsTheApplicationData) {
    const Advert advert = advertWithAppData(pathHex("81") + "Bob");
    EXPECT_EQ(advert.publicKey, QByteArray(32, '\x11'));
    EXPECT_EQ(advert.appData, pathHex("81") + "Bob");
    // Exactly 100 bytes is a whole advert with empty application data; one byte less fails.
    EXPECT_EQ(Advert::fromBytes(QByteArray(100, '\0')).appData, QByteArray());
    EXPECT_THROW(Advert::fromBytes(QByteArray(99, '\0')), RangeError);
}

TEST(Advert, ParsesApplicationData) {
    struct Case {
        const char *name;
        QByteArray appData;
        int type;
        const char *typeString;
        AppData expected;
    };
    // The first byte holds the type in its low four bits, and its upper bits announce the fields:
    // 0x10 a position, 0x20 and 0x40 a two-byte field each, 0x80 a name taking the rest. 0x92 is
    // thus type 2 with position and name. Coordinates are signed little-endian millionths:
    // 1c3d8602 is 42351900, read as 42.3519. A name bit with nothing after it gives an empty name,
    // not a missing one.
    const Case cases[] = {
        {"repeater with position and name",
         pathHex("92 1c3d8602 c0dedcf7") + "Hilltop",
         2,
         "REPEATER",
         {42.3519, -136.52, QStringLiteral("Hilltop")}},
        {"chat node, nothing else", pathHex("01"), 1, "CHAT", {}},
        {"two two-byte fields before the name",
         pathHex("e1 0102 0304") + "Ann",
         1,
         "CHAT",
         {std::nullopt, std::nullopt, QStringLiteral("Ann")}},
        {"room with position, no name", pathHex("13 00000000 00000000"), 3, "ROOM", {0.0, 0.0, std::nullopt}},
        {"sensor, malformed UTF-8 name",
         pathHex("84 41ff42"),
         4,
         "SENSOR",
         {std::nullopt, std::nullopt,
          QStringLiteral("A\uFFFD"
                         "B")}},
        {"no type", pathHex("80"), 0, "NONE", {std::nullopt, std::nullopt, QString()}},
        {"unknown type", pathHex("07"), 7, "0x07", {}},
    };
    for (const auto &c : cases) {
        const Advert advert = advertWithAppData(c.appData);
        EXPECT_EQ(advert.parseAppData(), c.expected) << c.name;
        EXPECT_EQ(advert.getType(), c.type) << c.name;
        EXPECT_EQ(advert.getTypeString(), QLatin1String(c.typeString)) << c.name;
    }
}

TEST(Advert, ShortApplicationDataFails) {
    EXPECT_THROW(advertWithAppData({}).parseAppData(), RangeError);
    EXPECT_THROW(advertWithAppData({}).getType(), RangeError);
    EXPECT_THROW(advertWithAppData({}).getTypeString(), RangeError);
    // Each input ends inside a field that its first byte announces: 0 and 7 of 8 position bytes, 1
    // of 2 bytes, 3 of 4.
    for (const char *appData : {"10", "10 01020304 050607", "20 01", "60 0102 03"}) {
        EXPECT_THROW(advertWithAppData(pathHex(appData)).parseAppData(), RangeError) << appData;
    }
}

TEST(TrellunePath, FromPathAndLength) {
    struct Case {
        int pathLen;
        QByteArray path;
        std::optional<TrellunePath> expected;
    };
    // The top two bits plus one are the hash size, the low six the hop count. 0x43 means 3 hops of
    // 2 bytes, so five bytes give no path and six do. 0xFF asks for 63 * 4 = 252 bytes, more than
    // the 64 given. Surplus bytes are ignored, as after 0x02.
    const Case cases[] = {
        {0x00, QByteArray(64, '\0'), TrellunePath(1, {})},
        {0x40, QByteArray(64, '\0'), TrellunePath(2, {})},
        {0xFF, QByteArray(64, '\0'), std::nullopt},
        {0x43, pathHex("0102030405"), std::nullopt},
        {0x43, pathHex("010203040506"), TrellunePath(2, {pathHex("0102"), pathHex("0304"), pathHex("0506")})},
        {0x02, pathHex("aabbccdd"), TrellunePath(1, {pathHex("aa"), pathHex("bb")})},
        {0x82, pathHex("aabbccddeeff00"), TrellunePath(3, {pathHex("aabbcc"), pathHex("ddeeff")})},
        {0xC1, pathHex("01020304"), TrellunePath(4, {pathHex("01020304")})},
    };
    for (const auto &c : cases) {
        const auto path = TrellunePath::fromPathAndLength(c.path, c.pathLen);
        EXPECT_EQ(path, c.expected) << c.pathLen;
        if (path) {
            EXPECT_EQ(path->hopCount(), int(path->hops().size()));
        }
    }
}

TEST(TrellunePath, FromPathList) {
    // The hash size comes from the width of the entries, so unequal or empty entries give no path.
    // Absent text is no path either, while empty text is a path of zero hops.
    const std::pair<std::optional<QString>, std::optional<TrellunePath>> cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), TrellunePath(1, {})},
        {QStringLiteral("aa,bb,cc"), TrellunePath(1, {pathHex("aa"), pathHex("bb"), pathHex("cc")})},
        {QStringLiteral("AABB,ccDD"), TrellunePath(2, {pathHex("aabb"), pathHex("ccdd")})},
        {QStringLiteral("0102030405"), TrellunePath(5, {pathHex("0102030405")})},
        {QStringLiteral("aabb,cc"), std::nullopt},
        {QStringLiteral("aa,"), std::nullopt},
        {QStringLiteral(","), std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TrellunePath::fromPathList(text), expected) << text.value_or(QStringLiteral("none")).toStdString();
    // Text that is not whole hex bytes throws instead: a wrong digit, an odd digit count, a blank
    // after the comma.
    for (const char *text : {"zz", "aa,zz", "aab", "aa, bb"}) {
        EXPECT_THROW(TrellunePath::fromPathList(QString::fromLatin1(text)), FormatException) << text;
    }
}

TEST(TrellunePath, ConvertsToTextPathFieldAndSmallerHashes) {
    const TrellunePath path(2, {pathHex("0a0b"), pathHex("ff01")});
    EXPECT_EQ(path.toHexPathString(), QStringLiteral("0a0b,ff01"));
    EXPECT_EQ(path.toPath(), pathHex("0a0bff01") + QByteArray(60, '\0'));
    EXPECT_EQ(TrellunePath(1, {}).toHexPathString(), QString());
    EXPECT_EQ(TrellunePath(1, {}).toPath(), QByteArray(64, '\0'));

    QList<QByteArray> many;
    for (int i = 0; i < 30; ++i)
        many.append(QByteArray(3, char(i + 1)));
    // 30 hops of 3 bytes make 90, cut to the field's 64: 21 whole hops fill 63 bytes, and the last
    // byte is the first of hop 22.
    const QByteArray field = TrellunePath(3, many).toPath();
    EXPECT_EQ(field.size(), 64);
    EXPECT_EQ(field.right(1), QByteArray(1, char(22)));

    const TrellunePath threeByte(3, {pathHex("aabbcc"), pathHex("ddeeff")});
    // Shrinking keeps the leading bytes of each hop; a hash cannot grow, as the missing bytes are
    // unknown.
    EXPECT_EQ(threeByte.toPathHashSize(2), TrellunePath(2, {pathHex("aabb"), pathHex("ddee")}));
    EXPECT_EQ(threeByte.toPathHashSize(3), threeByte);
    // Caught by hand because EXPECT_THROW does not look at the message.
    try {
        TrellunePath(1, {pathHex("aa")}).toPathHashSize(2);
        FAIL() << "expected an argument error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "newPathHashSize can't be greater than existing pathHashSize");
    }
    EXPECT_THROW(threeByte.toPathHashSize(0), std::invalid_argument);
}
