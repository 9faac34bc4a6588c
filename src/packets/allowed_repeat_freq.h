#pragma once

#include "packets/frequency_range.h"

#include <QByteArray>

#include <vector>

class BufferReader;

// Response 26: the frequency bands in which the radio may repeat.
struct AllowedRepeatFreq {
    QByteArray data;

    // The ranges of `data` in frame order; a trailing part shorter than one
    // range is ignored.
    std::vector<FrequencyRange> getFrequencyRanges() const;

    static AllowedRepeatFreq decode(BufferReader &reader);
    bool operator==(const AllowedRepeatFreq &) const = default;
};
