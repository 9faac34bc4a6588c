#pragma once

#include "objects/neighbour_info.h"

#include <QList>
#include <QString>

// A repeater's answer to the "neighbors" command: one line per neighbour,
// "PREFIX:N:SNR" with N the seconds since heard (or, from 1000000000 on, the
// neighbour's advert time) and the SNR in quarter dB.
struct NeighboursReply {
    enum class Kind { NotSupported, Empty, List };

    Kind kind = Kind::List;
    QList<NeighbourInfo> neighbours;

    // Lines with fewer than three parts, a number part that is not an integer
    // or a prefix that is not a non-empty even run of hexadecimal digits are
    // skipped. An empty prefix would stand for every repeater.
    static NeighboursReply read(const QString &reply);

    bool operator==(const NeighboursReply &) const = default;
};
