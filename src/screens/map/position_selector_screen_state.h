#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "utils/owned_task.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The position selector: a map on which a tap picks one point, which the
// check button hands back to the opener (back hands back none). Opened with
// an optional start position: once the view gives its map, the map starts there at
// zoom 13 with it picked, else over the Pacific at zoom 1.25 with nothing
// picked. The current-position button picks the computer's position and
// takes the camera there at zoom 18. The tile layer is chosen for this
// screen only, the street layer at first.
class PositionSelectorScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The view's map; the camera goes to the start when it is given.
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(double startLatitude READ startLatitude CONSTANT)
    Q_PROPERTY(double startLongitude READ startLongitude CONSTANT)
    Q_PROPERTY(double startZoom READ startZoom CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(double selectedLatitude READ selectedLatitude NOTIFY selectionChanged)
    Q_PROPERTY(double selectedLongitude READ selectedLongitude NOTIFY selectionChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY selectionChanged)
    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    struct Args {
        // Where the map starts, picked; none starts on the world with nothing picked.
        std::optional<QGeoCoordinate> position;
    };
    // The picked point; none when the user went back or picked nothing.
    using Result = QGeoCoordinate;
    static const ScreenRegistration &registration;

    // Where the map starts without a position, and how close.
    static constexpr double defaultLatitude = -1.369798;
    static constexpr double defaultLongitude = -158.313752;
    static constexpr double defaultZoom = 1.25;
    static constexpr double positionZoom = 13;
    static constexpr double currentPositionZoom = 18;
    static constexpr double minZoom = 1;
    static constexpr double maxZoom = 22;

    explicit PositionSelectorScreenState(Args args, QObject *parent = nullptr);
    ~PositionSelectorScreenState() override;

    TileMap *map() const { return _map; }
    // Takes the map's zoom limits and places its camera at the start.
    void setMap(TileMap *map);
    double startLatitude() const { return _initial ? _initial->latitude() : defaultLatitude; }
    double startLongitude() const { return _initial ? _initial->longitude() : defaultLongitude; }
    double startZoom() const { return _initial ? positionZoom : defaultZoom; }

    bool hasSelection() const { return _selected.has_value(); }
    std::optional<QGeoCoordinate> selected() const { return _selected; }
    double selectedLatitude() const { return _selected ? _selected->latitude() : 0; }
    double selectedLongitude() const { return _selected ? _selected->longitude() : 0; }
    // "No position selected..." or "51.507400, -0.127800".
    QString subtitle() const;
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // A tap on the map picks that point; the camera stays.
    Q_INVOKABLE void select(double latitude, double longitude);
    // The computer's position: picked, and the camera goes there at zoom 18.
    Q_INVOKABLE void selectCurrentPosition(double latitude, double longitude);
    // The check button: closes the screen with the picked position, or none.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void mapChanged();
    void selectionChanged();

private:
    QPointer<TileMap> _map;
    std::optional<QGeoCoordinate> _initial;
    std::optional<QGeoCoordinate> _selected;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
};
