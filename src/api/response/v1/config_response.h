#pragma once

#include "api/response/v1/config.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The web service's answer of "/v1/config".
struct ConfigResponse {
    std::optional<Config> config;

    // Throws FormatException on a member of the wrong JSON type.
    static ConfigResponse fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const ConfigResponse &) const = default;
};
