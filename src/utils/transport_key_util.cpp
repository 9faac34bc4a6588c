/*
 * Derives a region's key from its name alone; "x" and "#x" give the same key.
 */
#include "utils/transport_key_util.h"

#include "utils/crypto_util.h"

QByteArray TransportKeyUtil::getHashtagRegionKey(const QString &regionName) {
    const QString name = regionName.startsWith(QLatin1Char('#')) ? regionName : QLatin1Char('#') + regionName;
    return CryptoUtil::sha256(name.toUtf8()).left(16);
}
