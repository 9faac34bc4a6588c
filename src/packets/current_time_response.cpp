/*
 * Decodes the radio's clock from one little-endian 32-bit value.
 */
#include "packets/current_time_response.h"

#include "io/buffer_reader.h"

CurrentTimeResponse CurrentTimeResponse::decode(BufferReader &reader) { return {reader.readUInt32LE()}; }
