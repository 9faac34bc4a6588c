#pragma once

#include "database/rows/region_transport_key.h"
#include "trellune/packet.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Region transport keys.
class TransportKeyUtil {
public:
    // Reads the stored region keys in table order; throws when no database is open.
    using RegionKeysReader = std::function<QCoro::Task<QList<RegionTransportKey>>()>;

    // 16 bytes: SHA-256 over "#" + name (the "#" added when missing).
    static QByteArray getHashtagRegionKey(const QString &regionName);

    // The stored regions whose key produced the packet's first transport code, in stored order.
    // Empty for a packet without transport codes (the keys are then not read) and when reading
    // the keys fails. Never throws.
    static QCoro::Task<QList<RegionTransportKey>> findRegionsByPacket(Packet packet, RegionKeysReader readKeys);
};
