#pragma once

#include "database/rows/region_transport_key.h"
#include "trellune/packet.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class Database;

// Region transport keys.
class TransportKeyUtil {
public:
    // 16 bytes: SHA-256 over "#" + name (the "#" added when missing).
    static QByteArray getHashtagRegionKey(const QString &regionName);

    // The regions of `database` whose key produced the packet's first transport code, in stored
    // order. Empty for a packet without transport codes, without a database and when reading the
    // keys fails. Never throws.
    static QCoro::Task<QList<RegionTransportKey>> findRegionsByPacket(std::shared_ptr<Database> database,
                                                                      Packet packet);
};
