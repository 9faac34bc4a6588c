#pragma once

#include "objects/map_tile_layer.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"
#include "widgets/map/tile_map.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The position selector: a map on which a tap picks one point, which the
// check button hands back to the opener (back hands back none). Opened with
// an optional start position (a QGeoCoordinate): the map starts there at
// zoom 13 with it picked, else over the Pacific at zoom 1.25 with nothing
// picked. The current-position button picks the computer's position and
// takes the camera there at zoom 18. The tile layer is chosen for this
// screen only, the street layer at first.
class PositionSelectorScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // The opener's argument: a QGeoCoordinate, or nothing.
    Q_PROPERTY(QVariant position READ initialPosition WRITE setInitialPosition NOTIFY startChanged)
    Q_PROPERTY(double startLatitude READ startLatitude NOTIFY startChanged)
    Q_PROPERTY(double startLongitude READ startLongitude NOTIFY startChanged)
    Q_PROPERTY(double startZoom READ startZoom NOTIFY startChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(double selectedLatitude READ selectedLatitude NOTIFY selectionChanged)
    Q_PROPERTY(double selectedLongitude READ selectedLongitude NOTIFY selectionChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY selectionChanged)
    Q_PROPERTY(QStringList tileLayerNames READ tileLayerNames NOTIFY tileLayerChanged)
    Q_PROPERTY(int selectedLayerIndex READ selectedLayerIndex NOTIFY tileLayerChanged)
    Q_PROPERTY(QString layerName READ layerName NOTIFY tileLayerChanged)
    Q_PROPERTY(QString urlTemplate READ urlTemplate NOTIFY tileLayerChanged)
    Q_PROPERTY(int maxNativeZoom READ maxNativeZoom NOTIFY tileLayerChanged)
    Q_PROPERTY(QString attributionText READ attributionText NOTIFY tileLayerChanged)
    Q_PROPERTY(QString attributionLink READ attributionLink NOTIFY tileLayerChanged)
public:
    static constexpr const char *screenName = "PositionSelectorScreen";
    // Where the map starts without a position, and how close.
    static constexpr double defaultLatitude = -1.369798;
    static constexpr double defaultLongitude = -158.313752;
    static constexpr double defaultZoom = 1.25;
    static constexpr double positionZoom = 13;
    static constexpr double currentPositionZoom = 18;
    static constexpr double minZoom = 1;
    static constexpr double maxZoom = 22;
    // The street layer, in the order of the built-in layers.
    static constexpr int defaultLayerIndex = 1;

    explicit PositionSelectorScreenState(QObject *parent = nullptr);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    QVariant initialPosition() const;
    void setInitialPosition(const QVariant &position);
    double startLatitude() const { return _initial ? _initial->latitude() : defaultLatitude; }
    double startLongitude() const { return _initial ? _initial->longitude() : defaultLongitude; }
    double startZoom() const { return _initial ? positionZoom : defaultZoom; }

    bool hasSelection() const { return _selected.has_value(); }
    std::optional<QGeoCoordinate> selected() const { return _selected; }
    double selectedLatitude() const { return _selected ? _selected->latitude() : 0; }
    double selectedLongitude() const { return _selected ? _selected->longitude() : 0; }
    // "No position selected..." or "51.507400, -0.127800".
    QString subtitle() const;

    QStringList tileLayerNames() const;
    int selectedLayerIndex() const { return _selectedLayer; }
    QString layerName() const;
    QString urlTemplate() const;
    int maxNativeZoom() const;
    QString attributionText() const;
    QString attributionLink() const;

    // Reads the tile layers and places the camera at the start.
    Q_INVOKABLE void start();
    // A tap on the map picks that point; the camera stays.
    Q_INVOKABLE void select(double latitude, double longitude);
    // The computer's position: picked, and the camera goes there at zoom 18.
    Q_INVOKABLE void selectCurrentPosition(double latitude, double longitude);
    Q_INVOKABLE void selectTileLayer(int index);
    // The check button: closes the screen with the picked position, or none.
    Q_INVOKABLE void confirm();
    // Back: closes the screen with none.
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void mapChanged();
    void startChanged();
    void selectionChanged();
    void tileLayerChanged();

private:
    OwnedTask<void> loadTileLayers();
    std::optional<MapTileLayer> selectedLayer() const;

    // The navigator entry of the screen: the screen on top when it was made.
    quint64 _screenId;
    QPointer<TileMap> _map;
    std::optional<QGeoCoordinate> _initial;
    std::optional<QGeoCoordinate> _selected;
    QList<MapTileLayer> _layers;
    int _selectedLayer = defaultLayerIndex;
    TaskOwner _tasks;
};
