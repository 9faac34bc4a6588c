/*
 * Works on a line's points and length: each pair of neighbouring points gets one bearing, shared
 * by the arrows placed between them, and a dash pattern is stretched to fit a length.
 */
#include "polyline_geometry.h"

#include <cmath>
#include <numbers>

namespace PolylineGeometry {

namespace {
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
} // namespace

double initialBearing(const QGeoCoordinate &from, const QGeoCoordinate &to) {
    const double lat1 = radians(from.latitude());
    const double lat2 = radians(to.latitude());
    const double dLon = radians(to.longitude() - from.longitude());
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    const double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, and fmod keeps the sign of its input, so a full turn is added
    // first: -90 becomes 270, while 90 becomes 450 and then 90 again.
    return std::fmod(bearing + 360.0, 360.0);
}

QList<Arrow> arrows(const QList<QGeoCoordinate> &points) {
    QList<Arrow> result;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QGeoCoordinate &a = points[i];
        const QGeoCoordinate &b = points[i + 1];
        const double bearing = initialBearing(a, b);
        for (double fraction : {0.25, 0.5, 0.75})
            result.append({QGeoCoordinate(a.latitude() + (b.latitude() - a.latitude()) * fraction,
                                          a.longitude() + (b.longitude() - a.longitude()) * fraction),
                           bearing});
    }
    return result;
}

double dashScale(double length, double dash, double gap) {
    if (dash <= 0 || length < dash) return 0;
    // Whole periods of dash and gap, then the closing dash.
    const double periods = std::floor((length - dash) / (dash + gap));
    // With length 47, dash 10 and gap 5, two whole periods fit, the pattern measures 40, and the
    // scale is 1.175.
    return length / (periods * (dash + gap) + dash);
}

} // namespace PolylineGeometry
