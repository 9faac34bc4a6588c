/*
 * Fetches, decodes, caches and paints the raster tiles of one layer. A tile's key moves from
 * _pending during the download to _decoding while a pool thread reads the bytes, and ends in
 * _images or _failed. paint() only draws what _images holds, so request() has to be called for a
 * camera before its tiles can arrive. A change of source empties all of these and raises
 * _generation, by which late decodes are recognised and dropped.
 */
#include "widgets/map/raster_tile_set.h"

#include "map/tile_fetcher.h"
#include "utils/app_logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace {
// Gives "z/x/y", such as "3/4/2", the key shared by all the containers here. It does not name the
// source, so they must be emptied when the source changes.
QString tileKeyOf(const WebMercator::TileId &tile) {
    return QStringLiteral("%1/%2/%3").arg(tile.z).arg(tile.x).arg(tile.y);
}
} // namespace

RasterTileSet::RasterTileSet(QObject *parent) : QObject(parent) {}

// Decodes still running hold only a QPointer to this object, which turns null, so their results
// are dropped.
RasterTileSet::~RasterTileSet() {
    for (TileReply *reply : std::as_const(_pending))
        delete reply;
}

void RasterTileSet::clear() {
    for (TileReply *reply : std::as_const(_pending))
        delete reply;
    _pending.clear();
    _decoding.clear();
    // A decode under way cannot be called back. Without a new number, its image could be taken for
    // the new source's tile of the same key.
    ++_generation;
    _images.clear();
    _failed.clear();
}

void RasterTileSet::setSource(const QString &name, const QString &urlTemplate, int minNativeZoom, int maxNativeZoom) {
    clear();
    _name = name;
    _minNativeZoom = std::max(0, minNativeZoom);
    // The range never turns inside out: a minimum of 5 with a maximum of 3 becomes 5 to 5.
    _maxNativeZoom = std::max(_minNativeZoom, maxNativeZoom);
    _template.reset();
    if (!urlTemplate.isEmpty()) {
        // A refused address leaves _template empty; placements() then returns nothing, so nothing
        // is fetched or painted.
        _template = TileUrlTemplate::parse(urlTemplate);
        if (!_template)
            AppLogger::logDebug(QStringLiteral("[TileMap] layer %1: tile address refused, layer disabled").arg(name));
    }
    Q_EMIT tilesChanged();
}

QList<WebMercator::TilePlacement> RasterTileSet::placements(const WebMercator::Camera &camera,
                                                            const QSizeF &viewSize) const {
    if (!_template || viewSize.width() <= 0 || viewSize.height() <= 0) return {};
    auto shown = WebMercator::visibleTiles(camera, viewSize, _maxNativeZoom, _minNativeZoom);
    // Tiles deeper than the rounded camera zoom are drawn reduced, and their number grows fourfold
    // per level: at zoom 3.4, tiles of z 5 take 16 to cover one of z 3. Above the limit the layer
    // shows nothing.
    const bool scaledDown = !shown.isEmpty() && shown.first().tile.z > std::lround(camera.zoom);
    if (scaledDown && shown.size() > maxScaledDownTiles) return {};
    return shown;
}

void RasterTileSet::request(const WebMercator::Camera &camera, const QSizeF &viewSize) {
    QSet<QString> wanted;
    QList<WebMercator::TileId> toFetch;
    for (const auto &placement : placements(camera, viewSize)) {
        const QString key = tileKeyOf(placement.tile);
        // A failed tile stays in _failed until clear(), so moving the camera does not fetch it
        // again.
        if (_images.contains(key) || _failed.contains(key) || _decoding.contains(key)) continue;
        wanted.insert(key);
        if (!_pending.contains(key)) toFetch.append(placement.tile);
    }
    // Tiles that left the view are not waited for.
    bool changed = false;
    // erase() already returns the next entry, so the iterator advances by hand only for tiles that
    // are kept.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = _pending.erase(it);
        changed = true;
    }
    for (const auto &tile : toFetch) {
        // _template is set here, since placements() gives no tiles without it.
        TileReply *reply = TileFetcher::shared().fetch(_name, *_template, tile);
        _pending.insert(tileKeyOf(tile), reply);
        connect(reply, &TileReply::finished, this, [this, reply]() { onTileFinished(reply); });
        changed = true;
    }
    if (changed) Q_EMIT tilesChanged();
}

