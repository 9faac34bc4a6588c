/*
 * Checks the text, icons, colours and positions derived from contact rows, and the wording of
 * their routes. Most tests walk a table of inputs and expected results, streaming the input into
 * the failure message where the loop alone would not show which row failed. Stored coordinates are
 * whole millionths of a degree and become QGeoCoordinate values before distances are measured.
 * Route lengths are packed bytes that must be split into hop count and hop size before the path
 * bytes can be cut into entries. Saved and discovered contacts go through separate helpers, whose
 * rules for missing or short data differ.
 */
#include "database/rows/contact_util.h"
#include "database/rows/discovered_contact_util.h"
#include "database/rows/path_util.h"

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "packets/self_info_response.h"

#include <gtest/gtest.h>

#include <optional>

// Initials are the first grapheme of the first and last words, in the case they were typed, so
// "Ada King Lovelace" gives "AL". An emoji anywhere in the name wins over the letters, as in "Base
// 🚀 camp". A blank name gives no value.
TEST(ContactUtil, InitialsByGraphemeAndEmoji) {
    const struct {
        const char *name;
        std::optional<const char *> initials;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Bob", "B"},
        {"  Bob", "B"},
        {"Ada King Lovelace", "AL"},
        {"ada lovelace", "al"},
        {"Ada  Lovelace", "AL"}, // split at single blanks: an empty middle part
        {"Base \xF0\x9F\x9A\x80 camp", "\xF0\x9F\x9A\x80"},
        {"e\xCC\x81"
         "mile",
         "e\xCC\x81"}, // letter + combining accent, whole
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD thumbs", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}, // modifier sequence
        {"Team \xF0\x9F\x87\xB3\xF0\x9F\x87\xBF", "\xF0\x9F\x87\xB3\xF0\x9F\x87\xBF"},   // flag
        {"node \xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F"},                   // text-default + VS16
        {"Repeater 2", "R2"},                                                            // a digit is not an emoji
        {"#42 site", "#s"},
        {"\xF0\x9D\x90\x80"
         "lpha \xF0\x9D\x90\x81"
         "eta",
         "\xF0\x9D\x90\x80\xF0\x9D\x90\x81"}, // never half a surrogate pair
    };
    for (const auto &c : cases) {
        // nullopt and an empty QString are different results here: a blank name must give no value
        // at all, not an empty text.
        const auto expected = c.initials ? std::optional<QString>(QString::fromUtf8(*c.initials)) : std::nullopt;
        EXPECT_EQ(ContactUtil::getInitials(QString::fromUtf8(c.name)), expected) << c.name;
    }
}

// Type 1 shows initials when the name yields them, and the given font size comes back unchanged.
// Passing false as the last argument, or a blank name, falls back to the type's icon. Type 2 gets
// its icon even though "Hill" has a usable initial.
TEST(ContactUtil, IconOrInitials) {
    const auto chat = ContactUtil::getContactIconOrInitials(1, QStringLiteral("Ada King"), 14.0);
    EXPECT_EQ(chat.initials, QStringLiteral("AK"));
    EXPECT_EQ(chat.fontSize, 14.0);
    const auto noInitials = ContactUtil::getContactIconOrInitials(1, QStringLiteral("Ada"), std::nullopt, false);
    EXPECT_FALSE(noInitials.initials);
    EXPECT_EQ(noInitials.icon, QStringLiteral("person"));
    EXPECT_EQ(ContactUtil::getContactIconOrInitials(1, QStringLiteral("  ")).icon, QStringLiteral("person"));
    EXPECT_EQ(ContactUtil::getContactIconOrInitials(2, QStringLiteral("Hill")).icon, QStringLiteral("cell_tower"));
    // Numbers outside 1 to 4 must still give an icon, so both 0 and 9 are tried.
    const std::pair<int, const char *> icons[] = {{1, "person"}, {2, "cell_tower"},    {3, "groups"},
                                                  {4, "memory"}, {0, "question_mark"}, {9, "question_mark"}};
    for (const auto &[type, icon] : icons)
        EXPECT_EQ(ContactUtil::getIconForContactType(type), QLatin1String(icon));
    const std::pair<int, const char *> labels[] = {{1, "Chat Client"},          {2, "Repeater"},
                                                   {3, "Room Server"},          {4, "Sensor"},
                                                   {0, "Unknown Contact Type"}, {7, "Unknown Contact Type"}};
    for (const auto &[type, label] : labels)
        EXPECT_EQ(ContactUtil::getLabelForContactType(type), QLatin1String(label));
}

