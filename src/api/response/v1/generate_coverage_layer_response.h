#pragma once

#include "api/response/v1/coverage_layer.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The web service's answer of "/v1/tools/generate-coverage-layer".
struct GenerateCoverageLayerResponse {
    std::optional<CoverageLayer> coverageLayer;

    // Throws FormatException on a member of the wrong JSON type.
    static GenerateCoverageLayerResponse fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const GenerateCoverageLayerResponse &) const = default;
};
