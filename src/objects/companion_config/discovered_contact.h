#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace companion_config {

// A discovered node in a configuration document.
struct DiscoveredContact {
    std::optional<int64_t> type; // advert type
    std::optional<QString> name;
    std::optional<QString> publicKey; // lowercase hexadecimal
    std::optional<int64_t> flags;
    std::optional<QString> latitude;       // decimal degrees
    std::optional<QString> longitude;      // decimal degrees
    std::optional<int64_t> lastAdvert;     // Unix seconds
    std::optional<int64_t> lastModified;   // Unix seconds
    std::optional<QString> advertPathList; // hop hashes of the advert's path joined by ","; none when unknown

    // Throws FormatException on a member of the wrong JSON type.
    static DiscoveredContact fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const DiscoveredContact &) const = default;
};

} // namespace companion_config
