/*
 * Passes the "repeaters" section through to the Repeaters type and back; this level adds only the
 * key around it.
 */
#include "api/response/v1/remote_management_config.h"

#include "utils/json_util.h"

RemoteManagementConfig RemoteManagementConfig::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "RemoteManagementConfig");
    return {.repeaters = JsonUtil::optionalObject<Repeaters>(json, "repeaters")};
}

nlohmann::json RemoteManagementConfig::toJson() const { return {{"repeaters", JsonUtil::toJson(repeaters)}}; }
