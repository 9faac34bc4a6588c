#pragma once

#include "packets/discovered_node.h"

#include <QByteArray>

#include <optional>

class BufferReader;

// Push 142: a control packet, such as a node-discover answer. The RSSI and
// path length are not kept.
struct ControlDataPush {
    // dB.
    double snr = 0;
    QByteArray payload;

    // The payload read as a node-discover answer; nothing when it is not one
    // or is cut short.
    std::optional<DiscoveredNode> asDiscoveredNode() const;

    static ControlDataPush decode(BufferReader &reader);
    bool operator==(const ControlDataPush &) const = default;
};
