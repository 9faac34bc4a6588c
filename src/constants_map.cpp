#include "constants_map.h"

#include "preferences.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
// A host name with an optional port; anything that could change the shape of the address
// (scheme, path, user information, query) is refused.
bool isPlainHost(const QString &host) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$"));
    return pattern.match(host).hasMatch();
}

// The host setting's value, or its default when the stored value is not a plain host.
QCoro::Task<QString> tileHost(StringPreference &preference) {
    const auto host = co_await preference.get();
    co_return host &&isPlainHost(*host) ? *host : preference.defaultValue.value_or(QString());
}

QCoro::Task<MapTileLayer> layer(QString name, StringPreference &host, QString path, int maxZoom,
                                QString attributionText, QString attributionLink) {
    // Each co_await in a statement of its own: g++ 12 mishandles it inside a braced initializer.
    const QString hostName = co_await tileHost(host);
    MapTileLayer result;
    result.name = std::move(name);
    result.urlTemplate = QStringLiteral("https://") + hostName + path;
    result.maxZoom = maxZoom;
    result.attributionText = std::move(attributionText);
    result.attributionLink = std::move(attributionLink);
    co_return result;
}
} // namespace

namespace Constants {

QCoro::Task<MapTileLayer> Map::esriSatellite() const {
    return layer(QStringLiteral("Esri Satellite"), Preferences::mapTileEsriSatelliteHost(),
                 QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}"), 21,
                 QStringLiteral("Map Tiles © Esri"),
                 QStringLiteral("https://www.esri.com/en-us/legal/terms/data-attributions"));
}

QCoro::Task<MapTileLayer> Map::openStreetMap() const {
    return layer(QStringLiteral("Open Street Map"), Preferences::mapTileOpenStreetMapHost(),
                 QStringLiteral("/{z}/{x}/{y}.png"), 19, QStringLiteral("Map Tiles © OpenStreetMap"),
                 QStringLiteral("https://www.openstreetmap.org/copyright"));
}

QCoro::Task<MapTileLayer> Map::openTopoMap() const {
    return layer(QStringLiteral("Open Topo Map"), Preferences::mapTileOpenTopoMapHost(),
                 QStringLiteral("/{z}/{x}/{y}.png"), 17, QStringLiteral("Map Tiles © OpenTopoMap"),
                 QStringLiteral("https://www.openstreetmap.org/copyright"));
}

QCoro::Task<MapTileLayer> Map::nzTopo50() const {
    const auto key = co_await Preferences::mapTileNzTopo50AccessKey().get();
    // Encoded so that no value of the setting can end the path segment early.
    const QString encodedKey = QString::fromLatin1(QUrl::toPercentEncoding(key.value_or(QString())));
    co_return co_await layer(QStringLiteral("NZ Topo50"), Preferences::mapTileNzTopo50Host(),
                             QStringLiteral("/services;key=") + encodedKey +
                                 QStringLiteral("/tiles/v4/layer=50767/EPSG:3857/{z}/{x}/{y}.png"),
                             17, QStringLiteral("Map Tiles from LINZ. CC BY 4.0"),
                             QStringLiteral("https://data.linz.govt.nz/"));
}

QCoro::Task<QList<MapTileLayer>> Map::allTileLayers() const {
    QList<MapTileLayer> layers;
    layers.append(co_await esriSatellite());
    layers.append(co_await openStreetMap());
    layers.append(co_await openTopoMap());
    layers.append(co_await nzTopo50());
    co_return layers;
}

const Map &map() {
    static const Map instance;
    return instance;
}

} // namespace Constants
