/*
 * Converts the one-member answer between JSON and struct; fromJson rejects a non-object before it
 * looks for "message".
 */
#include "api/response/v1/api_response.h"

#include "utils/json_util.h"

ApiResponse ApiResponse::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ApiResponse");
    return {.message = JsonUtil::optionalString(json, "message")};
}

nlohmann::json ApiResponse::toJson() const { return {{"message", JsonUtil::toJson(message)}}; }
