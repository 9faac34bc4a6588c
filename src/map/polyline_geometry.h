#pragma once

#include <QGeoCoordinate>
#include <QList>

// The maths of the lines drawn over a map: the direction arrows along a line
// and its dash pattern. Pure functions.
namespace PolylineGeometry {

// The initial great-circle bearing from `from` to `to`, in degrees clockwise
// from north, in [0, 360).
double initialBearing(const QGeoCoordinate &from, const QGeoCoordinate &to);

struct Arrow {
    QGeoCoordinate position;
    // Degrees clockwise from north: the initial bearing of its segment.
    double bearing = 0;
};

// Three arrows on each segment of consecutive points, at 1/4, 2/4 and 3/4 of
// the way by straight interpolation of latitude and of longitude, each turned
// by the segment's initial bearing. Fewer than two points give none.
QList<Arrow> arrows(const QList<QGeoCoordinate> &points);

// A dash pattern of `dash` units drawn and `gap` left out, scaled up so that
// a line of `length` units starts and ends with a whole dash: the scale
// factor, at least 1. A line shorter than one dash is drawn solid (scale 0).
double dashScale(double length, double dash, double gap);

} // namespace PolylineGeometry
