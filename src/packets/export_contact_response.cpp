/*
 * Takes all bytes left in the reader as the advert.
 */
#include "packets/export_contact_response.h"

#include "io/buffer_reader.h"

ExportContactResponse ExportContactResponse::decode(BufferReader &reader) { return {reader.readRemainingBytes()}; }
