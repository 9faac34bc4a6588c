/*
 * Reads setup documents built in memory, checks the values and the members that are none, then
 * writes the result and reads it again. The second test changes one thing per document and expects
 * FormatException for the whole of it. Both tests start from the radioSettings helper, so its
 * members must stay a complete, valid set.
 */
#include "objects/companion_setup/companion_setup_v1.h"

#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

const char kSecret[] = "00112233445566778899aabbccddeeff";
const char kKey[] = "c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc";

nlohmann::json radioSettings() {
    // The radio values are text and only path_hash_size is a number. Each call builds a new
    // object, so a test may erase a member without touching another test's data.
    return {{"title", "EU"},
            {"description", "Narrow"},
            {"frequency", "869.525"},
            {"spreading_factor", "11"},
            {"bandwidth", "250"},
            {"coding_rate", "5"},
            {"network_settings", {{"path_hash_size", 2}}}};
}

TEST(CompanionSetupV1, ReadsEveryMemberAndLeavesOutWhatIsNone) {
    // The braces decide the JSON type: a list of key and value pairs becomes an object, and one
    // more level around such objects makes an array, as for channels and contacts.
    const nlohmann::json document = {
        {"title", "Club"},
        {"website", "https://club.example"},
        {"radio_settings", radioSettings()},
        {"channels", {{{"name", "#club"}, {"secret", kSecret}, {"region_scope", "#nz"}}, {{"name", "Open"}}}},
        {"contacts", {{{"type", 2}, {"name", "Hill"}, {"public_key", kKey}}}},
        {"description", nullptr},
    };
    const CompanionSetupV1 setup = CompanionSetupV1::fromJson(document);
    EXPECT_EQ(setup.title, QStringLiteral("Club"));
    EXPECT_FALSE(setup.description);
    EXPECT_EQ(setup.website, QStringLiteral("https://club.example"));
    // The ASSERT checks come before each dereference, since reading through an empty optional is
    // undefined.
    ASSERT_TRUE(setup.radioSettings);
    EXPECT_EQ(setup.radioSettings->frequency, QStringLiteral("869.525"));
    ASSERT_TRUE(setup.radioSettings->networkSettings);
    EXPECT_EQ(setup.radioSettings->networkSettings->pathHashSize, 2);
    ASSERT_TRUE(setup.channels);
    ASSERT_EQ(setup.channels->size(), 2);
    EXPECT_EQ(setup.channels->at(0),
              (CompanionSetupV1Channel{QStringLiteral("#club"), QString::fromLatin1(kSecret), QStringLiteral("#nz")}));
    EXPECT_EQ(setup.channels->at(1), (CompanionSetupV1Channel{QStringLiteral("Open"), std::nullopt, std::nullopt}));
    ASSERT_TRUE(setup.contacts);
    EXPECT_EQ(setup.contacts->at(0), (CompanionSetupV1Contact{2, QStringLiteral("Hill"), QString::fromLatin1(kKey)}));

    const nlohmann::ordered_json written = setup.toJson();
    EXPECT_FALSE(written.contains("description"));
    // Inside a channel a none member is written as null, whereas the none description above has no
    // key.
    EXPECT_EQ(written["channels"][1].dump(), R"({"name":"Open","secret":null,"region_scope":null})");
    EXPECT_EQ(CompanionSetupV1::fromJson(nlohmann::json::parse(written.dump())), setup);
    EXPECT_EQ(CompanionSetupV1::fromJson(nlohmann::json::object()), CompanionSetupV1{});
}

TEST(CompanionSetupV1, AMalformedMemberMakesTheWholeDocumentInvalid) {
    nlohmann::json withoutCodingRate = radioSettings();
    // Top-level members may be missing, but radio settings that are present must be complete.
    withoutCodingRate.erase("coding_rate");
    // The contact type must be a whole number: 1.5 is refused here, although CompanionConfig reads
    // 2.9 as 2.
    const std::vector<std::pair<const char *, nlohmann::json>> cases = {
        {"not an object", nlohmann::json::array()},
        {"title a number", {{"title", 5}}},
        {"website a list", {{"website", {"a"}}}},
        {"radio settings without coding_rate", {{"radio_settings", withoutCodingRate}}},
        {"channels an object", {{"channels", {{"name", "A"}}}}},
        {"channel name a number", {{"channels", {{{"name", 1}}}}}},
        {"contact type a text", {{"contacts", {{{"type", "1"}}}}}},
        {"contact type a fraction", {{"contacts", {{{"type", 1.5}}}}}},
        {"contact key a number", {{"contacts", {{{"public_key", 7}}}}}},
    };
    for (const auto &[name, document] : cases) {
        // Names the failing case, as the expression printed by EXPECT_THROW is the same each time
        // round.
        SCOPED_TRACE(name);
        EXPECT_THROW(CompanionSetupV1::fromJson(document), FormatException);
    }
}

} // namespace
