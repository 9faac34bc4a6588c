#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace companion_config {

// A channel in a configuration document.
struct Channel {
    std::optional<QString> name;
    std::optional<QString> secret; // 16 bytes, lowercase hexadecimal
    std::optional<QString> regionScopeName;
    std::optional<QString> regionScopeKey; // as the channel stores it
    std::optional<int64_t> messageRetentionDurationSeconds;

    // Throws FormatException on a member of the wrong JSON type.
    static Channel fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const Channel &) const = default;
};

} // namespace companion_config
