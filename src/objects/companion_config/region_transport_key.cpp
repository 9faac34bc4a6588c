/*
 * Converts one region key entry of a configuration document to and from JSON.
 */
#include "objects/companion_config/region_transport_key.h"

#include "utils/json_util.h"

companion_config::RegionTransportKey companion_config::RegionTransportKey::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "RegionTransportKey");
    // The key stays text and is not decoded, so its user must check length and digits.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .key = JsonUtil::optionalString(json, "key"),
    };
}

nlohmann::ordered_json companion_config::RegionTransportKey::toJson() const {
    return {
        {"name", JsonUtil::toJson(name)},
        {"key", JsonUtil::toJson(key)},
    };
}
