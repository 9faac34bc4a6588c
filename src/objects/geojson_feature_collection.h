#pragma once

#include "objects/exported_overlay_point.h"
#include "objects/geo_json_feature.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A GeoJSON feature collection, as far as this program reads GeoJSON.
struct GeojsonFeatureCollection {
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QList<GeoJsonFeature>> features;

    // The named points the coverage tool takes from the file: features of type
    // "Feature" with a text property "Name" and a "Point" geometry of at least
    // two coordinates (longitude first); any other feature is skipped, one
    // whose "Name" is not text included. Throws CustomException
    // "Missing: FeatureCollection" when the collection's type is not
    // "FeatureCollection".
    QList<ExportedOverlayPoint> namedPoints() const;

    // Throws FormatException when the file is not an object or a member has
    // the wrong JSON type (a line or polygon geometry included).
    static GeojsonFeatureCollection fromJson(const nlohmann::json &json);
    // The keys in this order; a key whose value is none is left out.
    nlohmann::ordered_json toJson() const;

    bool operator==(const GeojsonFeatureCollection &) const = default;
};
