/*
 * Draws a second tile set with the camera and size of a map it follows. Each camera change of the
 * map, resizes included, runs follow(), which requests the visible tiles and repaints; a changed
 * source resets the tile set first. Without a map nothing is requested or drawn.
 */
#include "widgets/map/tile_overlay_layer.h"

TileOverlayLayer::TileOverlayLayer(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&_tiles, &RasterTileSet::tilesChanged, this, &TileOverlayLayer::tilesChanged);
    connect(&_tiles, &RasterTileSet::redraw, this, [this] { update(); });
}

void TileOverlayLayer::setMap(TileMap *map) {
    if (map == _map) return;
    // Otherwise the previous map's camera would go on triggering requests here.
    if (_map) _map->disconnect(this);
    _map = map;
    if (_map) connect(_map, &TileMap::cameraChanged, this, &TileOverlayLayer::follow);
    Q_EMIT mapChanged();
    follow();
}

void TileOverlayLayer::setLayerName(const QString &name) {
    if (name == _layerName) return;
    _layerName = name;
    rebuildSource();
}

void TileOverlayLayer::setUrlTemplate(const QString &urlTemplate) {
    if (urlTemplate == _urlTemplate) return;
    _urlTemplate = urlTemplate;
    rebuildSource();
}

void TileOverlayLayer::setMinNativeZoom(int zoom) {
    if (zoom == _minNativeZoom) return;
    _minNativeZoom = zoom;
    rebuildSource();
}

void TileOverlayLayer::setMaxNativeZoom(int zoom) {
    if (zoom == _maxNativeZoom) return;
    _maxNativeZoom = zoom;
    rebuildSource();
}

void TileOverlayLayer::rebuildSource() {
    _tiles.setSource(_layerName, _urlTemplate, _minNativeZoom, _maxNativeZoom);
    Q_EMIT sourceChanged();
    follow();
}

void TileOverlayLayer::follow() {
    // Uses the map's size, not the item's own, so the tiles line up only while this item fills the
    // map.
    if (_map) _tiles.request(_map->camera(), _map->size());
    update();
}

void TileOverlayLayer::paint(QPainter *painter) {
    if (_map) _tiles.paint(painter, _map->camera(), _map->size());
}
