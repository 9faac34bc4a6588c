#include "position_selector_screen_state.h"

#include "constants_map.h"
#include "r.h"
#include "utils/navigator.h"

PositionSelectorScreenState::PositionSelectorScreenState(QObject *parent)
    : QObject(parent), _screenId(Navigator::instance().topId()) {}

void PositionSelectorScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    _map = map;
    Q_EMIT mapChanged();
}

QVariant PositionSelectorScreenState::initialPosition() const {
    return _initial ? QVariant::fromValue(*_initial) : QVariant();
}

void PositionSelectorScreenState::setInitialPosition(const QVariant &position) {
    std::optional<QGeoCoordinate> initial;
    if (position.metaType() == QMetaType::fromType<QGeoCoordinate>() && position.value<QGeoCoordinate>().isValid())
        initial = position.value<QGeoCoordinate>();
    if (initial == _initial) return;
    _initial = initial;
    _selected = initial;
    Q_EMIT startChanged();
    Q_EMIT selectionChanged();
}

QString PositionSelectorScreenState::subtitle() const {
    if (!_selected) return R::strings().no_position_selected() + QStringLiteral("...");
    return QString::number(_selected->latitude(), 'f', 6) + QStringLiteral(", ") +
           QString::number(_selected->longitude(), 'f', 6);
}

void PositionSelectorScreenState::start() {
    if (_map) {
        _map->setMinZoom(minZoom);
        _map->setMaxZoom(maxZoom);
        _map->moveTo(startLatitude(), startLongitude(), startZoom());
    }
    _tasks.start(loadTileLayers());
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
    Navigator::instance().close(_screenId, _selected ? QVariant::fromValue(*_selected) : QVariant());
}

void PositionSelectorScreenState::goBack() { Navigator::instance().close(_screenId, {}); }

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
