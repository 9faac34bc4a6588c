/*
 * Takes the public key from the next 32 bytes.
 */
#include "packets/advert_push.h"

#include "io/buffer_reader.h"

AdvertPush AdvertPush::decode(BufferReader &reader) { return {reader.readBytes(32)}; }
