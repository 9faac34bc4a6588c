/*
 * Fills the shared fields through readCommonStats, then reads two required 16-bit counters.
 */
#include "packets/room_stats.h"

#include "packets/common_stats.h"

RoomStats RoomStats::decode(BufferReader &reader) {
    RoomStats stats;
    readCommonStats(reader, stats);
    stats.messagesPosted = reader.readUInt16LE();
    stats.messagesPushed = reader.readUInt16LE();
    return stats;
}
