#pragma once

#include "telemetry/telemetry.h"

#include <optional>
#include <vector>

// The readings of one sensor-data payload, in the order of the data.
class CayenneLppTelemetry {
public:
    static constexpr int gpsType = 136;

    CayenneLppTelemetry() = default;
    explicit CayenneLppTelemetry(std::vector<Telemetry> values) : values(std::move(values)) {}

    std::vector<Telemetry> values;

    // The value of the first reading with this channel and type, or none when there is no such
    // reading or its value is not a T.
    template <typename T> std::optional<T> getValue(int channel, int type) const {
        for (const auto &reading : values) {
            if (reading.channel != channel || reading.type != type) continue;
            if (const auto *value = std::get_if<T>(&reading.value)) return *value;
            return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<LatLonAlt> getGps(int channel) const { return getValue<LatLonAlt>(channel, gpsType); }

    // The distinct channels, in order of first appearance.
    std::vector<int> getChannels() const;
};
