/*
 * Reads and writes the connect screen's single text under "info_message"; the text is passed on as
 * received, with no trimming or length check.
 */
#include "api/response/v1/connect_screen_config.h"

#include "utils/json_util.h"

ConnectScreenConfig ConnectScreenConfig::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ConnectScreenConfig");
    return {.infoMessage = JsonUtil::optionalString(json, "info_message")};
}

nlohmann::json ConnectScreenConfig::toJson() const { return {{"info_message", JsonUtil::toJson(infoMessage)}}; }
