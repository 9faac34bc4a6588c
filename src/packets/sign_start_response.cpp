/*
 * Skips one leading byte, then takes the little-endian 32-bit signing limit.
 */
#include "packets/sign_start_response.h"

#include "io/buffer_reader.h"

SignStartResponse SignStartResponse::decode(BufferReader &reader) {
    reader.readUInt8();
    return {reader.readUInt32LE()};
}
