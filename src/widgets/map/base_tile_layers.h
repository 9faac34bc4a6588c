#pragma once

#include "objects/map_tile_layer.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The base tile layers a map screen offers and the one chosen, the built-in
// "Open Street Map" at first; kept while the screen is open.
class BaseTileLayers {
public:
    // "Open Street Map", the second of the built-in layers.
    static constexpr int defaultIndex = 1;

    // Reads the layers (their tile hosts are settings).
    QCoro::Task<void> load();

    QStringList names() const;
    int index() const { return _index; }
    // Chooses a layer; false when `index` is none or already chosen.
    bool select(int index);
    // The chosen layer, empty until the layers are read.
    MapTileLayer chosen() const;

private:
    QList<MapTileLayer> _layers;
    int _index = defaultIndex;
};
