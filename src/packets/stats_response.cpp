/*
 * Keeps the statistics body raw behind its type byte and parses the radio form on demand.
 */
#include "packets/stats_response.h"

#include "io/buffer_reader.h"

StatsResponse StatsResponse::decode(BufferReader &reader) {
    StatsResponse stats;
    stats.statsType = reader.readUInt8();
    stats.data = reader.readRemainingBytes();
    return stats;
}

// Does not look at statsType, so the caller has to know that it is 1.
std::optional<RadioStatsData> StatsResponse::parseRadioStats() const {
    BufferReader reader(data);
    try {
        RadioStatsData radio;
        radio.noiseFloor = reader.readInt16LE();
        // The discarded reads still count: a body under 2+1+1+4+4 = 12 bytes throws RangeError.
        reader.readInt8();     // last RSSI
        reader.readInt8();     // last SNR
        reader.readUInt32LE(); // not kept
        reader.readUInt32LE(); // not kept
        return radio;
    } catch (const RangeError &) {
        return std::nullopt;
    }
}
