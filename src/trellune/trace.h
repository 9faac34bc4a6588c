#pragma once

#include <cstdint>

// A path trace (payload type 9).
struct Trace {
    uint32_t tag = 0;

    bool operator==(const Trace &) const = default;
};
