/*
 * Keeps a map's nodes, derives the markers and search results from them and places the camera. A
 * subclass delivers its list to onNodesEmitted and decides through keepNode what is shown; rebuild
 * then fills the markers, the key index and the results from that one list. New nodes, search
 * text, preferences and the timer all lead to rebuild. The map has to be set before the first list
 * arrives, since a list without a map still sets the fitted flag and the camera is then not placed
 * for it.
 */
#include "map_view_state_base.h"

#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/request_manager.h"
#include "map/web_mercator.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "preferences.h"
#include "r.h"
#include "utils/time_util.h"
#include "widgets/map/map_marker_util.h"

#include <algorithm>

MapViewStateBase::MapViewStateBase(QObject *parent)
    : QObject(parent), _searchResults(new MapSearchResultModel(this)), _tileLayerChoice(new MapTileLayerChoice(this)) {
    // The last-heard texts tell a time since lastMod and go stale without any new data, so the
    // timer rebuilds them every 60 seconds.
    _relabelTimer.setInterval(relabelInterval);
    connect(&_relabelTimer, &QTimer::timeout, this, &MapViewStateBase::rebuild);
}

MapViewStateBase::~MapViewStateBase() = default;

void MapViewStateBase::setMap(TileMap *map) {
    if (map == _map) return;
    // Without this the former map's camera changes would still reach the handler below, which acts
    // on the current map.
    if (_map) _map->disconnect(this);
    _map = map;
    if (_map) {
        connect(_map, &TileMap::cameraChanged, this, [this]() {
            // A fit asked for before layout waits here for the first camera change at which the
            // map has a size.
            if (_fitWhenSized && _map->width() > 0 && _map->height() > 0) fitMapToContacts();
        });
    }
    Q_EMIT mapChanged();
}

// The centre and zoom are only kept here. They take effect the next time fitMapToContacts runs, so
// setting them later does not move the camera by itself.
void MapViewStateBase::setHasCentre(bool hasCentre) {
    if (hasCentre == _hasCentre) return;
    _hasCentre = hasCentre;
    Q_EMIT centreChanged();
}

void MapViewStateBase::setCentreLatitude(double latitude) {
    if (latitude == _centreLatitude) return;
    _centreLatitude = latitude;
    Q_EMIT centreChanged();
}

void MapViewStateBase::setCentreLongitude(double longitude) {
    if (longitude == _centreLongitude) return;
    _centreLongitude = longitude;
    Q_EMIT centreChanged();
}

void MapViewStateBase::setZoom(double zoom) {
    if (zoom == _zoom) return;
    _zoom = zoom;
    Q_EMIT centreChanged();
}

void MapViewStateBase::start() {
    openSubscriptions();
    _relabelTimer.start();
    _tasks.start(_tileLayerChoice->load());
    // Comes before the nodes are subscribed to, so that the first list can be filtered, and the
    // camera fitted, by the stored filter.
    loadPreferences();
    initNodesSubscription();
}

void MapViewStateBase::toggleClustering() {
    _clusteringEnabled = !_clusteringEnabled;
    Q_EMIT clusteringEnabledChanged();
}

void MapViewStateBase::toggleLastHeard() {
    const bool show = !_showLastHeard;
    _tasks.start([this, show]() -> OwnedTask<void> {
        // The flag itself changes only when loadPreferences reads the stored value back, so the
        // labels follow what the preference holds.
        co_await Preferences::isMapLastHeardEnabled().set(show);
        loadPreferences();
    });
}

void MapViewStateBase::setShowLastHeard(bool show) {
    if (show == _showLastHeard) return;
    _showLastHeard = show;
    Q_EMIT showLastHeardChanged();
}

void MapViewStateBase::setFitted(bool fitted) {
    if (fitted == _fitted) return;
    _fitted = fitted;
    Q_EMIT fittedChanged();
}

void MapViewStateBase::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    Q_EMIT searchTextChanged();
    rebuild();
}

