/*
 * Converts a radio preset to and from JSON. The six texts are mandatory when decoding, while the
 * nested network settings are optional and left to NetworkSettings to convert. Encoding writes all
 * seven keys, with null standing for absent network settings.
 */
#include "objects/suggested_radio_setting.h"

#include "utils/json_util.h"

#include <nlohmann/json.hpp>

SuggestedRadioSetting SuggestedRadioSetting::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "SuggestedRadioSetting");
    // A null pointer means there are no network settings; it is dereferenced below only when set.
    const auto *networkSettings = JsonUtil::optionalMember(json, "network_settings");
    return {
        .title = JsonUtil::requiredString(json, "title"),
        .description = JsonUtil::requiredString(json, "description"),
        .frequency = JsonUtil::requiredString(json, "frequency"),
        .spreadingFactor = JsonUtil::requiredString(json, "spreading_factor"),
        .bandwidth = JsonUtil::requiredString(json, "bandwidth"),
        .codingRate = JsonUtil::requiredString(json, "coding_rate"),
        .networkSettings = networkSettings ? std::optional(NetworkSettings::fromJson(*networkSettings)) : std::nullopt,
    };
}

nlohmann::json SuggestedRadioSetting::toJson() const {
    // Numbers stay texts: a spreading factor of "11" is written as a JSON string, the form
    // fromJson requires.
    return {
        {"title", title.toStdString()},
        {"description", description.toStdString()},
        {"frequency", frequency.toStdString()},
        {"spreading_factor", spreadingFactor.toStdString()},
        {"bandwidth", bandwidth.toStdString()},
        {"coding_rate", codingRate.toStdString()},
        {"network_settings", networkSettings ? networkSettings->toJson() : nlohmann::json(nullptr)},
    };
}
