/*
 * Takes the next 64 bytes from the reader as the signature.
 */
#include "packets/signature_response.h"

#include "io/buffer_reader.h"

SignatureResponse SignatureResponse::decode(BufferReader &reader) { return {reader.readBytes(64)}; }
