/*
 * Reads the response's single field, a 32-bit little-endian number.
 */
#include "packets/contacts_start_response.h"

#include "io/buffer_reader.h"

ContactsStartResponse ContactsStartResponse::decode(BufferReader &reader) { return {reader.readUInt32LE()}; }