void RasterTileSet::onTileFinished(TileReply *reply) {
    const QString key = tileKeyOf(reply->tile);
    // Only the reply now registered for the tile may change its state.
    if (_pending.value(key) != reply) return;
    _pending.remove(key);
    // This runs inside the reply's own signal, so it must not be deleted at once.
    reply->deleteLater();
    if (!reply->succeeded()) {
        _failed.insert(key);
        Q_EMIT tilesChanged();
        return;
    }
    // Decoding runs on the thread pool and stays within the image reader's
    // allocation limit; the image comes back through the event loop.
    _decoding.insert(key);
    // The bytes are captured by value because the reply is about to go. The pool thread just
    // passes the QPointer on and never looks through it.
    QThreadPool::globalInstance()->start(
        [set = QPointer<RasterTileSet>(this), generation = _generation, key, bytes = reply->bytes]() mutable {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QImage image = reader.read();
            // Posted to the application object, since the tile set may be gone by then; the
            // pointer is checked on that object's thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [set, generation, key, image]() {
                    if (set) set->onTileDecoded(generation, key, image);
                },
                Qt::QueuedConnection);
        });
}

void RasterTileSet::onTileDecoded(int generation, const QString &key, const QImage &decoded) {
    // The generation is compared first, so a stale result cannot remove the key of a newer decode
    // from _decoding.
    if (generation != _generation || !_decoding.remove(key)) return;
    if (decoded.isNull()) {
        AppLogger::logDebug(QStringLiteral("[TileMap] layer %1 tile %2: not an image, left blank").arg(_name, key));
        _failed.insert(key);
        Q_EMIT tilesChanged();
        return;
    }
    auto image = std::make_unique<QImage>(decoded);
    // The cost is in KiB and at least 1: 256 x 256 pixels of 4 bytes cost 256.
    const int cost = std::max<qsizetype>(1, image->sizeInBytes() / 1024);
    // The cache takes ownership and may evict images, which request() then fetches again.
    _images.insert(key, image.release(), cost);
    Q_EMIT tilesChanged();
    Q_EMIT redraw();
}

void RasterTileSet::paint(QPainter *painter, const WebMercator::Camera &camera, const QSizeF &viewSize) const {
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto &placement : placements(camera, viewSize)) {
        const QRectF target(placement.topLeft, QSizeF(placement.size, placement.size));
        if (const QImage *image = _images.object(tileKeyOf(placement.tile))) {
            painter->drawImage(target, *image);
            continue;
        }
        // Until the tile arrives, the part of a loaded ancestor that covers it.
        for (int up = 1; up <= 4 && up <= placement.tile.z; ++up) {
            // Each shift halves the coordinates: for tile 5/13/9, two levels up is 3/3/2.
            const WebMercator::TileId parent{placement.tile.z - up, placement.tile.x >> up, placement.tile.y >> up};
            const QImage *image = _images.object(tileKeyOf(parent));
            if (!image) continue;
            // In that example a 256 pixel ancestor gives parts of 64, and the tile's part starts
            // at ((13 - 12) * 64, (9 - 8) * 64) = (64, 64).
            const double part = image->width() / std::exp2(up);
            const QRectF source((placement.tile.x - (parent.x << up)) * part,
                                (placement.tile.y - (parent.y << up)) * part, part, part);
            painter->drawImage(target, *image, source);
            // The nearest ancestor is tried first, so the sharpest one loaded is used; with none
            // within four levels the place stays unpainted.
            break;
        }
    }
}
