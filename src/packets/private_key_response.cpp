/*
 * Reads the key as the next 64 bytes of the frame.
 */
#include "packets/private_key_response.h"

#include "io/buffer_reader.h"

PrivateKeyResponse PrivateKeyResponse::decode(BufferReader &reader) { return {reader.readBytes(64)}; }
