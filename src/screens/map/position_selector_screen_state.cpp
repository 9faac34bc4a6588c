/*
 * Keeps one picked point for a map that the view supplies later. The constructor settles the start
 * position, setMap uses it to place the camera, and confirm closes the screen with whatever is
 * picked by then. The start is held apart from the pick, so picking another point leaves the start
 * as it was.
 */
#include "position_selector_screen_state.h"

#include "r.h"

const ScreenRegistration &PositionSelectorScreenState::registration =
    ScreenRegistry::add<PositionSelectorScreenState>("PositionSelectorScreen");

PositionSelectorScreenState::PositionSelectorScreenState(Args args, QObject *parent) : ScreenState(parent) {
    // An invalid coordinate counts as none: the map then starts at the default view with nothing
    // picked.
    if (args.position && args.position->isValid()) _initial = _selected = args.position;
    start(_tileLayerChoice->load());
}

PositionSelectorScreenState::~PositionSelectorScreenState() = default;

void PositionSelectorScreenState::setMap(TileMap *map) {
    // Giving the same map again must not throw the camera back to the start.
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

void PositionSelectorScreenState::select(double latitude, double longitude) {
    _selected = QGeoCoordinate(latitude, longitude);
    Q_EMIT selectionChanged();
}

void PositionSelectorScreenState::selectCurrentPosition(double latitude, double longitude) {
    select(latitude, longitude);
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

void PositionSelectorScreenState::confirm() {
    if (_selected)
        close(*_selected);
    else
        close();
}
