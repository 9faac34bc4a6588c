/*
 * Decodes a delivery acknowledgement by reading two little-endian 32-bit fields in wire order.
 */
#include "packets/send_confirmed_push.h"

#include "io/buffer_reader.h"

SendConfirmedPush SendConfirmedPush::decode(BufferReader &reader) {
    SendConfirmedPush confirmed{reader.readUInt32LE()};
    reader.readUInt32LE(); // round-trip time
    return confirmed;
}
