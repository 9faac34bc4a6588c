#pragma once

#include "objects/exported_layer.h"
#include "objects/exported_overlay.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The coverage tool's export file: its layers and overlays.
struct AntennaCoverageExport {
    std::optional<QList<ExportedLayer>> layers;
    std::optional<QList<ExportedOverlay>> overlays;

    // Throws FormatException when the file is not an object or a member has
    // the wrong JSON type.
    static AntennaCoverageExport fromJson(const nlohmann::json &json);
    // "layers", then "overlays"; a list that is none is left out.
    nlohmann::ordered_json toJson() const;

    bool operator==(const AntennaCoverageExport &) const = default;
};
