#pragma once

#include "objects/geo_json_geometry.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// A GeoJSON feature: its type, free-form properties and geometry.
struct GeoJsonFeature {
    std::optional<QString> type;
    std::optional<nlohmann::json> properties; // a JSON object with any values
    std::optional<GeoJsonGeometry> geometry;

    // Throws FormatException on a member of the wrong JSON type.
    static GeoJsonFeature fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const GeoJsonFeature &) const = default;
};
