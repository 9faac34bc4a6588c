#pragma once

#include "database/rows/contact.h"
#include "database/rows/discovered_contact.h"
#include "widgets/map/map_polyline.h"

#include <QByteArray>
#include <QGeoCoordinate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the path view shows of one path: its hops with the stored repeaters
// each could stand for, their names, the path as text and the map content.
// Pure functions of the path and the stored rows.
class PathView {
public:
    PathView() = delete;

    // One hop of the path and its candidates: the repeaters (type 2) whose
    // key begins with the hop hash, in store order.
    struct PathItem {
        int index = 0;
        QByteArray hash;
        QList<Contact> possibleRepeaters;
        QList<DiscoveredContact> possibleDiscoveredRepeaters;

        // Distinct keys over both lists: a repeater that is a contact and a
        // discovered node counts once.
        int getUniquePossibleRepeatersCount() const;
    };

    // The hops of `path`, each `hashSize` bytes, `hashCount` of them; none
    // when the path holds fewer bytes than that.
    static std::optional<QList<PathItem>> readHops(const QByteArray &path, int hashSize, int hashCount,
                                                   const QList<Contact> &contacts,
                                                   const QList<DiscoveredContact> &discovered);

    // The hop's row title: the first candidate contact's name, else the first
    // candidate node's, else "<Unknown Repeater HASH>".
    static QString hopTitle(const PathItem &item);
    // "Direct", or "{x} hops • {y}-bytes per hop".
    static QString subtitle(const QList<PathItem> &items, int hashSize);
    // The hop hashes in hexadecimal joined by ",", forwards or reversed.
    static QString pathText(const QList<PathItem> &items, bool reverse);
    // At most 5, 4 or 3 hops (for 1, 2, 3+ byte hashes) of pathText, then ",...".
    static QString formatPathListSubtitle(const QList<PathItem> &items, bool reverse = false);

    struct Node {
        QGeoCoordinate position;
        QString name;
        int type = 0;
    };
    struct Line {
        QGeoCoordinate from;
        QGeoCoordinate to;
        // One or more hops between the two points have no position.
        bool missing = false;
    };
    struct Arrow {
        QGeoCoordinate position;
        // Degrees clockwise from north.
        double bearing = 0;
    };
    struct MapContent {
        QList<Node> markers;
        QList<Line> lines;
        QList<Arrow> arrows;
        bool ownPositionKnown = false;
        bool senderPositionKnown = false;
        bool someHopWithoutPosition = false;
    };

    // The markers in path order (sender, located hops, this device), the
    // lines between consecutive located points (red across unlocated hops),
    // and three arrows on each line.
    static MapContent buildMarkers(const QList<PathItem> &items, const std::optional<Node> &sender,
                                   const std::optional<Node> &self);
    // The initial great-circle bearing from `from` to `to`, degrees clockwise from north.
    static double bearing(const QGeoCoordinate &from, const QGeoCoordinate &to);
    // Arrows at 1/4, 2/4 and 3/4 between consecutive points.
    static QList<Arrow> buildArrowMarkers(const QList<QGeoCoordinate> &points);
    // The lines as the map's polyline layer draws them, in path order: 5 wide
    // with a white border of 2, dashed 8 on 8, grey or (across hops without a
    // position) red, each with three arrows turned by its initial bearing.
    static QList<MapPolyline> polylines(const MapContent &content);
    // The map's notices, in order.
    static QStringList notices(const MapContent &content, int hashSize);
};
