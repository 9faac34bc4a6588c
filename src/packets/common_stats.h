#pragma once

#include "io/buffer_reader.h"

// Reads the sixteen fields a repeater and a room server both start their
// status bytes with into `stats` (RepeaterStats or RoomStats).
template <typename Stats> void readCommonStats(BufferReader &reader, Stats &stats) {
    stats.batteryMilliVolts = reader.readUInt16LE();
    stats.txQueueLength = reader.readUInt16LE();
    stats.noiseFloor = reader.readInt16LE();
    stats.lastRssi = reader.readInt16LE();
    stats.packetsReceived = reader.readUInt32LE();
    stats.packetsSent = reader.readUInt32LE();
    stats.txAirTimeSeconds = reader.readUInt32LE();
    stats.upTimeSeconds = reader.readUInt32LE();
    stats.sentFlood = reader.readUInt32LE();
    stats.sentDirect = reader.readUInt32LE();
    stats.receivedFlood = reader.readUInt32LE();
    stats.receivedDirect = reader.readUInt32LE();
    stats.debugFlags = reader.readUInt16LE();
    stats.lastSnr = reader.readInt16LE();
    stats.directDuplicates = reader.readUInt16LE();
    stats.floodDuplicates = reader.readUInt16LE();
}
