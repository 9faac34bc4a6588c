/*
 * Keeps the loaded tile layers and the index of the chosen one; changed() announces both a new
 * list and a new selection.
 */
#include "widgets/map/map_tile_layer_choice.h"

#include "constants_map.h"

MapTileLayerChoice::MapTileLayerChoice(QObject *parent) : QObject(parent) {}

OwnedTask<void> MapTileLayerChoice::load() { setLayers(co_await Constants::map().allTileLayers()); }

void MapTileLayerChoice::setLayers(QList<MapTileLayer> layers) {
    _layers = std::move(layers);
    Q_EMIT changed();
}

QStringList MapTileLayerChoice::names() const {
    QStringList names;
    for (const auto &layer : _layers)
        names.append(layer.name);
    return names;
}

MapTileLayer MapTileLayerChoice::chosen() const {
    // An index outside the list, as with an empty one, gives a default layer.
    return _index >= 0 && _index < _layers.size() ? _layers[_index] : MapTileLayer();
}

void MapTileLayerChoice::select(int index) {
    // Until layers are set, no index is accepted.
    if (index < 0 || index >= _layers.size() || index == _index) return;
    _index = index;
    Q_EMIT changed();
}
