/*
 * Decodes and encodes a feature collection and reduces its features to named points. Decoding
 * keeps features without a name or geometry, so the choice of usable ones is left to namedPoints,
 * which reads the collection without changing it.
 */
#include "objects/geojson_feature_collection.h"

#include "exceptions/custom_exception.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"

QList<ExportedOverlayPoint> GeojsonFeatureCollection::namedPoints() const {
    // An absent type throws too, because an empty optional never equals a text.
    if (type != QLatin1String("FeatureCollection")) throw CustomException(QStringLiteral("Missing: FeatureCollection"));
    QList<ExportedOverlayPoint> points;
    // An absent feature list counts as an empty one and gives no points.
    for (const GeoJsonFeature &feature : features.value_or(QList<GeoJsonFeature>())) {
        if (feature.type != QLatin1String("Feature")) continue;
        const nlohmann::json *name = nullptr;
        if (feature.properties) {
            // On properties that are not an object, find returns end(), so such a feature is
            // passed over without an exception.
            if (const auto found = feature.properties->find("Name");
                found != feature.properties->end() && found->is_string())
                name = &*found;
        }
        if (!name || !feature.geometry) continue;
        const GeoJsonGeometry &geometry = *feature.geometry;
        if (geometry.type != QLatin1String("Point") || !geometry.coordinates || geometry.coordinates->size() < 2) {
            continue;
        }
        // The coordinates [13.4, 52.5] become latitude 52.5 and longitude 13.4; a third number,
        // the altitude, is dropped.
        points.append({
            .name = QString::fromStdString(name->get<std::string>()),
            .latitude = geometry.coordinates->at(1),
            .longitude = geometry.coordinates->at(0),
        });
    }
    return points;
}

GeojsonFeatureCollection GeojsonFeatureCollection::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "GeojsonFeatureCollection");
    return {
        .type = JsonUtil::optionalString(json, "type"),
        .name = JsonUtil::optionalString(json, "name"),
        .features = JsonUtil::optionalList<GeoJsonFeature>(json, "features"),
    };
}

nlohmann::ordered_json GeojsonFeatureCollection::toJson() const {
    auto json = nlohmann::ordered_json::object();
    JsonUtil::putIfSet(json, "type", type);
    JsonUtil::putIfSet(json, "name", name);
    JsonUtil::putIfSet(json, "features", features);
    return json;
}
