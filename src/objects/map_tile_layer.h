#pragma once

#include <QString>
#include <QStringList>

// One raster tile source of the map views. The name is also the layer's key in the views.
struct MapTileLayer {
    QString name;
    // Tile address with the placeholders {z}, {x} and {y}.
    QString urlTemplate;
    // The highest zoom the source has tiles for; the views scale tiles above it.
    int maxZoom = 0;
    QString attributionText;
    QString attributionLink;
    QStringList subdomains;

    bool operator==(const MapTileLayer &) const = default;
};
