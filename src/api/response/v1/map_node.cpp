/*
 * Maps a map node between JSON and struct, with the radio parameters nested as their own object
 * under "params". Values are taken over without range checks, and latitude and longitude are read
 * independently, so one can be set without the other.
 */
#include "api/response/v1/map_node.h"

#include "utils/json_util.h"

// Integers are 64 bits wide because "updated_at" in milliseconds, such as 1700000000000, exceeds
// the 32-bit limit of 2147483647.
MapNode MapNode::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "MapNode");
    return {
        .type = JsonUtil::optionalInt(json, "type"),
        .name = JsonUtil::optionalString(json, "name"),
        .publicKey = JsonUtil::optionalString(json, "public_key"),
        .latitude = JsonUtil::optionalDouble(json, "latitude"),
        .longitude = JsonUtil::optionalDouble(json, "longitude"),
        .params = JsonUtil::optionalObject<MapNodeParams>(json, "params"),
        .updatedAt = JsonUtil::optionalInt(json, "updated_at"),
        .uploadedBy = JsonUtil::optionalString(json, "uploaded_by"),
    };
}

nlohmann::json MapNode::toJson() const {
    return {
        {"type", JsonUtil::toJson(type)},
        {"name", JsonUtil::toJson(name)},
        {"public_key", JsonUtil::toJson(publicKey)},
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
        {"params", JsonUtil::toJson(params)},
        {"updated_at", JsonUtil::toJson(updatedAt)},
        {"uploaded_by", JsonUtil::toJson(uploadedBy)},
    };
}
