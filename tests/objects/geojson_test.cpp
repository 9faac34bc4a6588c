/*
 * Reads GeoJSON text and picks out the named points that become overlay points. Refusal happens in
 * two stages: fromJson throws FormatException when a member has the wrong shape, and namedPoints
 * throws CustomException when the collection's type is missing or different. Between these lie
 * features that are well formed but unsuitable, which namedPoints skips without an error. The last
 * test covers writing.
 */
#include "exceptions/custom_exception.h"
#include "objects/geojson_feature_collection.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

GeojsonFeatureCollection read(const char *text) {
    return GeojsonFeatureCollection::fromJson(nlohmann::json::parse(text));
}

TEST(GeoJson, TheToolTakesNamedPointsOnly) {
    // Only the first and last features qualify. The others each miss something: the exact key
    // "Name", a text value for it, the type Feature, the geometry Point, or a second coordinate.
    // Extra properties and a third coordinate do no harm.
    const auto collection = read(R"({"type": "FeatureCollection", "name": "huts", "features": [
        {"type": "Feature", "properties": {"Name": "Hut", "ele": 1200}, "geometry": {"type": "Point", "coordinates": [175.5, -41.25, 1200]}},
        {"type": "Feature", "properties": {"name": "lower-case"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": null}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Other", "properties": {"Name": 7}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": "One coordinate"}, "geometry": {"type": "Point", "coordinates": [1]}},
        {"type": "Feature", "properties": {"Name": "Multi"}, "geometry": {"type": "MultiPoint", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": "No geometry"}, "geometry": null},
        {"type": "Other", "properties": {"Name": "Not a feature"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": null, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": "Second"}, "geometry": {"type": "Point", "coordinates": [-0.5, 51]}}]})");
    const auto points = collection.namedPoints();
    ASSERT_EQ(points.size(), 2);
    // GeoJSON puts longitude first while ExportedOverlayPoint takes latitude first, so [175.5,
    // -41.25, 1200] becomes latitude -41.25 and longitude 175.5.
    EXPECT_EQ(points[0], (ExportedOverlayPoint{QStringLiteral("Hut"), -41.25, 175.5}));
    EXPECT_EQ(points[1], (ExportedOverlayPoint{QStringLiteral("Second"), 51.0, -0.5}));
}

TEST(GeoJson, ACollectionOfAnotherTypeIsRefused) {
    // The second text has no type at all and gets the same message as a wrong one. Both pass
    // fromJson, so the refusal comes from namedPoints.
    for (const char *text : {R"({"type": "Feature"})", R"({"features": []})"}) {
        try {
            read(text).namedPoints();
            ADD_FAILURE() << text;
        } catch (const CustomException &error) {
            EXPECT_EQ(error.message, QStringLiteral("Missing: FeatureCollection"));
        }
    }
}

TEST(GeoJson, ANameThatIsNotTextSkipsOnlyThatFeature) {
    // Property values may be of any JSON type as far as fromJson is concerned; a Name that is not
    // text only costs its own feature. The points before and after it must both survive, in file
    // order.
    for (const char *name : {"7", "true", "[\"Hut\"]", "{}"}) {
        const std::string text = std::string(R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Name": "Hut"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
            {"type": "Feature", "properties": {"Name": )") +
                                 name + R"(}, "geometry": {"type": "Point", "coordinates": [3, 4]}},
            {"type": "Feature", "properties": {"Name": "Peak"}, "geometry": {"type": "Point", "coordinates": [5, 6]}}]})";
        EXPECT_EQ(read(text.c_str()).namedPoints(),
                  (QList<ExportedOverlayPoint>{{QStringLiteral("Hut"), 2.0, 1.0}, {QStringLiteral("Peak"), 6.0, 5.0}}))
            << name;
    }
}

TEST(GeoJson, ALineOrPolygonAnywhereRejectsTheWholeFile) {
    // Coordinates must be a flat list of numbers, so the nested lists of a line or polygon already
    // fail in fromJson, and the valid Hut beside the track is lost with them. The remaining texts
    // fail for properties that are not an object, a coordinate given as text and a numeric type.
    const char *files[] = {
        R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Name": "Hut"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
            {"type": "Feature", "properties": {"Name": "Track"}, "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}}]})",
        R"({"type": "FeatureCollection", "features": [{"geometry": {"type": "Polygon", "coordinates": [[[1, 2]]]}}]})",
        R"({"type": "FeatureCollection", "features": [{"properties": ["Name"]}]})",
        R"({"type": "FeatureCollection", "features": [{"geometry": {"coordinates": [1, "2"]}}]})",
        R"({"type": 1})",
    };
    for (const char *text : files)
        EXPECT_THROW(read(text), FormatException) << text;
}

TEST(GeoJson, WritesFeaturesWithEveryKeyAndTheCollectionWithoutNones) {
    GeojsonFeatureCollection collection;
    collection.type = QStringLiteral("FeatureCollection");
    // The second feature has neither properties nor geometry, to show that a feature writes both
    // keys as null.
    collection.features = QList<GeoJsonFeature>{{QStringLiteral("Feature"), nlohmann::json{{"Name", "Hut"}},
                                                 GeoJsonGeometry{QStringLiteral("Point"), QList<double>{175.5, -41.0}}},
                                                {QStringLiteral("Feature"), std::nullopt, std::nullopt}};
    const auto json = collection.toJson();
    EXPECT_EQ(
        json.dump(),
        R"({"type":"FeatureCollection","features":[)"
        R"({"type":"Feature","properties":{"Name":"Hut"},"geometry":{"type":"Point","coordinates":[175.5,-41.0]}},)"
        R"({"type":"Feature","properties":null,"geometry":null}]})");
    // The nulls written for the second feature have to read back as none for this to hold.
    EXPECT_EQ(GeojsonFeatureCollection::fromJson(nlohmann::json::parse(json.dump())), collection);
}

} // namespace
