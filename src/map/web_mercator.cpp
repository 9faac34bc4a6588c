/*
 * Converts between coordinates, world pixels and view pixels, and works out the camera and the
 * tiles for a view. Everything passes through one square pixel plane whose side doubles with each
 * zoom level, x growing east and y south. The camera's projected centre is pinned to the middle of
 * the view. No state is kept, so project and unproject undo each other only when given the same
 * zoom.
 */
#include "web_mercator.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WebMercator {

double worldSize(double zoom) { return tileSize * std::exp2(zoom); }

double clampLatitude(double latitude) { return std::clamp(latitude, -maxLatitude, maxLatitude); }

QPointF project(double latitude, double longitude, double zoom) {
    const double size = worldSize(zoom);
    const double sinLat = std::sin(clampLatitude(latitude) * std::numbers::pi / 180.0);
    const double x = (longitude / 360.0 + 0.5) * size;
    // The logarithm runs off to infinity at the poles, which is why the latitude is clamped first.
    // The equator gives log(1) = 0 and so half the world's size.
    const double y = (0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * std::numbers::pi)) * size;
    return {x, y};
}

QGeoCoordinate unproject(const QPointF &worldPixel, double zoom) {
    const double size = worldSize(zoom);
    // A pixel of a world copy east or west of this one is the same place: the
    // longitude stays within one turn.
    const double longitude = std::remainder((worldPixel.x() / size - 0.5) * 360.0, 360.0);
    // Undoes the y formula of project: n runs from pi at the top edge through 0 at the equator to
    // -pi at the bottom.
    const double n = std::numbers::pi * (1 - 2 * worldPixel.y() / size);
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {clampLatitude(latitude), longitude};
}

std::optional<Camera> fitBounds(const QList<QGeoCoordinate> &points, const QSizeF &viewSize, double padding,
                                double minZoom, double maxZoom) {
    if (points.isEmpty()) return std::nullopt;
    // Bounds in world pixels at zoom 0; the fit zoom scales them by 2^z.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const auto &point : points) {
        const QPointF p = project(point.latitude(), point.longitude(), 0);
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double width = right - left;
    const double height = bottom - top;
    // Padding can exceed the view, so at least one pixel is kept and log2 below gets a positive
    // number.
    const double freeWidth = std::max(1.0, viewSize.width() - 2 * padding);
    const double freeHeight = std::max(1.0, viewSize.height() - 2 * padding);
    double zoom = maxZoom;
    // A single point or a straight north-south line has no width and sets no limit here. A width
    // of 64 in 512 free pixels gives log2(8) = 3.
    if (width > 0) zoom = std::min(zoom, std::log2(freeWidth / width));
    if (height > 0) zoom = std::min(zoom, std::log2(freeHeight / height));
    zoom = std::clamp(zoom, minZoom, maxZoom);
    // The midpoint is taken in pixels, not degrees, so the outermost points end up equally far
    // from the view's middle.
    const QGeoCoordinate centre = unproject(QPointF((left + right) / 2, (top + bottom) / 2), 0);
    return Camera{centre.latitude(), centre.longitude(), zoom};
}

QPointF toView(const Camera &camera, const QSizeF &viewSize, double latitude, double longitude) {
    const QPointF centre = project(camera.latitude, camera.longitude, camera.zoom);
    QPointF offset = project(latitude, longitude, camera.zoom) - centre;
    // The copy of the place nearest the camera: across the date line it lies beside it.
    offset.setX(std::remainder(offset.x(), worldSize(camera.zoom)));
    return offset + QPointF(viewSize.width() / 2, viewSize.height() / 2);
}

QGeoCoordinate fromView(const Camera &camera, const QSizeF &viewSize, const QPointF &viewPixel) {
    const QPointF centre = project(camera.latitude, camera.longitude, camera.zoom);
    return unproject(centre + viewPixel - QPointF(viewSize.width() / 2, viewSize.height() / 2), camera.zoom);
}

QList<TilePlacement> visibleTiles(const Camera &camera, const QSizeF &viewSize, int maxNativeZoom, int minNativeZoom) {
    const int least = std::max(0, minNativeZoom);
    // Zoom 3.4 uses tiles of zoom 3 drawn about 1.32 times larger. The inner max keeps the bounds
    // in order, which std::clamp requires.
    const int tileZoom = std::clamp(static_cast<int>(std::lround(camera.zoom)), least, std::max(least, maxNativeZoom));
    // Size of one tile of that zoom on screen at the camera's zoom.
    const double scale = std::exp2(camera.zoom - tileZoom);
    const double drawn = tileSize * scale;
    const QPointF centre = project(camera.latitude, camera.longitude, camera.zoom);
    const QPointF origin = centre - QPointF(viewSize.width() / 2, viewSize.height() / 2);
    const int tiles = 1 << tileZoom;
    const int firstColumn = static_cast<int>(std::floor(origin.x() / drawn));
    // A tile that would only begin at the right edge is left out. Columns may run outside the
    // world, since it repeats sideways, but rows are cut to it.
    const int lastColumn = static_cast<int>(std::ceil((origin.x() + viewSize.width()) / drawn)) - 1;
    const int firstRow = std::max(0, static_cast<int>(std::floor(origin.y() / drawn)));
    const int lastRow = std::min(tiles - 1, static_cast<int>(std::ceil((origin.y() + viewSize.height()) / drawn)) - 1);

    QList<TilePlacement> result;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // The % operator keeps a negative sign, hence the second step: with 4 tiles, column -1
            // becomes 3. The placement keeps the unwrapped column, so one tile can appear at
            // several places.
            const int wrapped = ((column % tiles) + tiles) % tiles;
            result.append({{tileZoom, wrapped, row}, QPointF(column * drawn, row * drawn) - origin, drawn});
        }
    }
    const QPointF middle(viewSize.width() / 2, viewSize.height() / 2);
    // Tiles nearest the middle of the view come first, and equally distant ones stay in row and
    // column order.
    std::stable_sort(result.begin(), result.end(), [&](const TilePlacement &a, const TilePlacement &b) {
        const QPointF da = a.topLeft + QPointF(a.size / 2, a.size / 2) - middle;
        const QPointF db = b.topLeft + QPointF(b.size / 2, b.size / 2) - middle;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return result;
}

} // namespace WebMercator

size_t qHash(const WebMercator::TileId &tile, size_t seed) { return qHashMulti(seed, tile.z, tile.x, tile.y); }
