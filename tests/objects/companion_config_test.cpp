/*
 * Writes a fully filled configuration to JSON and reads it back, then tries the edges: members
 * that are none, partial documents, wrong types and refused imports. fullConfig and kFullDocument
 * describe the same configuration in two forms, so a change to one needs the same change to the
 * other. Shape errors are expected as FormatException from fromJson. The import test goes through
 * JsonUtil::parseDocument first, which brings broken JSON syntax under the same expectation.
 */
#include "objects/companion_config.h"

#include "utils/hex_util.h"
#include "utils/json_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

CompanionConfig fullConfig() {
    CompanionConfig config;
    config.name = QStringLiteral("Base");
    config.publicKey = QString(64, QLatin1Char('a'));
    config.privateKey = QString(128, QLatin1Char('b'));
    config.radioSettings = RadioSettings{869525, 250000, 11, 5, 22};
    // Coordinates are held as text, so the digits come back exactly as given instead of passing
    // through a double.
    config.positionSettings = PositionSettings{QStringLiteral("-41.2865"), QStringLiteral("174.7762")};
    config.otherSettings = OtherSettings{0, 1};
    config.autoAddSettings = AutoAddSettings{true, false, true, false, true, 3};
    // The first channel sets its three optional members and the second leaves them none, so the
    // document shows both the value and the null form.
    config.channels =
        QList<companion_config::Channel>{{QStringLiteral("#test"), QStringLiteral("00112233445566778899aabbccddeeff"),
                                          QStringLiteral("#nz"), QStringLiteral("0f0e"), 86400},
                                         {QStringLiteral("Private"), QStringLiteral("ffeeddccbbaa99887766554433221100"),
                                          std::nullopt, std::nullopt, std::nullopt}};
    // Hill has no custom name and Ann no path list, so each of these two optional members appears
    // once set and once as null. The values are positional and must follow the order in which
    // Contact declares its members.
    config.contacts = QList<companion_config::Contact>{
        {2, QStringLiteral("Hill"), std::nullopt, QString(64, QLatin1Char('c')), 1, QStringLiteral("0.0"),
         QStringLiteral("0.0"), 1700000000, 1700000100, QStringLiteral("aa,bb")},
        {1, QStringLiteral("Ann"), QStringLiteral("Annie"), QString(64, QLatin1Char('d')), 0, QStringLiteral("51.5"),
         QStringLiteral("-0.125"), 1, 2, std::nullopt}};
    config.discoveredContacts = QList<companion_config::DiscoveredContact>{
        {3, QStringLiteral("Room"), QString(64, QLatin1Char('e')), 0, QStringLiteral("1.0"), QStringLiteral("2.0"), 5,
         6, QStringLiteral("a1b2,c3d4")}};
    config.regionTransportKeys = QList<companion_config::RegionTransportKey>{
        {QStringLiteral("#nz"), QStringLiteral("0102030405060708090a0b0c0d0e0f10")}};
    return config;
}

// Compared character for character with dump(2): the two-space indent, the order of members and
// the missing newline at the end all matter.
const char kFullDocument[] = R"({
  "name": "Base",
  "public_key": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
  "private_key": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
  "radio_settings": {
    "frequency": 869525,
    "bandwidth": 250000,
    "spreading_factor": 11,
    "coding_rate": 5,
    "tx_power": 22
  },
  "position_settings": {
    "latitude": "-41.2865",
    "longitude": "174.7762"
  },
  "other_settings": {
    "manual_add_contacts": 0,
    "advert_location_policy": 1
  },
  "auto_add_settings": {
    "auto_add_chat": true,
    "auto_add_repeater": false,
    "auto_add_room_server": true,
    "auto_add_sensor": false,
    "overwrite_oldest": true,
    "auto_add_max_hops": 3
  },
  "channels": [
    {
      "name": "#test",
      "secret": "00112233445566778899aabbccddeeff",
      "region_scope_name": "#nz",
      "region_scope_key": "0f0e",
      "message_retention_duration_seconds": 86400
    },
    {
      "name": "Private",
      "secret": "ffeeddccbbaa99887766554433221100",
      "region_scope_name": null,
      "region_scope_key": null,
      "message_retention_duration_seconds": null
    }
  ],
  "contacts": [
    {
      "type": 2,
      "name": "Hill",
      "custom_name": null,
      "public_key": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
      "flags": 1,
      "latitude": "0.0",
      "longitude": "0.0",
      "last_advert": 1700000000,
      "last_modified": 1700000100,
      "out_path_list": "aa,bb"
    },
    {
      "type": 1,
      "name": "Ann",
      "custom_name": "Annie",
      "public_key": "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
      "flags": 0,
      "latitude": "51.5",
      "longitude": "-0.125",
      "last_advert": 1,
      "last_modified": 2,
      "out_path_list": null
    }
  ],
  "discovered_contacts": [
    {
      "type": 3,
      "name": "Room",
      "public_key": "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
      "flags": 0,
      "latitude": "1.0",
      "longitude": "2.0",
      "last_advert": 5,
      "last_modified": 6,
      "advert_path_list": "a1b2,c3d4"
    }
  ],
  "region_transport_keys": [
    {
      "name": "#nz",
      "key": "0102030405060708090a0b0c0d0e0f10"
    }
  ]
})";

