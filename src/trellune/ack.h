#pragma once

#include <cstdint>

// An acknowledgement (payload type 3).
struct Ack {
    uint32_t ackCode = 0;

    bool operator==(const Ack &) const = default;
};
