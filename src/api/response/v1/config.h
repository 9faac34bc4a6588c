#pragma once

#include "api/response/v1/connect_screen_config.h"
#include "api/response/v1/onboarding_config.h"
#include "api/response/v1/remote_management_config.h"
#include "api/response/v1/suggested_radio_settings.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The remote configuration; a section that is none leaves its settings as they are.
struct Config {
    std::optional<ConnectScreenConfig> connectScreen;
    std::optional<OnboardingConfig> onboarding;
    std::optional<RemoteManagementConfig> remoteManagement;
    std::optional<SuggestedRadioSettings> suggestedRadioSettings;

    // Throws FormatException on a member of the wrong JSON type.
    static Config fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const Config &) const = default;
};
