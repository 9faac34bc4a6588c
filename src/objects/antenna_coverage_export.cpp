/*
 * Converts the coverage tool's export file between JSON and typed lists, leaving the entries to
 * ExportedLayer and ExportedOverlay.
 */
#include "objects/antenna_coverage_export.h"

#include "utils/json_util.h"

AntennaCoverageExport AntennaCoverageExport::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "AntennaCoverageExport");
    return {
        .layers = JsonUtil::optionalList<ExportedLayer>(json, "layers"),
        .overlays = JsonUtil::optionalList<ExportedOverlay>(json, "overlays"),
    };
}

nlohmann::ordered_json AntennaCoverageExport::toJson() const {
    // Begins as an empty object, so with neither list set the result is {} and not null.
    auto json = nlohmann::ordered_json::object();
    JsonUtil::putIfSet(json, "layers", layers);
    JsonUtil::putIfSet(json, "overlays", overlays);
    return json;
}
