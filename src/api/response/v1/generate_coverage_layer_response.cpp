/*
 * Carries one coverage layer under "coverage_layer" in both directions.
 */
#include "api/response/v1/generate_coverage_layer_response.h"

#include "utils/json_util.h"

GenerateCoverageLayerResponse GenerateCoverageLayerResponse::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "GenerateCoverageLayerResponse");
    return {.coverageLayer = JsonUtil::optionalObject<CoverageLayer>(json, "coverage_layer")};
}

nlohmann::ordered_json GenerateCoverageLayerResponse::toJson() const {
    // The ordered variant keeps the layer's keys in insertion order; plain nlohmann::json would
    // sort them by name.
    return {{"coverage_layer", JsonUtil::toOrderedJson(coverageLayer)}};
}
