#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// A coverage layer computed by the web service: a tile source valid until it expires.
struct CoverageLayer {
    // Zoom range drawn when the service names none.
    static constexpr int64_t kDefaultMinZoomLevel = 1;
    static constexpr int64_t kDefaultMaxZoomLevel = 10;

    std::optional<QString> id; // the handle for deleting the layer
    std::optional<int64_t> expiresAt;
    std::optional<int64_t> minZoomLevel;
    std::optional<int64_t> maxZoomLevel;
    std::optional<QString> tileServerUrl;            // template with {z}, {x} and {y}
    std::optional<QList<QList<double>>> boundingBox; // coordinate pairs

    int64_t effectiveMinZoomLevel() const { return minZoomLevel.value_or(kDefaultMinZoomLevel); }
    int64_t effectiveMaxZoomLevel() const { return maxZoomLevel.value_or(kDefaultMaxZoomLevel); }

    // Throws FormatException on a member of the wrong JSON type.
    static CoverageLayer fromJson(const nlohmann::json &json);
    // Every key, in the order of the fields.
    nlohmann::ordered_json toJson() const;

    bool operator==(const CoverageLayer &) const = default;
};
