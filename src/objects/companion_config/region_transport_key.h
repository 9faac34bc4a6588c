#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace companion_config {

// A region key in a configuration document.
struct RegionTransportKey {
    std::optional<QString> name;
    std::optional<QString> key; // lowercase hexadecimal

    // Throws FormatException on a member of the wrong JSON type.
    static RegionTransportKey fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const RegionTransportKey &) const = default;
};

} // namespace companion_config
