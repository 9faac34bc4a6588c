/*
 * Consumes the frame's 32-bit field and returns a record without fields.
 */
#include "packets/end_of_contacts_response.h"

#include "io/buffer_reader.h"

EndOfContactsResponse EndOfContactsResponse::decode(BufferReader &reader) {
    reader.readUInt32LE();
    return {};
}
