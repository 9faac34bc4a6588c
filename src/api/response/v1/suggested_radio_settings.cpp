/*
 * Maps the preset list and its accompanying text between JSON and struct.
 */
#include "api/response/v1/suggested_radio_settings.h"

#include "utils/json_util.h"

SuggestedRadioSettings SuggestedRadioSettings::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "SuggestedRadioSettings");
    // An entry that fails to parse throws out of this function, so the caller gets no partly
    // filled preset list.
    return {
        .infoMessage = JsonUtil::optionalString(json, "info_message"),
        .entries = JsonUtil::optionalList<SuggestedRadioSetting>(json, "entries"),
    };
}

nlohmann::json SuggestedRadioSettings::toJson() const {
    return {{"info_message", JsonUtil::toJson(infoMessage)}, {"entries", JsonUtil::toJson(entries)}};
}
