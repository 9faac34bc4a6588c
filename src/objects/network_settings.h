#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// Network part of a suggested radio setting.
struct NetworkSettings {
    std::optional<int64_t> pathHashSize; // bytes per path hop, 1 to 3

    // Throws FormatException on a member of the wrong JSON type.
    static NetworkSettings fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const NetworkSettings &) const = default;
};
