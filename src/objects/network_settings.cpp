/*
 * Maps the path hash size to and from the key path_hash_size, which toJson writes even when the
 * value is none.
 */
#include "objects/network_settings.h"

#include "utils/json_util.h"

#include <nlohmann/json.hpp>

NetworkSettings NetworkSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "NetworkSettings");
    return {.pathHashSize = JsonUtil::optionalInt(json, "path_hash_size")};
}

nlohmann::json NetworkSettings::toJson() const { return {{"path_hash_size", JsonUtil::toJson(pathHashSize)}}; }
