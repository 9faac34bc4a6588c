/*
 * Builds hop paths from a binary field with its length byte or from comma-separated hex, and turns
 * them back into either form. The factories return nothing for input that is no path, so the paths
 * they build have hops of one size.
 */
#include "trellune/trellune_path.h"

#include "trellune/packet.h"
#include "utils/hex_util.h"

#include <QStringList>

#include <stdexcept>

std::optional<TrellunePath> TrellunePath::fromPathAndLength(const QByteArray &path, int pathLen) {
    if (pathLen == floodPathLen) return std::nullopt;
    const int hashSize = Packet::extractPathHashSize(pathLen);
    const int hopCount = Packet::extractPathHashCount(pathLen);
    // Only too few bytes are refused; any beyond the announced hops are ignored, so a zero-filled
    // field works. A pathLen of 0x83 needs 3 hops of 3 bytes, 9 in all.
    if (path.size() < hashSize * hopCount) return std::nullopt;
    QList<QByteArray> hops;
    hops.reserve(hopCount);
    for (int i = 0; i < hopCount; ++i)
        hops.append(path.mid(i * hashSize, hashSize));
    return TrellunePath(hashSize, std::move(hops));
}

std::optional<TrellunePath> TrellunePath::fromPathList(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    if (text->isEmpty()) return TrellunePath(1, {});
    QList<QByteArray> hops;
    for (const QString &piece : text->split(QLatin1Char(',')))
        hops.append(HexUtil::hexToUint8List(piece));
    // Splitting non-empty text gives at least one piece, so first() is valid. For "a1b2,c3d4" the
    // size is 2.
    const qsizetype hashSize = hops.first().size();
    for (const QByteArray &hop : hops) {
        // A zero-length hop hash names no repeater: such a list is no path.
        if (hop.isEmpty() || hop.size() != hashSize) return std::nullopt;
    }
    return TrellunePath(int(hashSize), std::move(hops));
}

QString TrellunePath::toHexPathString() const {
    QStringList pieces;
    pieces.reserve(_hops.size());
    for (const QByteArray &hop : _hops)
        pieces.append(HexUtil::bytesToHex(hop));
    return pieces.join(QLatin1Char(','));
}

QByteArray TrellunePath::toPath() const {
    QByteArray field;
    for (const QByteArray &hop : _hops)
        field.append(hop);
    // Three 2-byte hops fill 6 bytes and are followed by 58 zeros.
    field.resize(pathFieldSize, '\0');
    return field;
}

TrellunePath TrellunePath::toPathHashSize(int newPathHashSize) const {
    // Hashes can be shortened but not lengthened, as the missing bytes are not known.
    if (newPathHashSize > _hashSize) {
        throw std::invalid_argument("newPathHashSize can't be greater than existing pathHashSize");
    }
    if (newPathHashSize < 1) throw std::invalid_argument("newPathHashSize must be at least 1");
    QList<QByteArray> hops;
    hops.reserve(_hops.size());
    for (const QByteArray &hop : _hops)
        hops.append(hop.left(newPathHashSize));
    return TrellunePath(newPathHashSize, std::move(hops));
}
