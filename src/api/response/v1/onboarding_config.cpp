/*
 * Reads and writes the single "enabled" flag, keeping a flag that is none distinct from one that
 * is false.
 */
#include "api/response/v1/onboarding_config.h"

#include "utils/json_util.h"

OnboardingConfig OnboardingConfig::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "OnboardingConfig");
    return {.enabled = JsonUtil::optionalBool(json, "enabled")};
}

nlohmann::json OnboardingConfig::toJson() const { return {{"enabled", JsonUtil::toJson(enabled)}}; }
