#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

// Spherical Web-Mercator maths of the tile maps: 256-pixel tiles, zoom z has
// 2^z x 2^z tiles, world pixels grow right (east) and down (south).
// Latitudes are clamped to the projection's limit.
namespace WebMercator {

inline constexpr double tileSize = 256.0;
// The latitude whose projection is the top edge of the square world.
inline constexpr double maxLatitude = 85.051128779806592;

// Size of the world in pixels at a (fractional) zoom.
double worldSize(double zoom);
double clampLatitude(double latitude);

// World pixel of a position at a zoom (longitude is not wrapped).
QPointF project(double latitude, double longitude, double zoom);
// Position of a world pixel at a zoom; a pixel east or west of the world is
// the place it repeats (its longitude within -180..180).
QGeoCoordinate unproject(const QPointF &worldPixel, double zoom);

struct Camera {
    double latitude = 0;
    double longitude = 0;
    double zoom = 0;
    bool operator==(const Camera &) const = default;
};

// The camera that shows every point inside a view of `viewSize` with
// `padding` pixels free on every side, at the greatest zoom that fits, kept
// within [minZoom, maxZoom]. With no point, nullopt.
std::optional<Camera> fitBounds(const QList<QGeoCoordinate> &points, const QSizeF &viewSize, double padding,
                                double minZoom, double maxZoom);

// A view-space pixel (origin top left of the view) of a position under a
// camera: of its copy nearest the camera, east or west of the date line.
QPointF toView(const Camera &camera, const QSizeF &viewSize, double latitude, double longitude);
// The position under a view-space pixel.
QGeoCoordinate fromView(const Camera &camera, const QSizeF &viewSize, const QPointF &viewPixel);

struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileId &) const = default;
};

// One tile to draw: the tile to fetch (at most `maxNativeZoom`) and where its
// image goes in the view (scaled when the camera is past the native zoom).
struct TilePlacement {
    TileId tile;
    QPointF topLeft;
    double size = tileSize;
};

// The tiles covering the view, columns wrapped around the world, rows outside
// it left out, nearest to the centre first. The tile zoom is the camera zoom
// rounded, limited to `minNativeZoom` and `maxNativeZoom`.
QList<TilePlacement> visibleTiles(const Camera &camera, const QSizeF &viewSize, int maxNativeZoom,
                                  int minNativeZoom = 0);

} // namespace WebMercator

size_t qHash(const WebMercator::TileId &tile, size_t seed = 0);
