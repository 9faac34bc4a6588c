#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// One neighbour of a remote node, as the neighbour screens show it.
struct NeighbourInfo {
    QByteArray pubKeyPrefix;
    // Unix seconds.
    std::optional<int64_t> advertTimestamp;
    std::optional<int64_t> heardSecondsAgo;
    // dB.
    double snr = 0;

    // The advert time when known, else now minus the seconds since heard,
    // else 0. Read again at each use, so an entry ages.
    int64_t getAdvertTimestampSeconds() const;

    bool operator==(const NeighbourInfo &) const = default;
};