// Expected colours computed independently with Python's colorsys.
TEST(ContactUtil, AvatarColours) {
    // Colours are 0xAARRGGBB with full alpha. For the same name, types 2 and 0 share one colour
    // while type 1 gets another.
    EXPECT_EQ(ContactUtil::getColourForContactName(1, QStringLiteral("abc")), 0xFF4F33CCu);
    EXPECT_EQ(ContactUtil::getColourForContactName(2, QStringLiteral("abc")), 0xFF607E8Cu);
    EXPECT_EQ(ContactUtil::getColourForContactName(0, QStringLiteral("abc")), 0xFF607E8Cu);
    // The second argument is the HSL lightness in percent. For 50 the largest and smallest
    // channels are 0xCC and 0x33, and (204 + 51) / 2 is half of 255; for 80 they are 0xEB and
    // 0xAD, and (235 + 173) / 2 = 204 is 80% of 255.
    EXPECT_EQ(ContactUtil::getColourForName(QStringLiteral("a"), 50), 0xFFCC3366u);
    EXPECT_EQ(ContactUtil::getColourForName(QString(), 30), 0xFF797A1Fu);
    EXPECT_EQ(ContactUtil::getColourForName(QStringLiteral("\u00E9"), 80), 0xFFC2EBADu);
}

// The limits of 90 and 180 degrees are inclusive, and one millionth beyond them is refused. For
// hasValidPosition only a pair of zeros means unset, so a point on the equator is valid;
// getPositionFromSelfInfo is stricter and gives nothing when either coordinate is zero.
TEST(ContactUtil, PositionsAndDistances) {
    const struct {
        int64_t lat, lon;
        bool valid;
    } positions[] = {
        {0, 0, false},
        {0, 10'000'000, true},
        {90'000'001, 10'000'000, false},
        {-90'000'000, -180'000'000, true},
        {10'000'000, 180'000'001, false},
        {-90'000'001, 0, false},
    };
    for (const auto &p : positions) {
        EXPECT_EQ(ContactUtil::hasValidPosition(p.lat, p.lon), p.valid) << p.lat << "," << p.lon;
    }
    // With no self info at all the answer is an absent position, so callers may ask before the
    // radio has reported.
    EXPECT_FALSE(ContactUtil::getPositionFromSelfInfo(nullptr));
    const struct {
        int32_t lat, lon;
        std::optional<QGeoCoordinate> position;
    } own[] = {
        {0, 10'000'000, std::nullopt}, // one zero coordinate is enough to count as unset
        {10'000'000, 0, std::nullopt},
        {-36'848'500, 174'763'300, QGeoCoordinate(-36.8485, 174.7633)},
        {90'000'000, -180'000'000, QGeoCoordinate(90, -180)},
        {95'000'000, 10'000'000, std::nullopt}, // off the globe: no distance can be measured from it
    };
    for (const auto &o : own) {
        SelfInfoResponse selfInfo;
        selfInfo.advLat = o.lat;
        selfInfo.advLon = o.lon;
        EXPECT_EQ(ContactUtil::getPositionFromSelfInfo(&selfInfo), o.position) << o.lat << "," << o.lon;
    }
    // One degree along the equator is 111.32 km, which implies an Earth radius of 6378.137 km; a
    // mean radius of 6371 km would give 111.19 and fail these rows. The unit is picked before
    // rounding, which is why 999.65 m prints as "1000m" and not as kilometres.
    const struct {
        QGeoCoordinate a, b;
        const char *text;
    } distances[] = {
        {{0, 0}, {0, 1}, "111.32km / 69.17mi"},
        {{0, 0}, {0, 0.00898}, "1000m / 3280ft"}, // 999.65 m: still metres
        {{-36.8485, 174.7633}, {51.5074, -0.1278}, "18356.54km / 11406.22mi"},
        {{10, 10}, {10, 10}, "0m / 0ft"},
    };
    for (const auto &d : distances)
        EXPECT_EQ(ContactUtil::getDistanceBetween(d.a, d.b), QLatin1String(d.text));
}

