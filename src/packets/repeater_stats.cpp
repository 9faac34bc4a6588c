/*
 * Fills the shared fields through readCommonStats, then two optional counters; 4 bytes left set
 * only rxAirTimeSeconds.
 */
#include "packets/repeater_stats.h"

#include "packets/common_stats.h"

RepeaterStats RepeaterStats::decode(BufferReader &reader) {
    RepeaterStats stats;
    readCommonStats(reader, stats);
    if (reader.remainingBytesCount() >= 4) stats.rxAirTimeSeconds = reader.readUInt32LE();
    if (reader.remainingBytesCount() >= 4) stats.receiveErrors = reader.readUInt32LE();
    return stats;
}
