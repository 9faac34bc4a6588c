/*
 * Converts one named overlay point to and from JSON, with coordinates as numbers in degrees.
 */
#include "objects/exported_overlay_point.h"

#include "utils/json_util.h"

ExportedOverlayPoint ExportedOverlayPoint::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "ExportedOverlayPoint");
    // Each member is optional on its own, so a point may arrive with just one coordinate; users
    // must check both.
    return {
        .name = JsonUtil::optionalString(json, "name"),
        .latitude = JsonUtil::optionalDouble(json, "latitude"),
        .longitude = JsonUtil::optionalDouble(json, "longitude"),
    };
}

nlohmann::ordered_json ExportedOverlayPoint::toJson() const {
    return {
        {"name", JsonUtil::toJson(name)},
        {"latitude", JsonUtil::toJson(latitude)},
        {"longitude", JsonUtil::toJson(longitude)},
    };
}
