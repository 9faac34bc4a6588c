#pragma once

#include <cstdint>
#include <optional>

class BufferReader;

// The status of a repeater, from the status bytes of its status answer.
struct RepeaterStats {
    uint16_t batteryMilliVolts = 0;
    // Packets waiting to be sent.
    uint16_t txQueueLength = 0;
    // dB.
    int16_t noiseFloor = 0;
    int16_t lastRssi = 0;
    uint32_t packetsReceived = 0;
    uint32_t packetsSent = 0;
    uint32_t txAirTimeSeconds = 0;
    uint32_t upTimeSeconds = 0;
    uint32_t sentFlood = 0;
    uint32_t sentDirect = 0;
    uint32_t receivedFlood = 0;
    uint32_t receivedDirect = 0;
    uint16_t debugFlags = 0;
    // Quarters of a dB.
    int16_t lastSnr = 0;
    uint16_t directDuplicates = 0;
    uint16_t floodDuplicates = 0;
    // Sent only by newer nodes.
    std::optional<uint32_t> rxAirTimeSeconds;
    std::optional<uint32_t> receiveErrors;

    // Throws RangeError when the bytes end before the last required field.
    static RepeaterStats decode(BufferReader &reader);
    bool operator==(const RepeaterStats &) const = default;
};
