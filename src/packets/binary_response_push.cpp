/*
 * Splits a binary response into its tag and a payload that takes the rest of the frame.
 */
#include "packets/binary_response_push.h"

#include "io/buffer_reader.h"

BinaryResponsePush BinaryResponsePush::decode(BufferReader &reader) {
    reader.readUInt8(); // reserved
    BinaryResponsePush response;
    response.tag = reader.readUInt32LE();
    response.data = reader.readRemainingBytes();
    return response;
}
