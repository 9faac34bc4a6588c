#pragma once

#include "database/prefix_match.h"
#include "database/rows/contact.h"
#include "objects/neighbour_info.h"
#include "widgets/map/map_polyline.h"

#include <QGeoCoordinate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// What the neighbours screen shows of a repeater's neighbour list: each
// entry with the stored repeater and heard repeater its key prefix matches,
// and on the map the matched entries' markers, a dashed line from each to
// the repeater and an SNR label half-way.
class NeighbourMapContent {
public:
    // One neighbour entry with a stable id, so rows keep their place in a list.
    struct Entry {
        int64_t id = 0;
        NeighbourInfo info;
    };
    struct Pair {
        Entry entry;
        std::optional<Contact> contact;
        std::optional<DiscoveredContact> discoveredContact;

        bool isMatched() const { return contact || discoveredContact; }
        // The contact's shown name, else the heard node's name; empty for none.
        QString name() const;
        // The contact's place, else the heard node's.
        std::optional<QGeoCoordinate> position() const;
        // The key of the node the marker stands for.
        QByteArray publicKey() const;
    };
    struct Marker {
        int pair = 0;
        QGeoCoordinate position;
        QString name;
    };
    struct Label {
        int pair = 0;
        QGeoCoordinate position;
        QString text;
    };

    QList<Pair> pairs;
    QList<Marker> markers;
    QList<MapPolyline> lines;
    QList<Label> labels;

    // Pairs `entries` with `matches` (one per entry, in order) around the
    // stored `repeater`. An entry without a match is listed but not drawn.
    static NeighbourMapContent build(const QList<Entry> &entries, const QList<PrefixMatch> &matches,
                                     const Contact &repeater);

    // A list row's title: the name, or "<Unknown Repeater>".
    static QString title(const Pair &pair);
    // "<a1b2c3d4...>".
    static QString prefixText(const QByteArray &prefix);
    // Two decimals and "dB", no space: "7.25dB".
    static QString snrText(double snr);
};
