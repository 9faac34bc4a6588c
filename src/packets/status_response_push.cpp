/*
 * Splits a status push into a six-byte key prefix and an undecoded remainder, after one reserved
 * byte.
 */
#include "packets/status_response_push.h"

#include "io/buffer_reader.h"

StatusResponsePush StatusResponsePush::decode(BufferReader &reader) {
    reader.readUInt8(); // reserved
    StatusResponsePush status;
    status.pubKeyPrefix = reader.readBytes(6);
    status.data = reader.readRemainingBytes();
    return status;
}
