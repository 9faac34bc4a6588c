#pragma once

#include "database/rows/contact.h"

#include <QByteArray>
#include <QGeoCoordinate>
#include <QList>
#include <QString>

#include <optional>

// The path a user picks on the trace map, node by node, and the segments of
// a trace's result. Nodes are told apart by public key: a contact whose row
// changed (an advert heard meanwhile) is still the same node.
class TraceMapPath {
public:
    TraceMapPath() = delete;

    // The own device's row in the map's contacts.
    static constexpr int64_t ownContactId = -1;

    enum class Tap {
        OwnDevice,    // the own device: its position is only shown
        NotARepeater, // neither a repeater nor a room server
        TwiceAlready, // in the path twice already
        SameAsLast,   // the last node of the path
        Added,
    };
    // Appends `contact` to `path` when the rules allow it.
    static Tap tap(QList<Contact> &path, const Contact &contact);

    // The node's places in the path, from 1, joined by "|" ("1|3"); empty
    // when it is not in the path.
    static QString placesText(const QList<Contact> &path, const QByteArray &publicKey);

    struct Segment {
        Contact from;
        Contact to;
        // dB.
        double snr = 0;
        // An earlier segment joins the same two nodes the other way round:
        // this label goes under the midpoint, the earlier one above.
        bool below = false;
    };
    // The receptions of a trace along `path` (as it was sent) from and back
    // to `own`: own to node 1 with SNR 0, node i to node i + 1 with SNR i,
    // the last node back with the final SNR. A reception the push carries no
    // SNR for is left out.
    static QList<Segment> segments(const Contact &own, const QList<Contact> &path, const std::vector<int8_t> &snrs,
                                   int8_t finalSnr);

    static std::optional<QGeoCoordinate> positionOf(const Contact &contact);
    static QGeoCoordinate midpoint(const QGeoCoordinate &from, const QGeoCoordinate &to);
};
