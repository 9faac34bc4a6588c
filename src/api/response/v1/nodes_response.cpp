/*
 * Maps the "nodes" array to a list of MapNode and back, keeping each node's own conversion in
 * MapNode.
 */
#include "api/response/v1/nodes_response.h"

#include "utils/json_util.h"

NodesResponse NodesResponse::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "NodesResponse");
    return {.nodes = JsonUtil::optionalList<MapNode>(json, "nodes")};
}

nlohmann::json NodesResponse::toJson() const { return {{"nodes", JsonUtil::toJson(nodes)}}; }
