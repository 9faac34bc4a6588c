#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// Radio section of a configuration document.
struct RadioSettings {
    std::optional<int64_t> frequency; // kHz
    std::optional<int64_t> bandwidth; // Hz
    std::optional<int64_t> spreadingFactor;
    std::optional<int64_t> codingRate;
    std::optional<int64_t> txPower; // dBm

    // Throws FormatException on a member of the wrong JSON type.
    static RadioSettings fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const RadioSettings &) const = default;
};
