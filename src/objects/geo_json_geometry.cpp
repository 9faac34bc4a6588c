/*
 * Decodes a geometry only after checking that the value is an object, and encodes it with both
 * keys present even when a member is none.
 */
#include "objects/geo_json_geometry.h"

#include "utils/json_util.h"

GeoJsonGeometry GeoJsonGeometry::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "GeoJsonGeometry");
    return {
        .type = JsonUtil::optionalString(json, "type"),
        .coordinates = JsonUtil::optionalDoubleList(json, "coordinates"),
    };
}

nlohmann::ordered_json GeoJsonGeometry::toJson() const {
    return {{"type", JsonUtil::toJson(type)}, {"coordinates", JsonUtil::toJson(coordinates)}};
}
