/*
 * Reads the flags, then a hop limit that stays unset when the frame ends first.
 */
#include "packets/auto_add_config.h"

#include "io/buffer_reader.h"

AutoAddConfig AutoAddConfig::decode(BufferReader &reader) {
    AutoAddConfig config;
    config.flags = reader.readUInt8();
    if (reader.remainingBytesCount() >= 1) config.maxHops = reader.readUInt8();
    return config;
}
