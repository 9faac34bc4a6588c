#pragma once

#include "packets/radio_stats_data.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

class BufferReader;

// Response 24: statistics of the type asked for.
struct StatsResponse {
    // 1 = radio.
    uint8_t statsType = 0;
    QByteArray data;

    // Nothing when `data` is shorter than the 12-byte radio statistics body.
    std::optional<RadioStatsData> parseRadioStats() const;

    static StatsResponse decode(BufferReader &reader);
    bool operator==(const StatsResponse &) const = default;
};
