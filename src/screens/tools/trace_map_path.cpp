/*
 * Holds the rules for picking a trace path on a map and turns a trace's raw SNR values into
 * drawable segments. The functions keep no state: the caller owns the path, which `tap` alone
 * changes. Nodes are compared by public key, except the own device, which is known by its reserved
 * id.
 */
#include "screens/tools/trace_map_path.h"

#include "database/rows/contact_util.h"

#include <algorithm>

// The checks run in order and the first that matches decides the answer. With the path A, B, A
// another tap on A gives `TwiceAlready`, although A is also the last node; with the path A alone
// it gives `SameAsLast`.
TraceMapPath::Tap TraceMapPath::tap(QList<Contact> &path, const Contact &contact) {
    if (contact.id == ownContactId) return Tap::OwnDevice;
    if (contact.type != 2 && contact.type != 3) return Tap::NotARepeater;
    const auto sameNode = [&](const Contact &node) { return node.publicKey == contact.publicKey; };
    if (std::count_if(path.begin(), path.end(), sameNode) >= 2) return Tap::TwiceAlready;
    if (!path.isEmpty() && sameNode(path.last())) return Tap::SameAsLast;
    path.append(contact);
    return Tap::Added;
}

QString TraceMapPath::placesText(const QList<Contact> &path, const QByteArray &publicKey) {
    QStringList places;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i).publicKey == publicKey) places.append(QString::number(i + 1));
    }
    return places.join(QLatin1Char('|'));
}

// SNRs arrive in quarter dB. For the path A, B with SNRs 20 and -6 and a final 8, the segments are
// own to A at 5 dB, A to B at -1.5 dB and B to own at 2 dB.
QList<TraceMapPath::Segment> TraceMapPath::segments(const Contact &own, const QList<Contact> &path,
                                                    const std::vector<int8_t> &snrs, int8_t finalSnr) {
    QList<Segment> list;
    if (path.isEmpty()) return list;
    QList<Contact> nodes{own};
    nodes.append(path);
    nodes.append(own);
    for (qsizetype k = 0; k + 1 < nodes.size(); ++k) {
        const bool last = k + 2 == nodes.size();
        // With too few SNRs the middle segments drop out, but the last one stays, as its value
        // comes from `finalSnr`.
        if (!last && std::size_t(k) >= snrs.size()) continue;
        Segment segment{nodes.at(k), nodes.at(k + 1), (last ? finalSnr : snrs[std::size_t(k)]) / 4.0, false};
        // For the path A, B, A the segment B to A is marked, because A to B is already in the
        // list.
        segment.below = std::any_of(list.begin(), list.end(), [&](const Segment &earlier) {
            return earlier.from.publicKey == segment.to.publicKey && earlier.to.publicKey == segment.from.publicKey;
        });
        list.append(segment);
    }
    return list;
}

std::optional<QGeoCoordinate> TraceMapPath::positionOf(const Contact &contact) {
    if (!ContactUtil::hasValidPosition(contact)) return std::nullopt;
    // Stored positions are millionths of a degree: 52520000 becomes 52.52.
    return QGeoCoordinate(contact.advLat / 1e6, contact.advLon / 1e6);
}

QGeoCoordinate TraceMapPath::midpoint(const QGeoCoordinate &from, const QGeoCoordinate &to) {
    return QGeoCoordinate((from.latitude() + to.latitude()) / 2, (from.longitude() + to.longitude()) / 2);
}
