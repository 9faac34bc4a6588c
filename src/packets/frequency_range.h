#pragma once

#include <cstdint>

// One frequency band in which the radio may repeat, in kHz.
struct FrequencyRange {
    uint32_t lower = 0;
    uint32_t upper = 0;

    bool operator==(const FrequencyRange &) const = default;
};
