#pragma once

#include <QByteArray>

#include <cstdint>

// One neighbour in a page of a repeater's neighbour list.
struct RepeaterNeighbourItem {
    // 4 bytes.
    QByteArray pubKeyPrefix;
    uint32_t heardSecondsAgo = 0;
    // dB.
    double snr = 0;

    bool operator==(const RepeaterNeighbourItem &) const = default;
};
