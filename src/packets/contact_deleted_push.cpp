/*
 * Takes the removed contact's key from the next 32 bytes.
 */
#include "packets/contact_deleted_push.h"

#include "io/buffer_reader.h"

ContactDeletedPush ContactDeletedPush::decode(BufferReader &reader) { return {reader.readBytes(32)}; }