std::optional<MapViewNode> MapViewStateBase::ownRadioNode() {
    const auto self = ConnectionManager::currentSelfInfo();
    if (!self) return std::nullopt;
    MapViewNode node;
    // The id by which tapMarker knows the own radio; flags of 0 keep it from counting as a
    // favourite.
    node.id = -1;
    node.publicKey = self->publicKey;
    node.type = self->type;
    node.flags = 0;
    node.displayName = self->name;
    node.advLat = self->advLat;
    node.advLon = self->advLon;
    node.lastMod = 0;
    return node;
}

void MapViewStateBase::onNodesEmitted(QList<MapViewNode> nodes) {
    // Appended before the list is stored, so the indices rebuild takes also cover the own radio.
    if (const auto own = ownRadioNode()) nodes.append(*own);
    _nodes = std::move(nodes);
    rebuild();
    // Fitting reads _nodes, so it follows their replacement. The flag is set even when the list is
    // empty or the fit has to wait for a size; the waiting is remembered in _fitWhenSized, and
    // later lists leave the camera where the user put it.
    if (!_fitted) {
        fitMapToContacts();
        setFitted(true);
    }
}

QList<QGeoCoordinate> MapViewStateBase::getAllContactPositions() const {
    QList<QGeoCoordinate> positions;
    for (int index : filteredIndices()) {
        const MapViewNode &node = _nodes[index];
        if (const auto position = ContactUtil::getPosition(node.advLat, node.advLon)) positions.append(*position);
    }
    return positions;
}

void MapViewStateBase::fitMapToContacts() {
    if (!_map) return;
    // Before the map is laid out there is nothing to fit into: place it once it has a size.
    if (_map->width() <= 0 || _map->height() <= 0) {
        _fitWhenSized = true;
        return;
    }
    // Cleared before the camera moves, as moving it can raise cameraChanged, whose handler would
    // otherwise start the fit again.
    _fitWhenSized = false;
    // A given centre wins over the contacts, and its zoom is used as it is.
    if (_hasCentre) {
        _map->moveTo(_centreLatitude, _centreLongitude, _zoom);
        return;
    }
    const QList<QGeoCoordinate> positions = getAllContactPositions();
    // No maximum zoom and a least zoom of 0 for the fit; then one step further out, never closer than 19.
    const auto fitted =
        WebMercator::fitBounds(positions, _map->size(), fitPadding, 0, std::numeric_limits<double>::infinity());
    // Without a result the camera stays where it is.
    if (!fitted) return;
    // A fitted zoom of 12.5 becomes 11.5, one of 25 is cut from 24 to 19, and one that is not
    // finite becomes 19 without the step out.
    const double zoom = std::isfinite(fitted->zoom) ? std::min(fitted->zoom - 1, fitMaxZoom) : fitMaxZoom;
    _map->moveTo(fitted->latitude, fitted->longitude, zoom);
}

QString MapViewStateBase::searchLabel() const { return searchLabelFor(markerCount()) + QStringLiteral("..."); }

QList<int> MapViewStateBase::filteredIndices() const {
    QList<int> indices;
    for (int i = 0; i < _nodes.size(); ++i)
        if (keepNode(_nodes[i])) indices.append(i);
    return indices;
}

