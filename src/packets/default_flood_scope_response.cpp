/*
 * Reads the name with a limit of 31, then consumes 16 key bytes unstored.
 */
#include "packets/default_flood_scope_response.h"

#include "io/buffer_reader.h"

DefaultFloodScopeResponse DefaultFloodScopeResponse::decode(BufferReader &reader) {
    DefaultFloodScopeResponse scope{reader.readCString(31)};
    reader.readBytes(16); // scope key
    return scope;
}
