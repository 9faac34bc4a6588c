#include "database/rows/transport_key_util.h"

#include "database/database.h"
#include "utils/crypto_util.h"

#include <QtEndian>

#include <exception>

namespace {
// The transport code a region key gives a packet: the first two bytes of HMAC-SHA256 over the
// payload type byte and the payload, little-endian, with 0 and 0xFFFF moved inwards by one.
uint16_t transportCode(const QByteArray &key, const Packet &packet) {
    const QByteArray digest =
        CryptoUtil::hmacSha256(key, QByteArray(1, char(packet.getPayloadType())) + packet.payload());
    const uint16_t code = qFromLittleEndian<uint16_t>(digest.constData());
    if (code == 0) return 1;
    if (code == 0xFFFF) return 0xFFFE;
    return code;
}
} // namespace

QByteArray TransportKeyUtil::getHashtagRegionKey(const QString &regionName) {
    const QString name = regionName.startsWith(QLatin1Char('#')) ? regionName : QLatin1Char('#') + regionName;
    return CryptoUtil::sha256(name.toUtf8()).left(16);
}

QCoro::Task<QList<RegionTransportKey>> TransportKeyUtil::findRegionsByPacket(std::shared_ptr<Database> database,
                                                                             Packet packet) {
    QList<RegionTransportKey> matches;
    if (!packet.hasTransportCodes() || !packet.transportCode1()) co_return matches;
    if (!database) co_return matches;
    QList<RegionTransportKey> keys;
    try {
        keys = co_await database->getRegionTransportKeys();
    } catch (const std::exception &) {
        co_return matches;
    }
    try {
        for (const RegionTransportKey &region : keys) {
            if (transportCode(region.key, packet) == *packet.transportCode1()) matches.append(region);
        }
    } catch (const std::exception &) {
        // A failing key ends the walk; the matches so far stand.
    }
    co_return matches;
}