// The markers are found again by indices into _nodes, so each replacement of that list must be
// followed by a rebuild before a tap is answered.
void MapViewStateBase::rebuild() {
    const QList<int> filtered = filteredIndices();
    _markers.clear();
    _markers.reserve(filtered.size());
    _markerNodes.clear();
    _markerNodes.reserve(filtered.size());
    for (int index : filtered) {
        const MapViewNode &node = _nodes[index];
        const auto position = ContactUtil::getPosition(node.advLat, node.advLon);
        // A node without a valid position gets no marker and is not counted in markerCount, yet it
        // can still turn up in the search results below.
        if (!position) continue;
        MapMarkerUtil::ContactOptions options;
        options.hasTapAction = true;
        if (_showLastHeard) options.trailingText = TimeUtil::getTimeAgoShort(node.lastMod);
        MapMarker marker = MapMarkerUtil::buildContactMapMarker(node.displayName, node.type, *position, true, options);
        // The key is read before the marker is moved into the list. If two nodes give the same
        // key, the later one answers the tap.
        _markerNodes.insert(marker.key, index);
        _markers.append(std::move(marker));
    }
    Q_EMIT markersChanged();

    // The search results: only a search shows them, the matches in name order.
    if (_searchText.isEmpty()) {
        _searchResults->setNodes({});
        return;
    }
    const QString needle = _searchText.toLower();
    QList<MapViewNode> results;
    for (int index : filtered) {
        const MapViewNode &node = _nodes[index];
        // The hex digits are lower case like the needle. The brackets let a search pin the key's
        // ends: for a key abcd the text is <abcd>, so "<ab" finds keys that begin with ab and
        // "cd>" those that end with cd.
        const QString keyText = QLatin1Char('<') + QString::fromLatin1(node.publicKey.toHex()) + QLatin1Char('>');
        if (node.displayName.toLower().contains(needle) || keyText.contains(needle)) results.append(node);
    }
    // Case-sensitive order puts "Zoe" before "anna", the other order puts "anna" first. Equal
    // names keep their list order because the sort is stable.
    const bool caseSensitive = sortsCaseSensitively();
    std::stable_sort(results.begin(), results.end(), [caseSensitive](const MapViewNode &a, const MapViewNode &b) {
        // Plain code-unit order, or the same order of the lower-cased names.
        return caseSensitive ? a.displayName < b.displayName : a.displayName.toLower() < b.displayName.toLower();
    });
    _searchResults->setNodes(results);
}

void MapViewStateBase::tapMarker(const QString &key) {
    const auto found = _markerNodes.constFind(key);
    // A key whose marker a rebuild has since removed is ignored.
    if (found == _markerNodes.constEnd() || *found < 0 || *found >= _nodes.size()) return;
    // A copy, since the list can be replaced while the message or the opened screen is still using
    // the node.
    const MapViewNode node = _nodes[*found];
    if (node.id == -1) {
        _tasks.start([node]() -> OwnedTask<void> {
            co_await DialogUtil::showInfoMessage(R::strings().this_is_your_companion_radio_position(),
                                                 node.displayName);
        });
        return;
    }
    openNode(node);
}

bool MapViewStateBase::tapSearchResult(int row) {
    const QList<MapViewNode> &results = _searchResults->nodes();
    // A row out of range answers false without a message.
    if (row < 0 || row >= results.size()) return false;
    const auto position = ContactUtil::getPosition(results[row].advLat, results[row].advLon);
    if (!position) {
        const QString message = noPositionMessage();
        _tasks.start([message]() -> OwnedTask<void> {
            co_await DialogUtil::showInfoMessage(message, R::strings().cant_navigate_map());
        });
        return false;
    }
    // Answers true even without a map, so the search still closes.
    if (_map) _map->moveTo(position->latitude(), position->longitude(), searchResultZoom);
    return true;
}

void MapViewStateBase::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

// 1.5 and -2 give "1.50000,-2.00000".
QString MapViewStateBase::positionText(double latitude, double longitude) {
    return QString::number(latitude, 'f', 5) + QLatin1Char(',') + QString::number(longitude, 'f', 5);
}

void MapViewStateBase::copyText(const QString &text) {
    _tasks.start([text]() -> OwnedTask<void> {
        co_await ClipboardUtil::copy(text, false);
        co_await DialogUtil::showInfoMessage(text, R::strings().copied_to_clipboard());
    });
}

void MapViewStateBase::setAsMyPosition(double latitude, double longitude) {
    _tasks.start(writePosition(latitude, longitude));
}

OwnedTask<void> MapViewStateBase::writePosition(double latitude, double longitude) {
    co_await RequestManager::setAdvertLatLong(latitude, longitude);
    // Waits for the write. The list from the new subscription makes onNodesEmitted build the own
    // radio's entry again from the current self information.
    initNodesSubscription();
}
