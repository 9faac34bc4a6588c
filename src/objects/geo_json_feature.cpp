/*
 * Converts one GeoJSON feature to and from JSON, keeping its properties as raw JSON because their
 * keys are not fixed.
 */
#include "objects/geo_json_feature.h"

#include "utils/json_util.h"

GeoJsonFeature GeoJsonFeature::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "GeoJsonFeature");
    std::optional<nlohmann::json> properties;
    // Requires an object when a member is found, then copies it, so the feature does not depend on
    // the input's lifetime.
    if (const auto *member = JsonUtil::optionalMember(json, "properties")) {
        JsonUtil::requireObject(*member, "GeoJsonFeature properties");
        properties = *member;
    }
    return {
        .type = JsonUtil::optionalString(json, "type"),
        .properties = std::move(properties),
        .geometry = JsonUtil::optionalObject<GeoJsonGeometry>(json, "geometry"),
    };
}

// Property keys come out sorted, since nlohmann::json does not keep their input order.
nlohmann::ordered_json GeoJsonFeature::toJson() const {
    return {
        {"type", JsonUtil::toJson(type)},
        {"properties", properties ? nlohmann::ordered_json(*properties) : nlohmann::ordered_json(nullptr)},
        {"geometry", JsonUtil::toOrderedJson(geometry)},
    };
}
