#pragma once

#include <cstdint>

class BufferReader;

// Response 6: the radio accepted a message or request for sending.
struct SentResponse {
    int8_t sendResult = 0;
    // The acknowledgement code a later delivery confirmation carries, or the
    // tag of a request.
    uint32_t expectedAckCrc = 0;
    // Milliseconds.
    uint32_t suggestedTimeout = 0;

    static SentResponse decode(BufferReader &reader);
    bool operator==(const SentResponse &) const = default;
};
