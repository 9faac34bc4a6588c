/*
 * Converts the position section to and from JSON, with coordinates kept as texts.
 */
#include "objects/companion_config/position_settings.h"

#include "utils/json_util.h"

PositionSettings PositionSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "PositionSettings");
    // Keeping the text avoids floating-point rounding, so "52.10" is not shortened to 52.1.
    return {
        .latitude = JsonUtil::optionalString(json, "latitude"),
        .longitude = JsonUtil::optionalString(json, "longitude"),
    };
}

nlohmann::ordered_json PositionSettings::toJson() const {
    return {
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
    };
}
