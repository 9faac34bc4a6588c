#pragma once

#include "objects/suggested_radio_setting.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The suggested radio presets of the remote configuration.
struct SuggestedRadioSettings {
    std::optional<QString> infoMessage;
    std::optional<QList<SuggestedRadioSetting>> entries;

    // Throws FormatException on a member of the wrong JSON type, or an entry
    // that lacks a required member.
    static SuggestedRadioSettings fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const SuggestedRadioSettings &) const = default;
};
