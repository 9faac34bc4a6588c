#pragma once

#include "api/response/v1/map_node.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The web service's answer of "/v1/map/nodes".
struct NodesResponse {
    std::optional<QList<MapNode>> nodes;

    // Throws FormatException on a member of the wrong JSON type.
    static NodesResponse fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const NodesResponse &) const = default;
};