TEST(CompanionConfig, WritesEverySectionInOrderAndReadsItBack) {
    const CompanionConfig config = fullConfig();
    // Comparing text is what pins the member order; two parsed nlohmann::json objects would
    // compare equal in whatever order they were written, because that type sorts its keys.
    EXPECT_EQ(config.toJson().dump(2), kFullDocument);
    EXPECT_EQ(CompanionConfig::fromJson(nlohmann::json::parse(kFullDocument)), config);
}

TEST(CompanionConfig, MembersThatAreNoneAreLeftOutAtTheTopAndNullInside) {
    CompanionConfig config;
    config.name = QStringLiteral("Base");
    // Only the name is given. The contact's other members stay none and have to appear as null,
    // while none members of the configuration itself have no key at all.
    config.contacts = QList<companion_config::Contact>{{.name = QStringLiteral("Hill")}};
    const auto json = config.toJson();
    EXPECT_EQ(json.dump(), R"({"name":"Base","contacts":[{"type":null,"name":"Hill","custom_name":null,)"
                           R"("public_key":null,"flags":null,"latitude":null,"longitude":null,"last_advert":null,)"
                           R"("last_modified":null,"out_path_list":null}]})");
    EXPECT_FALSE(json.contains("private_key"));
    // With nothing set the result is an empty object, not null.
    EXPECT_EQ(CompanionConfig().toJson().dump(), "{}");
}

TEST(CompanionConfig, ReadsPartialDocumentsNullsAndAnyNumbers) {
    // Numbers lose their fraction towards zero: 2.9 becomes 2 and -1.5 becomes -1, where rounding
    // down would give -2. A null section reads like an absent one, and an unknown key is passed
    // over.
    const auto config = CompanionConfig::fromJson(nlohmann::json::parse(R"({
        "discovered_contacts": [{"type": 2.9, "name": "Hill", "last_advert": -1.5, "advert_path_list": null}],
        "radio_settings": null, "channels": null, "unknown": {"ignored": true}})"));
    EXPECT_FALSE(config.name);
    EXPECT_FALSE(config.privateKey);
    EXPECT_FALSE(config.radioSettings);
    EXPECT_FALSE(config.channels);
    EXPECT_FALSE(config.contacts);
    // ASSERT ends the test here if the list is empty, because front() on an empty list is
    // undefined.
    ASSERT_EQ(config.discoveredContacts->size(), 1);
    const auto &node = config.discoveredContacts->front();
    EXPECT_EQ(node.type, 2);
    EXPECT_EQ(node.lastAdvert, -1);
    EXPECT_FALSE(node.advertPathList);
    EXPECT_FALSE(node.flags);
}

TEST(CompanionConfig, AMemberOfTheWrongTypeFailsTheWholeDocument) {
    // Reading is lenient about what is missing but strict about types. Numbers and booleans do not
    // stand in for each other, text is not taken as a number, and 1e300 is refused because it
    // cannot fit an integer. One bad list entry is enough: the valid contact before "Hill" does
    // not rescue its document.
    const char *documents[] = {
        R"([])",
        R"("config")",
        R"({"name": 5})",
        R"({"private_key": ["ab"]})",
        R"({"radio_settings": "fast"})",
        R"({"radio_settings": {"frequency": "869525"}})",
        R"({"radio_settings": {"frequency": 1e300}})",
        R"({"position_settings": {"latitude": -41.2865}})",
        R"({"auto_add_settings": {"auto_add_chat": 1}})",
        R"({"channels": {"name": "x"}})",
        R"({"channels": [null]})",
        R"({"contacts": [{"name": "ok"}, "Hill"]})",
        R"({"contacts": [{"latitude": 1.5}]})",
        R"({"discovered_contacts": [{"flags": true}]})",
        R"({"region_transport_keys": [{"key": 16}]})",
    };
    for (const char *document : documents) {
        EXPECT_THROW(CompanionConfig::fromJson(nlohmann::json::parse(document)), FormatException) << document;
    }
}

TEST(CompanionConfig, ARefusedImportNeverRepeatsThePrivateKey) {
    const std::string key(128, 'b');
    // Three ways to fail with the key already in the input: a syntax error after it, valid JSON
    // with a mistyped name, and a key string that is never closed. The last matters because a
    // parse error from nlohmann::json quotes the last token read, which here would be the key
    // itself.
    const std::vector<QByteArray> documents = {
        QByteArray::fromStdString(R"({"private_key": ")" + key + R"(", "name": })"),
        QByteArray::fromStdString(R"({"private_key": ")" + key + R"(", "name": 5})"),
        QByteArray::fromStdString(R"({"private_key": ")" + key + R"(x)"),
    };
    for (const QByteArray &document : documents) {
        try {
            // Both steps stay inside the try: the first and third documents are not valid JSON,
            // while the second parses and can be refused only by fromJson.
            CompanionConfig::fromJson(JsonUtil::parseDocument(document));
            ADD_FAILURE() << "accepted " << document.toStdString();
        } catch (const FormatException &error) {
            // Eight repeated letters are enough to notice a shortened excerpt of the key, not just
            // all 128 characters.
            EXPECT_EQ(std::string(error.what()).find("bbbbbbbb"), std::string::npos) << error.what();
        }
    }
}

} // namespace
