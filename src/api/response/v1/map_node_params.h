#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// Radio parameters of a node on the internet map.
struct MapNodeParams {
    std::optional<double> freq; // MHz
    std::optional<double> bw;   // kHz
    std::optional<int64_t> cr;
    std::optional<int64_t> sf;

    // Throws FormatException on a member of the wrong JSON type.
    static MapNodeParams fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const MapNodeParams &) const = default;
};
