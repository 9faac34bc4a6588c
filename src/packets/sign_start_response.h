#pragma once

#include <cstdint>

class BufferReader;

// Response 19: a signing session began.
struct SignStartResponse {
    // The largest number of bytes the radio signs in one session.
    uint32_t maxLength = 0;

    static SignStartResponse decode(BufferReader &reader);
    bool operator==(const SignStartResponse &) const = default;
};
