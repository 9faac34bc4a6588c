#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// Automatic contact adding settings of a configuration document.
struct AutoAddSettings {
    std::optional<bool> autoAddChat;
    std::optional<bool> autoAddRepeater;
    std::optional<bool> autoAddRoomServer;
    std::optional<bool> autoAddSensor;
    std::optional<bool> overwriteOldest;
    std::optional<int64_t> autoAddMaxHops;

    // Throws FormatException on a member of the wrong JSON type.
    static AutoAddSettings fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const AutoAddSettings &) const = default;
};
