/*
 * Maps a coverage layer between JSON and struct. Scalar members go straight through JsonUtil,
 * while the bounding box, a list of number lists, is taken apart and rebuilt by hand in both
 * directions.
 */
#include "api/response/v1/coverage_layer.h"

#include "utils/json_util.h"

CoverageLayer CoverageLayer::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "CoverageLayer");
    std::optional<QList<QList<double>>> boundingBox;
    if (const auto *pairs = JsonUtil::optionalArray(json, "bounding_box")) {
        // Emplaced before the loop so that an empty array gives a present, empty list; without an
        // array the box stays none.
        boundingBox.emplace();
        for (const auto &pair : *pairs)
            boundingBox->append(JsonUtil::doubleList(pair, "bounding_box"));
    }
    return {
        .id = JsonUtil::optionalString(json, "id"),
        .expiresAt = JsonUtil::optionalInt(json, "expires_at"),
        .minZoomLevel = JsonUtil::optionalInt(json, "min_zoom_level"),
        .maxZoomLevel = JsonUtil::optionalInt(json, "max_zoom_level"),
        .tileServerUrl = JsonUtil::optionalString(json, "tile_server_url"),
        .boundingBox = std::move(boundingBox),
    };
}

nlohmann::ordered_json CoverageLayer::toJson() const {
    // Starts as JSON null, which is what a box of none writes; an empty box writes [] and {{1, 2},
    // {3, 4}} writes [[1.0,2.0],[3.0,4.0]].
    nlohmann::ordered_json pairs = nullptr;
    if (boundingBox) {
        pairs = nlohmann::ordered_json::array();
        for (const auto &pair : *boundingBox)
            pairs.push_back(std::vector<double>(pair.cbegin(), pair.cend()));
    }
    return {
        {"id", JsonUtil::toJson(id)},
        {"expires_at", JsonUtil::toJson(expiresAt)},
        {"min_zoom_level", JsonUtil::toJson(minZoomLevel)},
        {"max_zoom_level", JsonUtil::toJson(maxZoomLevel)},
        {"tile_server_url", JsonUtil::toJson(tileServerUrl)},
        {"bounding_box", pairs},
    };
}