TEST(ContactUtil, KeysAndPermissions) {
    // Every byte holds its own index, so the expected text shows which bytes were taken: by
    // default four from each end, or as many as the second argument says.
    QByteArray key(32, '\0');
    for (int i = 0; i < 32; ++i)
        key[i] = char(i);
    EXPECT_EQ(ContactUtil::formatPublicKeyShort(key), QStringLiteral("<00010203...1c1d1e1f>"));
    EXPECT_EQ(ContactUtil::formatPublicKeyShort(key, 2), QStringLiteral("<0001...1e1f>"));
    // Each permission is one bit: 0x02 base, 0x04 location, 0x08 environment. The refused values
    // have other bits set, so a test for "not zero" would fail: 0x0A is 0x08 + 0x02 without 0x04,
    // and 0x16 is 0x10 + 0x04 + 0x02 without 0x08.
    EXPECT_TRUE(ContactUtil::hasPermissionTelemetryModeBase(0x03));
    EXPECT_FALSE(ContactUtil::hasPermissionTelemetryModeBase(0x01)); // the favourite bit only
    EXPECT_TRUE(ContactUtil::hasPermissionTelemetryModeLocation(0x04));
    EXPECT_FALSE(ContactUtil::hasPermissionTelemetryModeLocation(0x0A));
    EXPECT_TRUE(ContactUtil::hasPermissionTelemetryModeEnvironment(0x08));
    EXPECT_FALSE(ContactUtil::hasPermissionTelemetryModeEnvironment(0x16));
}

namespace {
// Takes millionths of a degree and leaves the other fields at their defaults, so only the position
// can affect the result.
Contact contactAt(int64_t lat, int64_t lon) {
    Contact contact;
    contact.advLat = lat;
    contact.advLon = lon;
    return contact;
}

DiscoveredContact discoveredAt(int64_t lat, int64_t lon) {
    DiscoveredContact contact;
    contact.advLat = lat;
    contact.advLon = lon;
    return contact;
}
} // namespace

