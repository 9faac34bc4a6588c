#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

// A coverage layer in the coverage tool's export file.
struct ExportedLayer {
    std::optional<QString> letter; // the layer's one-letter label
    std::optional<QString> name;
    std::optional<double> latitude; // antenna position, degrees
    std::optional<double> longitude;
    std::optional<int64_t> antennaHeightA;
    std::optional<int64_t> antennaHeightB;

    // Throws FormatException on a member of the wrong JSON type.
    static ExportedLayer fromJson(const nlohmann::json &json);
    // Every key in this order; none as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ExportedLayer &) const = default;
};
