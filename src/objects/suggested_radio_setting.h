#pragma once

#include "objects/network_settings.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// One radio preset offered by the web service (and carried by the companion
// setup link). The numbers travel as texts as the service writes them:
// frequency in MHz, bandwidth in kHz.
struct SuggestedRadioSetting {
    QString title;
    QString description;
    QString frequency;
    QString spreadingFactor;
    QString bandwidth;
    QString codingRate;
    std::optional<NetworkSettings> networkSettings;

    // The six texts are required. Throws FormatException on a missing required
    // member or a member of the wrong JSON type.
    static SuggestedRadioSetting fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const SuggestedRadioSetting &) const = default;
};
