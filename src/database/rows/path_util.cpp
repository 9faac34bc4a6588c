/*
 * Turns stored paths and their length fields into texts for display. A length is cut to its low
 * byte first, then Packet or TrellunePath decodes it. Contacts are read from their out path,
 * discovered nodes from their latest advert path through advertPath(). A path that cannot be built
 * gives an empty text or "Unknown".
 */
#include "database/rows/path_util.h"

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "r.h"
#include "trellune/packet.h"
#include "trellune/trellune_path.h"

#include <optional>

namespace {
// The path of a discovered node's latest advert; a missing length field
// counts the path's bytes.
std::optional<TrellunePath> advertPath(const DiscoveredContact &contact) {
    if (!contact.advertPath) return std::nullopt;
    const int pathLen = int(contact.advertPathLen.value_or(contact.advertPath->size()) & 0xFF);
    return TrellunePath::fromPathAndLength(*contact.advertPath, pathLen);
}
} // namespace

QString PathUtil::getContactHopsAwayAsString(const Contact &contact) {
    const int pathLen = int(contact.outPathLen & 0xFF);
    // The flood value is a marker, so it is tested before a hop count is read out of the byte.
    if (pathLen == TrellunePath::floodPathLen) return R::strings().flood();
    const int hops = Packet::extractPathHashCount(pathLen);
    if (hops == 0) return R::strings().direct();
    return R::strings().x_hops(hops);
}

QString PathUtil::formatHops(int count) {
    switch (count) {
    case 0: return QStringLiteral("Direct");
    case 1: return QStringLiteral("1 Hop");
    // -1 is the byte 255 read as signed, so a masked and an unmasked length give the same text.
    case -1:
    case 255: return QStringLiteral("Flood");
    default: return QString::number(count) + QStringLiteral(" Hops");
    }
}

QString PathUtil::getContactOutPathAsString(const Contact &contact) {
    const auto path = TrellunePath::fromPathAndLength(contact.outPath, int(contact.outPathLen & 0xFF));
    return path ? path->toHexPathString() : QString();
}

QString PathUtil::getDiscoveredContactAdvertPathAsString(const DiscoveredContact &contact) {
    const auto path = advertPath(contact);
    return path ? path->toHexPathString() : QString();
}

QString PathUtil::getDiscoveredContactAdvertHopsAwayAsString(const DiscoveredContact &contact) {
    const auto path = advertPath(contact);
    if (!path) return QStringLiteral("Unknown");
    return formatHops(path->hopCount());
}
