#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A named point of an overlay in the coverage tool's export file.
struct ExportedOverlayPoint {
    std::optional<QString> name;
    std::optional<double> latitude;  // degrees
    std::optional<double> longitude; // degrees

    // Throws FormatException on a member of the wrong JSON type.
    static ExportedOverlayPoint fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ExportedOverlayPoint &) const = default;
};
