/*
 * Converts one channel of a shared setup to and from JSON, naming its region scope "region_scope",
 * with no separate scope key.
 */
#include "objects/companion_setup/companion_setup_v1_channel.h"

#include "utils/json_util.h"

CompanionSetupV1Channel CompanionSetupV1Channel::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "CompanionSetupV1Channel");
    // A malformed secret still passes here as long as it is a JSON string.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .secret = JsonUtil::optionalString(json, "secret"),
        .regionScope = JsonUtil::optionalString(json, "region_scope"),
    };
}

nlohmann::ordered_json CompanionSetupV1Channel::toJson() const {
    return {
        {"name", JsonUtil::toJson(name)},
        {"secret", JsonUtil::toJson(secret)},
        {"region_scope", JsonUtil::toJson(regionScope)},
    };
}
