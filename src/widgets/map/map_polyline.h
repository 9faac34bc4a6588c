#pragma once

#include <QColor>
#include <QGeoCoordinate>
#include <QList>
#include <QMetaType>

// One line as the polyline layer draws it: its points in order, a stroke of
// `width` logical pixels with a border of `borderWidth` on each side, round
// caps and joins; solid, or dashed with `dash` drawn and `gap` left out
// (scaled up so the line starts and ends with a whole dash); optionally with
// direction arrows (three per segment, turned by its initial bearing).
struct MapPolyline {
    QList<QGeoCoordinate> points;
    QColor colour = QColor(0x9E, 0x9E, 0x9E);
    double width = 5;
    QColor borderColour = Qt::white;
    double borderWidth = 2;
    bool dashed = false;
    double dash = 8;
    double gap = 8;
    bool arrows = false;
    // The arrows' fill; their outline is the border colour.
    QColor arrowColour = QColor(0x21, 0x96, 0xF3);

    bool operator==(const MapPolyline &) const = default;
};

Q_DECLARE_METATYPE(MapPolyline)
Q_DECLARE_METATYPE(QList<MapPolyline>)
