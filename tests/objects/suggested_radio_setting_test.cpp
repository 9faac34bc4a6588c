/*
 * Reads one suggested radio preset, writes it again and expects the same JSON. The tests then
 * alter a fresh copy of the preset one member at a time: the network settings may be null or
 * missing, while the other altered members must be present and of the right type, or
 * FormatException follows.
 */
#include "objects/suggested_radio_setting.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
nlohmann::json preset() {
    // The literal needs its own delimiter because the title ends in )" and would otherwise close
    // the string early.
    return nlohmann::json::parse(R"json({"title":"EU/UK (Narrow)","description":"Recommended",
        "frequency":"869.618","spreading_factor":"8","bandwidth":"62.5","coding_rate":"8",
        "network_settings":{"path_hash_size":2}})json");
}
} // namespace

TEST(SuggestedRadioSetting, ReadsAndWritesEveryMember) {
    const auto setting = SuggestedRadioSetting::fromJson(preset());
    EXPECT_EQ(setting.title, QStringLiteral("EU/UK (Narrow)"));
    EXPECT_EQ(setting.frequency, QStringLiteral("869.618"));
    EXPECT_EQ(setting.spreadingFactor, QStringLiteral("8"));
    EXPECT_EQ(setting.bandwidth, QStringLiteral("62.5"));
    EXPECT_EQ(setting.codingRate, QStringLiteral("8"));
    ASSERT_TRUE(setting.networkSettings);
    EXPECT_EQ(setting.networkSettings->pathHashSize, 2);
    EXPECT_EQ(setting.toJson(), preset());
    EXPECT_EQ(SuggestedRadioSetting::fromJson(setting.toJson()), setting);
}

TEST(SuggestedRadioSetting, NetworkSettingsAreOptional) {
    // Both forms read as none, and both are written back with the key present and null, so a
    // document without the key gains one.
    for (const char *networkSettings : {"null", "absent"}) {
        auto json = preset();
        if (std::string(networkSettings) == "absent")
            json.erase("network_settings");
        else
            json["network_settings"] = nullptr;
        const auto setting = SuggestedRadioSetting::fromJson(json);
        EXPECT_EQ(setting.networkSettings, std::nullopt) << networkSettings;
        EXPECT_TRUE(setting.toJson()["network_settings"].is_null()) << networkSettings;
    }
}

TEST(SuggestedRadioSetting, PathHashSizeTakesAnyNumber) {
    auto json = preset();
    // A fraction is cut off, not rounded: 2.9 reads as 2.
    json["network_settings"]["path_hash_size"] = 2.9;
    EXPECT_EQ(SuggestedRadioSetting::fromJson(json).networkSettings->pathHashSize, 2);
}

TEST(SuggestedRadioSetting, RejectsMissingOrMistypedMembers) {
    // "absent" is a marker for the loop below, which erases the key instead of storing the word.
    // The frequency is refused as a number because it is kept as text. Being optional does not let
    // network_settings be a plain number, and 1e300 lies outside the integer range.
    const std::pair<const char *, nlohmann::json> changes[] = {{"title", nullptr},
                                                               {"frequency", 869.618},
                                                               {"coding_rate", nullptr},
                                                               {"bandwidth", "absent"},
                                                               {"network_settings", 2},
                                                               {"network_settings", {{"path_hash_size", "2"}}},
                                                               {"network_settings", {{"path_hash_size", 1e300}}}};
    for (const auto &[key, value] : changes) {
        // A new copy for each change keeps one broken member from causing the next case's failure.
        auto json = preset();
        if (value == "absent")
            json.erase(key);
        else
            json[key] = value;
        EXPECT_THROW(SuggestedRadioSetting::fromJson(json), FormatException) << key << " = " << value;
    }
    EXPECT_THROW(SuggestedRadioSetting::fromJson(nlohmann::json::array()), FormatException);
}
