/*
 * Turns the bytes of a path and the stored repeaters into the texts and map content of a path
 * view. readHops cuts the path into hops and attaches the candidates; its list feeds the text
 * functions and buildMarkers, whose content in turn feeds notices and polylines. Where one
 * candidate must be picked, the first contact wins, then the first discovered node. Nothing is
 * kept between calls.
 */
#include "screens/discover/path_view.h"

#include "database/rows/contact_util.h"
#include "map/polyline_geometry.h"
#include "r.h"
#include "utils/hex_util.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
constexpr int64_t kRepeaterNodeType = 2;

// The lines between located points: grey, red across hops without a position.
const QColor kLineColour(0x9E, 0x9E, 0x9E);
const QColor kMissingLineColour(0xF4, 0x43, 0x36);

// Converts millionths of a degree to degrees, after the validity check on the raw values. An empty
// result makes buildMarkers treat the hop as unlocated.
std::optional<QGeoCoordinate> positionOf(int64_t latitude, int64_t longitude) {
    if (!ContactUtil::hasValidPosition(latitude, longitude)) return std::nullopt;
    return QGeoCoordinate(double(latitude) / 1000000, double(longitude) / 1000000);
}

QStringList hashes(const QList<PathView::PathItem> &items, bool reverse) {
    QStringList texts;
    texts.reserve(items.size());
    for (const PathView::PathItem &item : items)
        texts.append(HexUtil::bytesToHex(item.hash));
    // Only the order of the hops is turned, not the bytes inside a hash: a1b2,c3d4 becomes
    // c3d4,a1b2.
    if (reverse) std::reverse(texts.begin(), texts.end());
    return texts;
}
} // namespace

int PathView::PathItem::getUniquePossibleRepeatersCount() const {
    QSet<QString> keys;
    for (const Contact &contact : possibleRepeaters)
        keys.insert(HexUtil::bytesToHex(contact.publicKey));
    for (const DiscoveredContact &node : possibleDiscoveredRepeaters)
        keys.insert(HexUtil::bytesToHex(node.publicKey));
    return int(keys.size());
}

std::optional<QList<PathView::PathItem>> PathView::readHops(const QByteArray &path, int hashSize, int hashCount,
                                                            const QList<Contact> &contacts,
                                                            const QList<DiscoveredContact> &discovered) {
    // The product is widened before multiplying so that it is not computed in int. Three hops of 2
    // bytes need 6: a path of 5 bytes is refused, while in one of 7 the last byte is ignored.
    if (hashSize < 1 || hashCount < 0 || path.size() < qsizetype(hashSize) * hashCount) return std::nullopt;
    // Each repeater is looked at once: its key's first bytes name the hops it
    // could stand for (a hash repeats when a packet passed one node twice).
    QHash<QByteArray, QList<int>> hopsByHash;
    QList<PathItem> items;
    items.reserve(hashCount);
    for (int i = 0; i < hashCount; ++i) {
        items.append(PathItem{i, path.mid(qsizetype(i) * hashSize, hashSize), {}, {}});
        // Hops a1, b2, a1 give a1 the indexes 0 and 2, and b2 the index 1, so a repeater whose key
        // starts with a1 is added to both hops.
        hopsByHash[items.last().hash].append(i);
    }
    // No hops is a valid, direct path, unlike the empty optional above, and needs no search
    // through the rows.
    if (items.isEmpty()) return items;
    const auto hopsOf = [&](const QByteArray &publicKey) -> const QList<int> * {
        // A shorter key cannot match a whole hash, and the raw view below would read past its end.
        if (publicKey.size() < hashSize) return nullptr;
        // The view copies no key bytes and serves only this lookup. The pointer returned stays
        // valid because the hash table is not changed after the hops are read.
        const auto found = hopsByHash.constFind(QByteArray::fromRawData(publicKey.constData(), hashSize));
        return found == hopsByHash.constEnd() ? nullptr : &*found;
    };
    for (const Contact &contact : contacts) {
        if (contact.type != kRepeaterNodeType) continue;
        if (const QList<int> *hops = hopsOf(contact.publicKey)) {
            for (const int hop : *hops)
                items[hop].possibleRepeaters.append(contact);
        }
    }
    for (const DiscoveredContact &node : discovered) {
        if (node.type != kRepeaterNodeType) continue;
        if (const QList<int> *hops = hopsOf(node.publicKey)) {
            for (const int hop : *hops)
                items[hop].possibleDiscoveredRepeaters.append(node);
        }
    }
    return items;
}

QString PathView::hopTitle(const PathItem &item) {
    if (!item.possibleRepeaters.isEmpty()) return ContactUtil::getDisplayName(item.possibleRepeaters.first());
    if (!item.possibleDiscoveredRepeaters.isEmpty()) return item.possibleDiscoveredRepeaters.first().advName;
    return QStringLiteral("<") + R::strings().unknown_repeater() + QLatin1Char(' ') + HexUtil::bytesToHex(item.hash) +
           QLatin1Char('>');
}

