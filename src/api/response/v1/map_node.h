#pragma once

#include "api/response/v1/map_node_params.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// One node on the internet map.
struct MapNode {
    std::optional<int64_t> type; // advert type
    std::optional<QString> name;
    std::optional<QString> publicKey; // lowercase hexadecimal
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<MapNodeParams> params;
    std::optional<int64_t> updatedAt;  // Unix milliseconds of the last upload
    std::optional<QString> uploadedBy; // the uploader's public key in hexadecimal

    // Throws FormatException on a member of the wrong JSON type.
    static MapNode fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const MapNode &) const = default;
};
