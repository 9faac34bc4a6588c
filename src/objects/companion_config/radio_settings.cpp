/*
 * Converts the radio section of a configuration document to and from JSON as plain integers.
 */
#include "objects/companion_config/radio_settings.h"

#include "utils/json_util.h"

RadioSettings RadioSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "RadioSettings");
    // Units are taken as they stand: frequency in kHz and bandwidth in Hz, so 869525 means 869.525
    // MHz while 250000 means 250 kHz. Nothing is rescaled or range-checked.
    return {
        .frequency = JsonUtil::optionalInt(json, "frequency"),
        .bandwidth = JsonUtil::optionalInt(json, "bandwidth"),
        .spreadingFactor = JsonUtil::optionalInt(json, "spreading_factor"),
        .codingRate = JsonUtil::optionalInt(json, "coding_rate"),
        .txPower = JsonUtil::optionalInt(json, "tx_power"),
    };
}

nlohmann::ordered_json RadioSettings::toJson() const {
    return {
        {"frequency", JsonUtil::toJson(frequency)},
        {"bandwidth", JsonUtil::toJson(bandwidth)},
        {"spreading_factor", JsonUtil::toJson(spreadingFactor)},
        {"coding_rate", JsonUtil::toJson(codingRate)},
        {"tx_power", JsonUtil::toJson(txPower)},
    };
}
