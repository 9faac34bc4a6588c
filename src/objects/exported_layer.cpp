/*
 * Converts one coverage layer to and from JSON. Coordinates are JSON numbers here, unlike the
 * texts used in configuration documents, and the two antenna heights are integers.
 */
#include "objects/exported_layer.h"

#include "utils/json_util.h"

ExportedLayer ExportedLayer::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ExportedLayer");
    // Ranges are not checked, so a latitude of 200 would be accepted and must be caught by the
    // code that uses it.
    return {
        .letter = JsonUtil::optionalString(json, "letter"),
        .name = JsonUtil::optionalString(json, "name"),
        .latitude = JsonUtil::optionalDouble(json, "latitude"),
        .longitude = JsonUtil::optionalDouble(json, "longitude"),
        .antennaHeightA = JsonUtil::optionalInt(json, "antenna_height_a"),
        .antennaHeightB = JsonUtil::optionalInt(json, "antenna_height_b"),
    };
}

nlohmann::ordered_json ExportedLayer::toJson() const {
    // A layer without a position still writes "latitude" and "longitude", both as null.
    return {
        {"letter", JsonUtil::toJson(letter)},
        {"name", JsonUtil::toJson(name)},
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
        {"antenna_height_a", JsonUtil::toJson(antennaHeightA)},
        {"antenna_height_b", JsonUtil::toJson(antennaHeightB)},
    };
}
