#pragma once

#include <cstdint>

// The radio statistics body of response 24 (stats type radio).
struct RadioStatsData {
    // dBm.
    int16_t noiseFloor = 0;

    bool operator==(const RadioStatsData &) const = default;
};
