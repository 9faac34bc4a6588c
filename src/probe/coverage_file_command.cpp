/*
 * Reads a coverage document or a GeoJSON file with the coverage tool's own functions and prints
 * the result twice: once as the layers and overlays in memory, once as the text the export makes
 * of them. Both readers fill the same Imported value, so everything after the reading is shared.
 */
#include "probe/coverage_file_command.h"

#include "navigation/dialog_util.h"
#include "probe/probe_output.h"
#include "screens/tools/coverage_map_tool_screen_state.h"
#include "utils/json_util.h"

#include <nlohmann/json.hpp>

namespace {
using Tool = CoverageMapToolScreenState;

nlohmann::ordered_json layerJson(const Tool::Layer &layer) {
    return {{"letter", layer.letter.toStdString()},
            {"name", layer.name.toStdString()},
            {"latitude", layer.latitude},
            {"longitude", layer.longitude},
            {"antennaHeightA", layer.antennaHeightA},
            {"antennaHeightB", layer.antennaHeightB},
            {"visible", layer.visible},
            {"loading", layer.loading}};
}

// Points keep the order they have in the overlay, and an overlay without points prints an empty
// array rather than null.
nlohmann::ordered_json overlayJson(const Tool::Overlay &overlay) {
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const Tool::OverlayPoint &point : overlay.points)
        points.push_back(
            {{"name", point.name.toStdString()}, {"latitude", point.latitude}, {"longitude", point.longitude}});
    return {{"name", overlay.name.toStdString()},
            {"points", points},
            {"colour", overlay.colour},
            {"visible", overlay.visible}};
}
} // namespace

int runCoverageFileCommand(const QStringList &args) {
    // The flag counts only as the second of exactly two arguments. A different second argument
    // leaves this false and ends in the usage text.
    const bool geoJson = args.size() == 2 && args[1] == QLatin1String("--geojson");
    if (args.size() != 1 && !geoJson) return probeUsage(coverageFileCommand);
    try {
        const nlohmann::json document = JsonUtil::readDocumentFile(args.first());
        Tool::Imported imported;
        // A GeoJSON file yields a single overlay and no layers, so `layers` prints as an empty
        // array.
        if (geoJson)
            imported.overlays.append(Tool::readGeoJson(document));
        else
            imported = Tool::readDocument(document);
        nlohmann::ordered_json layers = nlohmann::ordered_json::array();
        for (const Tool::Layer &layer : imported.layers)
            layers.push_back(layerJson(layer));
        nlohmann::ordered_json overlays = nlohmann::ordered_json::array();
        for (const Tool::Overlay &overlay : imported.overlays)
            overlays.push_back(overlayJson(overlay));
        printOrderedJsonLine({{"layers", layers}, {"overlays", overlays}});
        // The exported document is embedded as a JSON string, not as nested JSON, so its exact
        // text can be compared.
        printOrderedJsonLine({{"export", Tool::exportDocument(imported.layers, imported.overlays).toStdString()}});
    } catch (...) {
        // The handler above catches exceptions of every type, so the text is made from the current
        // exception pointer instead of from what().
        printError(DialogUtil::textForException(std::current_exception()));
    }
    return 0;
}
