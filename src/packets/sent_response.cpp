/*
 * Reads the nine-byte body in wire order: signed result, acknowledgement code or tag, timeout.
 */
#include "packets/sent_response.h"

#include "io/buffer_reader.h"

SentResponse SentResponse::decode(BufferReader &reader) {
    SentResponse sent;
    sent.sendResult = reader.readInt8();
    sent.expectedAckCrc = reader.readUInt32LE();
    sent.suggestedTimeout = reader.readUInt32LE();
    return sent;
}
