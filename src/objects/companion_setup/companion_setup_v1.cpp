/*
 * Converts a shared setup document to and from JSON, leaving the radio settings, channels and
 * contacts to their own types. Its sections are separate from those of CompanionConfig.
 */
#include "objects/companion_setup/companion_setup_v1.h"

#include "utils/json_util.h"

CompanionSetupV1 CompanionSetupV1::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "CompanionSetupV1");
    // An exception from any nested entry leaves this function before a result exists, so a caller
    // never gets a half-read setup.
    return {
        .title = JsonUtil::optionalString(json, "title"),
        .description = JsonUtil::optionalString(json, "description"),
        .website = JsonUtil::optionalString(json, "website"),
        .radioSettings = JsonUtil::optionalObject<SuggestedRadioSetting>(json, "radio_settings"),
        .channels = JsonUtil::optionalList<CompanionSetupV1Channel>(json, "channels"),
        .contacts = JsonUtil::optionalList<CompanionSetupV1Contact>(json, "contacts"),
    };
}

nlohmann::ordered_json CompanionSetupV1::toJson() const {
    // Starts from an empty object so that a setup with no members gives {}.
    auto json = nlohmann::ordered_json::object();
    JsonUtil::putIfSet(json, "title", title);
    JsonUtil::putIfSet(json, "description", description);
    JsonUtil::putIfSet(json, "website", website);
    JsonUtil::putIfSet(json, "radio_settings", radioSettings);
    JsonUtil::putIfSet(json, "channels", channels);
    JsonUtil::putIfSet(json, "contacts", contacts);
    return json;
}
