/*
 * Unwraps the configuration from the "config" member and wraps it again; Config itself does the
 * section mapping.
 */
#include "api/response/v1/config_response.h"

#include "utils/json_util.h"

ConfigResponse ConfigResponse::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ConfigResponse");
    return {.config = JsonUtil::optionalObject<Config>(json, "config")};
}

// The outer braces hold one key and value pair, which nlohmann::json turns into an object, not an
// array.
nlohmann::json ConfigResponse::toJson() const { return {{"config", JsonUtil::toJson(config)}}; }