QString PathView::subtitle(const QList<PathItem> &items, int hashSize) {
    const AppLocalizations &strings = R::strings();
    if (items.isEmpty()) return strings.direct();
    return strings.x_hops(int(items.size())) + QStringLiteral(" • ") + strings.x_bytes_per_hop(hashSize);
}

QString PathView::pathText(const QList<PathItem> &items, bool reverse) {
    return hashes(items, reverse).join(QLatin1Char(','));
}

QString PathView::formatPathListSubtitle(const QList<PathItem> &items, bool reverse) {
    // The first hop speaks for the rest, since readHops cuts them all to one size.
    const qsizetype size = items.isEmpty() ? 1 : items.first().hash.size();
    const qsizetype shown = size == 1 ? 5 : size == 2 ? 4 : 3;
    const QStringList texts = hashes(items, reverse);
    // The cut comes after the reversal, so a reversed preview starts from the path's last hop. Six
    // hops of 1 byte show five hashes followed by the dots.
    QString preview = texts.mid(0, shown).join(QLatin1Char(','));
    if (texts.size() > shown) preview += QStringLiteral(",...");
    return preview;
}

double PathView::bearing(const QGeoCoordinate &from, const QGeoCoordinate &to) {
    return PolylineGeometry::initialBearing(from, to);
}

QList<PathView::Arrow> PathView::buildArrowMarkers(const QList<QGeoCoordinate> &points) {
    QList<Arrow> arrows;
    for (const PolylineGeometry::Arrow &arrow : PolylineGeometry::arrows(points))
        arrows.append({arrow.position, arrow.bearing});
    return arrows;
}

PathView::MapContent PathView::buildMarkers(const QList<PathItem> &items, const std::optional<Node> &sender,
                                            const std::optional<Node> &self) {
    MapContent content;
    // The anchor is the last located point, and broken tells whether a hop without a position came
    // after it. With a located sender, hop A, an unlocated B and a located C, the line from sender
    // to A is grey and the one from A to C is red.
    std::optional<QGeoCoordinate> anchor;
    bool broken = true;
    if (sender) {
        content.senderPositionKnown = true;
        content.markers.append(*sender);
        anchor = sender->position;
        broken = false;
    }
    for (const PathItem &item : items) {
        std::optional<Node> hop;
        if (!item.possibleRepeaters.isEmpty()) {
            // The first contact decides, even without a position of its own.
            const Contact &contact = item.possibleRepeaters.first();
            if (const auto position = positionOf(contact.advLat, contact.advLon))
                hop = Node{*position, ContactUtil::getDisplayName(contact), int(contact.type)};
        } else if (!item.possibleDiscoveredRepeaters.isEmpty()) {
            const DiscoveredContact &node = item.possibleDiscoveredRepeaters.first();
            if (const auto position = positionOf(node.advLat, node.advLon))
                hop = Node{*position, node.advName, int(node.type)};
        }
        // The anchor stays where it is, so the next located point is joined across the gap.
        if (!hop) {
            content.someHopWithoutPosition = true;
            broken = true;
            continue;
        }
        content.markers.append(*hop);
        // Without a sender the first located hop has nothing to be joined to and only becomes the
        // anchor.
        if (anchor) content.lines.append({*anchor, hop->position, broken});
        anchor = hop->position;
        broken = false;
    }
    if (self) {
        content.ownPositionKnown = true;
        content.markers.append(*self);
        // The flag still counts here: if the last hops have no position, the line to this device
        // is marked as missing.
        if (anchor) content.lines.append({*anchor, self->position, broken});
    }
    // Each marker after the first got one line from the marker before it, so arrows built from the
    // markers in order lie on those same lines.
    QList<QGeoCoordinate> points;
    for (const Node &marker : std::as_const(content.markers))
        points.append(marker.position);
    content.arrows = buildArrowMarkers(points);
    return content;
}

QStringList PathView::notices(const MapContent &content, int hashSize) {
    const AppLocalizations &strings = R::strings();
    QStringList texts;
    if (!content.ownPositionKnown) texts.append(strings.self_position_is_unknown());
    if (!content.senderPositionKnown) texts.append(strings.sender_position_is_unknown());
    // Just one byte of a key is compared in this case, so different repeaters can easily share a
    // hash.
    if (hashSize == 1) texts.append(strings.x_byte_paths_can_be_inaccurate(1));
    if (content.someHopWithoutPosition) texts.append(strings.some_nodes_are_missing_position());
    return texts;
}

QList<MapPolyline> PathView::polylines(const MapContent &content) {
    QList<MapPolyline> lines;
    lines.reserve(content.lines.size());
    // Each line becomes a polyline of its own, because the colour is set per polyline and can
    // differ from one stretch to the next.
    for (const Line &line : content.lines) {
        MapPolyline polyline;
        polyline.points = {line.from, line.to};
        polyline.colour = line.missing ? kMissingLineColour : kLineColour;
        polyline.width = 5;
        polyline.borderColour = Qt::white;
        polyline.borderWidth = 2;
        polyline.dashed = true;
        polyline.dash = 8;
        polyline.gap = 8;
        polyline.arrows = true;
        lines.append(std::move(polyline));
    }
    return lines;
}
