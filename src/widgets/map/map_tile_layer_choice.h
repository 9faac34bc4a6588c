#pragma once

#include "objects/map_tile_layer.h"
#include "utils/owned_task.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The base tile layers a map offers and the one chosen, the built-in "Open
// Street Map" at first; kept while the map's screen is open. The tile map,
// its attribution and its layer button read the chosen layer from here.
class MapTileLayerChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the map screens' states")
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString layerName READ layerName NOTIFY changed)
    Q_PROPERTY(QString urlTemplate READ urlTemplate NOTIFY changed)
    Q_PROPERTY(int maxNativeZoom READ maxNativeZoom NOTIFY changed)
    Q_PROPERTY(QString attributionText READ attributionText NOTIFY changed)
    Q_PROPERTY(QString attributionLink READ attributionLink NOTIFY changed)
public:
    // "Open Street Map", the second of the built-in layers.
    static constexpr int defaultIndex = 1;

    explicit MapTileLayerChoice(QObject *parent = nullptr);

    // Reads the layers (their tile hosts are settings); the choice stays.
    // Started by the screen's state, whose closing drops the answer.
    OwnedTask<void> load();
    // The layers read elsewhere, for a screen with several maps.
    void setLayers(QList<MapTileLayer> layers);

    QStringList names() const;
    int index() const { return _index; }
    // The chosen layer, empty until the layers are read.
    MapTileLayer chosen() const;
    QString layerName() const { return chosen().name; }
    QString urlTemplate() const { return chosen().urlTemplate; }
    int maxNativeZoom() const { return chosen().maxZoom; }
    QString attributionText() const { return chosen().attributionText; }
    QString attributionLink() const { return chosen().attributionLink; }

    // Chooses a layer; nothing happens when `index` is none or already chosen.
    Q_INVOKABLE void select(int index);

Q_SIGNALS:
    void changed();

private:
    QList<MapTileLayer> _layers;
    int _index = defaultIndex;
};
