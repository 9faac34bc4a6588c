#pragma once

#include "telemetry/lat_lon_alt.h"

#include <cstdint>
#include <variant>

// The scaled value of one reading: a whole number, a real number or a position, by type.
using TelemetryValue = std::variant<int64_t, double, LatLonAlt>;

// One sensor reading.
struct Telemetry {
    int channel = 0;
    int type = 0;
    TelemetryValue value;

    bool operator==(const Telemetry &) const = default;
};
