#pragma once

#include "widgets/map/raster_tile_set.h"
#include "widgets/map/tile_map.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A raster layer over the map's own tiles (a coverage layer): a child of the
// tile map (anchors.fill: parent) that follows its camera, its tiles fetched
// under the layer's name, native from `minNativeZoom` to `maxNativeZoom` and
// the nearest native level scaled elsewhere. It takes no input: gestures go
// to the map.
class TileOverlayLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // The name the fetcher and the log lines know the layer by (never its address).
    Q_PROPERTY(QString layerName READ layerName WRITE setLayerName NOTIFY sourceChanged)
    Q_PROPERTY(QString urlTemplate READ urlTemplate WRITE setUrlTemplate NOTIFY sourceChanged)
    Q_PROPERTY(int minNativeZoom READ minNativeZoom WRITE setMinNativeZoom NOTIFY sourceChanged)
    Q_PROPERTY(int maxNativeZoom READ maxNativeZoom WRITE setMaxNativeZoom NOTIFY sourceChanged)
    Q_PROPERTY(int pendingTiles READ pendingTiles NOTIFY tilesChanged)
    Q_PROPERTY(int loadedTiles READ loadedTiles NOTIFY tilesChanged)
public:
    explicit TileOverlayLayer(QQuickItem *parent = nullptr);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    QString layerName() const { return _layerName; }
    void setLayerName(const QString &name);
    QString urlTemplate() const { return _urlTemplate; }
    void setUrlTemplate(const QString &urlTemplate);
    int minNativeZoom() const { return _minNativeZoom; }
    void setMinNativeZoom(int zoom);
    int maxNativeZoom() const { return _maxNativeZoom; }
    void setMaxNativeZoom(int zoom);
    int pendingTiles() const { return _tiles.pendingTiles(); }
    int loadedTiles() const { return _tiles.loadedTiles(); }
    // The tile zoom the layer draws now (tests).
    const RasterTileSet &tiles() const { return _tiles; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void mapChanged();
    void sourceChanged();
    void tilesChanged();

private:
    void rebuildSource();
    void follow();

    QPointer<TileMap> _map;
    QString _layerName;
    QString _urlTemplate;
    int _minNativeZoom = 1;
    int _maxNativeZoom = 10;
    RasterTileSet _tiles;
};
