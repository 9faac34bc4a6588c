#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// Contact and advert settings of a configuration document, as the radio reports them.
struct OtherSettings {
    std::optional<int64_t> manualAddContacts;
    std::optional<int64_t> advertLocationPolicy;

    // Throws FormatException on a member of the wrong JSON type.
    static OtherSettings fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const OtherSettings &) const = default;
};
