#include "position_selector_screen_state.h"

#include "constants_map.h"
#include "r.h"

const ScreenRegistration &PositionSelectorScreenState::registration =
    ScreenRegistry::add<PositionSelectorScreenState>("PositionSelectorScreen");

PositionSelectorScreenState::PositionSelectorScreenState(Args args, QObject *parent) : ScreenState(parent) {
    if (args.position && args.position->isValid()) _initial = _selected = args.position;
    start(loadTileLayers());
}

PositionSelectorScreenState::~PositionSelectorScreenState() = default;

void PositionSelectorScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    _map = map;
    if (_map) {
        _map->setMinZoom(minZoom);
        _map->setMaxZoom(maxZoom);
        _map->moveTo(startLatitude(), startLongitude(), startZoom());
    }
    Q_EMIT mapChanged();
}

QString PositionSelectorScreenState::subtitle() const {
    if (!_selected) return R::strings().no_position_selected() + QStringLiteral("...");
    return QString::number(_selected->latitude(), 'f', 6) + QStringLiteral(", ") +
           QString::number(_selected->longitude(), 'f', 6);
}

OwnedTask<void> PositionSelectorScreenState::loadTileLayers() {
    _layers = co_await Constants::map().allTileLayers();
    Q_EMIT tileLayerChanged();
}

void PositionSelectorScreenState::select(double latitude, double longitude) {
    _selected = QGeoCoordinate(latitude, longitude);
    Q_EMIT selectionChanged();
}

void PositionSelectorScreenState::selectCurrentPosition(double latitude, double longitude) {
    select(latitude, longitude);
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

void PositionSelectorScreenState::selectTileLayer(int index) {
    if (index < 0 || index >= _layers.size() || index == _selectedLayer) return;
    _selectedLayer = index;
    Q_EMIT tileLayerChanged();
}

void PositionSelectorScreenState::confirm() {
    if (_selected)
        close(*_selected);
    else
        close();
}

std::optional<MapTileLayer> PositionSelectorScreenState::selectedLayer() const {
    if (_selectedLayer < 0 || _selectedLayer >= _layers.size()) return std::nullopt;
    return _layers[_selectedLayer];
}

QStringList PositionSelectorScreenState::tileLayerNames() const {
    QStringList names;
    for (const auto &layer : _layers)
        names.append(layer.name);
    return names;
}

QString PositionSelectorScreenState::layerName() const {
    const auto layer = selectedLayer();
    return layer ? layer->name : QString();
}

QString PositionSelectorScreenState::urlTemplate() const {
    const auto layer = selectedLayer();
    return layer ? layer->urlTemplate : QString();
}

int PositionSelectorScreenState::maxNativeZoom() const {
    const auto layer = selectedLayer();
    return layer ? layer->maxZoom : 0;
}

QString PositionSelectorScreenState::attributionText() const {
    const auto layer = selectedLayer();
    return layer ? layer->attributionText : QString();
}

QString PositionSelectorScreenState::attributionLink() const {
    const auto layer = selectedLayer();
    return layer ? layer->attributionLink : QString();
}
