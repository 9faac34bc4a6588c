/*
 * Stores the frame's string as it is read, with pairs unsplit.
 */
#include "packets/custom_vars_response.h"

#include "io/buffer_reader.h"

CustomVarsResponse CustomVarsResponse::decode(BufferReader &reader) { return {reader.readString()}; }