// A row's position follows the pair-of-zeros rule, so latitude 0 with longitude 10 is kept. A
// distance needs both ends: it is absent when the own position is missing or the row has none.
TEST(ContactUtil, RowPositionsAndDistanceFromTheOwnRadio) {
    EXPECT_FALSE(ContactUtil::getPosition(contactAt(0, 0)));
    EXPECT_FALSE(ContactUtil::getPosition(contactAt(90'000'001, 0)));
    EXPECT_EQ(ContactUtil::getPosition(contactAt(0, 10'000'000)), QGeoCoordinate(0, 10));
    EXPECT_FALSE(DiscoveredContactUtil::getPosition(discoveredAt(0, 0)));
    EXPECT_EQ(DiscoveredContactUtil::getPosition(discoveredAt(-90'000'000, -180'000'000)), QGeoCoordinate(-90, -180));

    const QGeoCoordinate own(0, 0);
    EXPECT_EQ(ContactUtil::getDistanceAway(contactAt(0, 1'000'000), own), QStringLiteral("111.32km / 69.17mi"));
    EXPECT_FALSE(ContactUtil::getDistanceAway(contactAt(0, 1'000'000), std::nullopt));
    EXPECT_FALSE(ContactUtil::getDistanceAway(contactAt(0, 0), own));
    EXPECT_EQ(DiscoveredContactUtil::getDistanceAway(discoveredAt(0, 8'980), own), QStringLiteral("1000m / 3280ft"));
    EXPECT_FALSE(DiscoveredContactUtil::getDistanceAway(discoveredAt(0, 8'980), std::nullopt));
    EXPECT_FALSE(DiscoveredContactUtil::getDistanceAway(discoveredAt(0, 0), own));
}

TEST(PathUtil, ContactHopsAndOutPath) {
    // The field is 6 + 58 = 64 bytes, longer than the paths cut from it, so the length byte alone
    // says where a path ends. With 0x83 three hops of three bytes are read, nine in all, and the
    // last entry comes from the zero bytes.
    const QByteArray pathField = QByteArray::fromHex("aabbccddeeff") + QByteArray(58, '\0');
    const struct {
        int64_t outPathLen;
        QByteArray outPath;
        bool flood;
        const char *hops;
        const char *path;
    } cases[] = {
        {255, pathField, true, "Flood", ""},
        {-1, pathField, true, "Flood", ""}, // the flood byte read signed
        {0, pathField, false, "Direct", ""},
        {1, pathField, false, "1 hop", "aa"},
        {3, pathField, false, "3 hops", "aa,bb,cc"},
        {0x42, pathField, false, "2 hops", "aabb,ccdd"}, // 2 bytes per hop, 2 hops
        {0x83, pathField, false, "3 hops", "aabbcc,ddeeff,000000"},
        {0x42, QByteArray::fromHex("aabbcc"), false, "2 hops", ""}, // fewer bytes than announced: no path
    };
    for (const auto &c : cases) {
        Contact contact;
        contact.outPathLen = c.outPathLen;
        contact.outPath = c.outPath;
        EXPECT_EQ(ContactUtil::hasFloodPath(contact), c.flood) << c.outPathLen;
        EXPECT_EQ(PathUtil::getContactHopsAwayAsString(contact), QLatin1String(c.hops)) << c.outPathLen;
        // When the stored bytes are too few, the path text is empty but the hop text still follows
        // the length byte, so the two can disagree.
        EXPECT_EQ(PathUtil::getContactOutPathAsString(contact), QLatin1String(c.path)) << c.outPathLen;
    }
}

TEST(PathUtil, DiscoveredContactAdvertPath) {
    // Without a length, each byte counts as one hop. Unlike a saved contact's route, too few bytes
    // make the hop text "Unknown" as well, and 255 is "Unknown" here, not "Flood".
    const struct {
        std::optional<QByteArray> path;
        std::optional<int64_t> pathLen;
        const char *hex;
        const char *hops;
    } cases[] = {
        {std::nullopt, 3, "", "Unknown"},
        {QByteArray::fromHex("aabbcc"), std::nullopt, "aa,bb,cc", "3 Hops"}, // length from the byte count
        {QByteArray::fromHex("aabb"), 0x41, "aabb", "1 Hop"},
        {QByteArray(), 0, "", "Direct"},
        {QByteArray(), std::nullopt, "", "Direct"},
        {QByteArray::fromHex("aabbcc"), 0x42, "", "Unknown"}, // too few bytes
        {QByteArray::fromHex("aabbcc"), 255, "", "Unknown"},
    };
    for (const auto &c : cases) {
        DiscoveredContact contact;
        contact.advertPath = c.path;
        contact.advertPathLen = c.pathLen;
        EXPECT_EQ(PathUtil::getDiscoveredContactAdvertPathAsString(contact), QLatin1String(c.hex)) << c.hops;
        EXPECT_EQ(PathUtil::getDiscoveredContactAdvertHopsAwayAsString(contact), QLatin1String(c.hops)) << c.hex;
    }
}

// Takes a plain hop count, not the packed length byte, so callers must split that byte first.
// Flood is accepted as 255 or as the same byte read signed, -1.
TEST(PathUtil, FormatHops) {
    const std::pair<int, const char *> cases[] = {{0, "Direct"},   {1, "1 Hop"},   {2, "2 Hops"},
                                                  {63, "63 Hops"}, {255, "Flood"}, {-1, "Flood"}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(PathUtil::formatHops(count), QLatin1String(text)) << count;
}
