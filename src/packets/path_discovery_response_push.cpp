/*
 * Yields a record only when the first byte is 0, after consuming the key prefix and both paths.
 */
#include "packets/path_discovery_response_push.h"

#include "io/buffer_reader.h"

std::optional<PathDiscoveryResponsePush> PathDiscoveryResponsePush::decode(BufferReader &reader) {
    if (reader.readUInt8() != 0) return std::nullopt;
    reader.readBytes(6);                  // key prefix
    // The inner read takes the length.
    reader.readBytes(reader.readUInt8()); // out path
    reader.readBytes(reader.readUInt8()); // in path
    return PathDiscoveryResponsePush{};
}
