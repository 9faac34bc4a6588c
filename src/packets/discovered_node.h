#pragma once

#include <QByteArray>

#include <cstdint>

// A node that answered a node-discover request.
struct DiscoveredNode {
    // The tag of the discover request.
    uint32_t tag = 0;
    QByteArray publicKey;

    bool operator==(const DiscoveredNode &) const = default;
};
