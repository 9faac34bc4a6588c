/*
 * Consumes two 32-bit fields and returns an empty value, leaving the reader past them.
 */
#include "packets/tuning_params.h"

#include "io/buffer_reader.h"

TuningParams TuningParams::decode(BufferReader &reader) {
    reader.readUInt32LE();
    reader.readUInt32LE();
    return {};
}
