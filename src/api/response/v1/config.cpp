/*
 * Maps the four configuration sections between JSON and Config. Each section is read and written
 * through its own type, so this code knows only the section keys.
 */
#include "api/response/v1/config.h"

#include "utils/json_util.h"

Config Config::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "Config");
    // Designated initialisers must follow the declaration order in the struct; a new section goes
    // in the same place in both.
    return {
        .connectScreen = JsonUtil::optionalObject<ConnectScreenConfig>(json, "connect_screen"),
        .onboarding = JsonUtil::optionalObject<OnboardingConfig>(json, "onboarding"),
        .remoteManagement = JsonUtil::optionalObject<RemoteManagementConfig>(json, "remote_management"),
        .suggestedRadioSettings = JsonUtil::optionalObject<SuggestedRadioSettings>(json, "suggested_radio_settings"),
    };
}

nlohmann::json Config::toJson() const {
    return {
        {"connect_screen", JsonUtil::toJson(connectScreen)},
        {"onboarding", JsonUtil::toJson(onboarding)},
        {"remote_management", JsonUtil::toJson(remoteManagement)},
        {"suggested_radio_settings", JsonUtil::toJson(suggestedRadioSettings)},
    };
}
