/*
 * Takes the reply text from the reader as one string.
 */
#include "packets/cli_reply_response.h"

#include "io/buffer_reader.h"

CliReplyResponse CliReplyResponse::decode(BufferReader &reader) { return {reader.readString()}; }
