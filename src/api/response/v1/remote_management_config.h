#pragma once

#include "api/response/v1/repeaters.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Remote configuration of the remote-management screens.
struct RemoteManagementConfig {
    std::optional<Repeaters> repeaters;

    // Throws FormatException on a member of the wrong JSON type.
    static RemoteManagementConfig fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const RemoteManagementConfig &) const = default;
};
