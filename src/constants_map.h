#pragma once

#include "objects/map_tile_layer.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace Constants {

// The raster tile layers every map can show. Tile hosts and the NZ Topo50 access key are
// settings (see Preferences); the layers are built from their current values on each read.
// Tile addresses are always https. The access key is part of the NZ Topo50 template: never
// log that template or a tile address made from it.
class Map {
public:
    // The application's name as tile requests present it.
    const QString userAgentName = QStringLiteral("Trellune");

    QCoro::Task<MapTileLayer> esriSatellite() const;
    // The default layer of the map views.
    QCoro::Task<MapTileLayer> openStreetMap() const;
    QCoro::Task<MapTileLayer> openTopoMap() const;
    QCoro::Task<MapTileLayer> nzTopo50() const;
    // The four layers in the order Esri Satellite, Open Street Map, Open Topo Map, NZ Topo50.
    QCoro::Task<QList<MapTileLayer>> allTileLayers() const;
};

const Map &map();

} // namespace Constants
