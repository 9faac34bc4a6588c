#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Position section of a configuration document: decimal degrees as texts ("0.0" when unset).
struct PositionSettings {
    std::optional<QString> latitude;
    std::optional<QString> longitude;

    // Throws FormatException on a member of the wrong JSON type.
    static PositionSettings fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const PositionSettings &) const = default;
};
