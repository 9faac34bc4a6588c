#pragma once

#include <cstdint>

class BufferReader;

// Response 9: the radio's clock.
struct CurrentTimeResponse {
    // Unix seconds.
    uint32_t time = 0;

    static CurrentTimeResponse decode(BufferReader &reader);
    bool operator==(const CurrentTimeResponse &) const = default;
};
