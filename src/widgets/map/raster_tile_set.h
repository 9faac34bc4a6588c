#pragma once

#include "map/tile_url_template.h"
#include "map/web_mercator.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class TileReply;

// The tiles of one raster layer for a view: fetched through the shared tile
// fetcher under the layer's name (its address is never logged: it may hold an
// access key), decoded on the thread pool, never on the GUI thread, kept in
// memory and drawn for a camera. Tiles exist natively from the least to the
// greatest native zoom; at other zooms the nearest native level is drawn
// scaled. Below the least native zoom a view needs many small tiles, so the
// layer is drawn there only while the view needs at most `maxScaledDownTiles`.
class RasterTileSet : public QObject {
    Q_OBJECT
public:
    // Decoded tiles kept in memory, in kilobytes.
    static constexpr int memoryCacheKilobytes = 64 * 1024;
    static constexpr int maxScaledDownTiles = 256;

    explicit RasterTileSet(QObject *parent = nullptr);
    ~RasterTileSet() override;

    // Drops every tile and takes the new source; an address that
    // TileUrlTemplate refuses disables the layer.
    void setSource(const QString &name, const QString &urlTemplate, int minNativeZoom, int maxNativeZoom);
    bool isEnabled() const { return _template.has_value(); }

    // The tiles the camera shows, nearest the centre first; none while the
    // layer is disabled or scaled down past its tile limit.
    QList<WebMercator::TilePlacement> placements(const WebMercator::Camera &camera, const QSizeF &viewSize) const;
    // Fetches the shown tiles not yet held and stops waiting for those that left the view.
    void request(const WebMercator::Camera &camera, const QSizeF &viewSize);
    // Draws the shown tiles; until a tile arrives, the part of a loaded
    // ancestor that covers it.
    void paint(QPainter *painter, const WebMercator::Camera &camera, const QSizeF &viewSize) const;

    // Tiles asked for or being decoded, and tiles held.
    int pendingTiles() const { return static_cast<int>(_pending.size() + _decoding.size()); }
    int loadedTiles() const { return _images.size(); }

Q_SIGNALS:
    // The held or pending tiles changed.
    void tilesChanged();
    // A tile arrived: the view draws again.
    void redraw();

private:
    void clear();
    void onTileFinished(TileReply *reply);
    void onTileDecoded(int generation, const QString &key, const QImage &image);

    QString _name;
    std::optional<TileUrlTemplate> _template;
    int _minNativeZoom = 0;
    int _maxNativeZoom = 19;
    // Decoded tiles by key, and tiles that failed for good in this source.
    QCache<QString, QImage> _images{memoryCacheKilobytes};
    QSet<QString> _failed;
    QHash<QString, TileReply *> _pending;
    // Tiles whose bytes are being decoded off the GUI thread, and the
    // source's generation: a tile decoded for a source since replaced is dropped.
    QSet<QString> _decoding;
    int _generation = 0;
};
