/*
 * Converts one channel entry of a configuration document to and from JSON, keeping the secret and
 * the scope key as plain texts.
 */
#include "objects/companion_config/channel.h"

#include "utils/json_util.h"

companion_config::Channel companion_config::Channel::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "Channel");
    // No length or hexadecimal check happens here, so code that uses the secret has to validate it
    // first.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .secret = JsonUtil::optionalString(json, "secret"),
        .regionScopeName = JsonUtil::optionalString(json, "region_scope_name"),
        .regionScopeKey = JsonUtil::optionalString(json, "region_scope_key"),
        .messageRetentionDurationSeconds = JsonUtil::optionalInt(json, "message_retention_duration_seconds"),
    };
}

nlohmann::ordered_json companion_config::Channel::toJson() const {
    // Unset members keep their keys, unlike in CompanionConfig, where they are dropped.
    return {
        {"name", JsonUtil::toJson(name)},
        {"secret", JsonUtil::toJson(secret)},
        {"region_scope_name", JsonUtil::toJson(regionScopeName)},
        {"region_scope_key", JsonUtil::toJson(regionScopeKey)},
        {"message_retention_duration_seconds", JsonUtil::toJson(messageRetentionDurationSeconds)},
    };
}
