#pragma once

#include <cstdint>

class BufferReader;

// The status of a room server, from the status bytes of its status answer.
// The first sixteen fields are those of RepeaterStats.
struct RoomStats {
    uint16_t batteryMilliVolts = 0;
    uint16_t txQueueLength = 0;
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
    int16_t lastSnr = 0;
    uint16_t directDuplicates = 0;
    uint16_t floodDuplicates = 0;
    uint16_t messagesPosted = 0;
    uint16_t messagesPushed = 0;

    // Throws RangeError when the bytes end before the last field.
    static RoomStats decode(BufferReader &reader);
    bool operator==(const RoomStats &) const = default;
};
