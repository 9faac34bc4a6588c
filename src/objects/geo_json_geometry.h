#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The geometry of a GeoJSON feature, as far as this program reads GeoJSON: one
// position (longitude, latitude, optionally altitude). Geometries whose
// coordinates nest lists (lines, polygons) do not decode.
struct GeoJsonGeometry {
    std::optional<QString> type;
    std::optional<QList<double>> coordinates;

    // Throws FormatException on a member of the wrong JSON type, nested coordinates included.
    static GeoJsonGeometry fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const GeoJsonGeometry &) const = default;
};
