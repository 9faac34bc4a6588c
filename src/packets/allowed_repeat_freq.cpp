/*
 * Keeps the rest of the frame as raw bytes and splits them into ranges anew at each
 * getFrequencyRanges call.
 */
#include "packets/allowed_repeat_freq.h"

#include "io/buffer_reader.h"

AllowedRepeatFreq AllowedRepeatFreq::decode(BufferReader &reader) { return {reader.readRemainingBytes()}; }

std::vector<FrequencyRange> AllowedRepeatFreq::getFrequencyRanges() const {
    std::vector<FrequencyRange> ranges;
    BufferReader reader(data);
    // A range is two 32-bit values: 20 bytes give two ranges.
    while (reader.remainingBytesCount() >= 8) {
        FrequencyRange range;
        range.lower = reader.readUInt32LE();
        range.upper = reader.readUInt32LE();
        ranges.push_back(range);
    }
    return ranges;
}
