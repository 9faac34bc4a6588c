/*
 * Keeps the fetched layers beside an index that is set before they arrive, so until load() first
 * finishes chosen() gives an empty layer and select() refuses every index.
 */
#include "widgets/map/base_tile_layers.h"

#include "constants_map.h"

QCoro::Task<void> BaseTileLayers::load() { _layers = co_await Constants::map().allTileLayers(); }

QStringList BaseTileLayers::names() const {
    QStringList names;
    for (const auto &layer : _layers)
        names.append(layer.name);
    return names;
}

bool BaseTileLayers::select(int index) {
    if (index < 0 || index >= _layers.size() || index == _index) return false;
    _index = index;
    return true;
}

MapTileLayer BaseTileLayers::chosen() const {
    return _index >= 0 && _index < _layers.size() ? _layers[_index] : MapTileLayer();
}
