#pragma once

#include "objects/exported_overlay_point.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// A named set of points drawn over the coverage map, in the coverage tool's export file.
struct ExportedOverlay {
    std::optional<QString> name;
    std::optional<QString> colour; // "#RRGGBB", upper-case hexadecimal
    std::optional<QList<ExportedOverlayPoint>> points;

    // "#" and six upper-case hexadecimal digits of a colour whose channels run
    // from 0 to 1, each scaled to 0 to 255 and truncated.
    static QString colourText(double red, double green, double blue);

    // Throws FormatException on a member of the wrong JSON type.
    static ExportedOverlay fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ExportedOverlay &) const = default;
};
