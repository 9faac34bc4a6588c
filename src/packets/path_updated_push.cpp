/*
 * Reads the contact's public key as the next 32 bytes.
 */
#include "packets/path_updated_push.h"

#include "io/buffer_reader.h"

PathUpdatedPush PathUpdatedPush::decode(BufferReader &reader) { return {reader.readBytes(32)}; }
