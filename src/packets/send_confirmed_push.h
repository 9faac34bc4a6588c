#pragma once

#include <cstdint>

class BufferReader;

// Push 130: a direct message was acknowledged. The round-trip time is not kept.
struct SendConfirmedPush {
    // Equals the expectedAckCrc of the message's SentResponse.
    uint32_t ackCode = 0;

    static SendConfirmedPush decode(BufferReader &reader);
    bool operator==(const SendConfirmedPush &) const = default;
};
