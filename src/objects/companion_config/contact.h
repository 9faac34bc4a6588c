#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace companion_config {

// A contact in a configuration document.
struct Contact {
    std::optional<int64_t> type;       // advert type
    std::optional<QString> name;       // advert name
    std::optional<QString> customName; // the name the user gave
    std::optional<QString> publicKey;  // lowercase hexadecimal
    std::optional<int64_t> flags;
    std::optional<QString> latitude;     // decimal degrees
    std::optional<QString> longitude;    // decimal degrees
    std::optional<int64_t> lastAdvert;   // Unix seconds
    std::optional<int64_t> lastModified; // Unix seconds
    std::optional<QString> outPathList;  // hop hashes in hexadecimal joined by ","; none when no path is known

    // Throws FormatException on a member of the wrong JSON type.
    static Contact fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const Contact &) const = default;
};

} // namespace companion_config
