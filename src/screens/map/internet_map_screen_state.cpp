/*
 * Runs the internet map: it loads the nodes, derives markers and search rows from them, and
 * carries out what the user picks on a node's sheet. The nodes, search index, marker flags, marker
 * lookup and result rows refer to each other by position in _nodes, so a new load replaces them
 * together. A filter change rebuilds the markers first and the search second, because the search
 * accepts only nodes whose marker is shown. Actions on a node work on their own copy of it, since
 * a reload may replace the list while a dialog is open.
 */
#include "screens/map/internet_map_screen_state.h"

#include "api/api.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/online_map_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/map/internet_map_node_sheet_state.h"
#include "screens/map/internet_map_nodes.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"
#include "utils/off_event_loop.h"
#include "widgets/map/map_marker_util.h"

const ScreenRegistration &InternetMapScreenState::registration = ScreenRegistry::add<InternetMapScreenState>();

namespace {
// Empty while no own radio is known, in which case the "my_uploads" filter lets no node through.
QString ownKeyHex() {
    const auto self = ConnectionManager::currentSelfInfo();
    return self ? HexUtil::bytesToHex(self->publicKey) : QString();
}

// A node as the search rows show it: avatar type, name, short key, position.
MapViewNode rowOf(const MapNode &node, int index) {
    MapViewNode row;
    // The row's id is the node's position in _nodes, not an identifier from the service, so it
    // holds only until the next load.
    row.id = index;
    row.publicKey = InternetMapNodes::keyBytes(node);
    row.type = int(node.type.value_or(-1));
    row.displayName = node.name.value_or(QString());
    row.advLat = DecimalUtil::toMicroDegrees(node.latitude.value_or(0), DecimalUtil::maxLatitude);
    row.advLon = DecimalUtil::toMicroDegrees(node.longitude.value_or(0), DecimalUtil::maxLongitude);
    return row;
}
} // namespace

InternetMapScreenState::InternetMapScreenState(Args, QObject *parent)
    : ScreenState(parent), _filter(QString::fromLatin1(InternetMapNodes::allFilter)),
      _searchResults(new MapSearchResultModel(this)) {}

InternetMapScreenState::~InternetMapScreenState() = default;

void InternetMapScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    _map = map;
    // Each newly attached map starts at the same overview position; nothing remembers where an
    // earlier one was.
    if (_map) _map->moveTo(startLatitude, startLongitude, startZoom);
    Q_EMIT mapChanged();
}

void InternetMapScreenState::start() {
    tasks().start(_tileLayerChoice->load());
    loadNodes();
}

void InternetMapScreenState::setLoading(bool loading) {
    if (loading == _loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void InternetMapScreenState::loadNodes() {
    // The flag is set before the task starts, so a second call returns here and two loads never
    // overlap. A call made during a load is dropped, not queued.
    if (_loading) return;
    setLoading(true);
    tasks().start(load());
}

// Fetches, prepares and then installs the nodes. When the fetch or the preparation throws, the
// previous nodes, markers and rows stay in place and the error is shown at the end.
OwnedTask<void> InternetMapScreenState::load() {
    std::exception_ptr failure;
    try {
        NodesResponse response = co_await API::instance().mapNodes();
        // Thousands of nodes: kept, indexed and given their markers off the event loop.
        const MarkerChoice choice = markerChoice();
        // The work gets the nodes and the marker choice by value and calls a static function, so
        // it touches no member of the screen while the event loop goes on. The lambda is mutable
        // so that the nodes can be moved out of it.
        LoadedNodes loaded = co_await offEventLoop(
            std::function<LoadedNodes()>([nodes = std::move(response.nodes).value_or(QList<MapNode>()),
                                          choice]() mutable { return loadedNodes(std::move(nodes), choice); }));
        // From here to the rebuilt search there is no wait, so no tap or filter change can meet
        // new nodes with old positions.
        _nodes = std::move(loaded.nodes);
        _searchIndex = std::move(loaded.searchIndex);
        // The filter, the labels or the own radio may have changed meanwhile.
        if (loaded.markers && choice == markerChoice())
            setMarkers(std::move(*loaded.markers));
        else
            buildMarkers();
        // Comes after the markers because it reads their shown flags.
        rebuildSearch();
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept and shown after
        // the block.
        failure = std::current_exception();
    }
    // Cleared before the error dialog is awaited, so the user can load again without the open
    // dialog holding the flag.
    setLoading(false);
    if (failure) co_await DialogUtil::showErrorException(failure);
}

InternetMapScreenState::LoadedNodes InternetMapScreenState::loadedNodes(QList<MapNode> nodes,
                                                                        const MarkerChoice &choice) {
    LoadedNodes loaded;
    // Filtering has to come first: the index and the markers both count positions in the filtered
    // list.
    loaded.nodes = InternetMapNodes::usable(std::move(nodes));
    loaded.searchIndex = InternetMapNodes::searchIndex(loaded.nodes);
    // With labels on, the markers stay unset and load() builds them itself once it is back on the
    // event loop.
    if (!choice.showLabels) loaded.markers = markersOf(loaded.nodes, choice);
    return loaded;
}

// A snapshot of everything besides the nodes that shapes the markers. load() compares the one
// taken before the work with a fresh one to see whether the prepared markers still apply.
InternetMapScreenState::MarkerChoice InternetMapScreenState::markerChoice() const {
    return {_filter, ownKeyHex(), _showContactLabels};
}

// Gives one flag per node but a marker only for those that pass. For node types 1, 2, 1 and the
// filter "chat", the flags are true, false, true, and the two marker keys lead to positions 0 and
// 2.
InternetMapScreenState::Markers InternetMapScreenState::markersOf(const QList<MapNode> &nodes,
                                                                  const MarkerChoice &choice) {
    Markers built;
    built.shown.reserve(nodes.size());
    for (const MapNode &node : nodes)
        built.shown.append(InternetMapNodes::passes(node, choice.filter, choice.ownKeyHex));
    const qsizetype count = built.shown.count(true);
    built.markers.reserve(count);
    built.nodes.reserve(count);
    MapMarkerUtil::ContactOptions options;
    options.backgroundColour = QColor::fromRgba(markerColour);
    options.showContactInitials = false;
    options.hasTapAction = true;
    for (int index = 0; index < nodes.size(); ++index) {
        if (!built.shown[index]) continue;
        // Type, name and position are read below without a check, which holds because usable()
        // dropped the nodes lacking them. Lists from elsewhere must pass through it first.
        const MapNode &node = nodes[index];
        MapMarker marker = MapMarkerUtil::buildContactMapMarker(
            *node.name, int(*node.type), QGeoCoordinate(*node.latitude, *node.longitude), choice.showLabels, options);
        // The key is read before the marker is moved away on the next line.
        built.nodes.insert(marker.key, index);
        built.markers.append(std::move(marker));
    }
    return built;
}

void InternetMapScreenState::buildMarkers() { setMarkers(markersOf(_nodes, markerChoice())); }

// All three parts are replaced before the signal, so a listener reading the markers, their count
// or the search label sees one consistent set. The search rows are not touched; a caller that
// changes which nodes are shown must rebuild them afterwards.
void InternetMapScreenState::setMarkers(Markers markers) {
    _markerShown = std::move(markers.shown);
    _markers = std::move(markers.markers);
    _markerNodes = std::move(markers.nodes);
    Q_EMIT markersChanged();
}

// Recomputes the rows from the current text, index and marker flags. With 250 matches the search
// stops at 101, 100 rows are kept and the note appears; with exactly 100 matches there is no note.
// Empty text gives no rows, although the search itself would match everything.
void InternetMapScreenState::rebuildSearch() {
    _resultNodes.clear();
    _moreMatches = false;
    if (!_searchText.isEmpty()) {
        // One more than the rows tells whether more match.
        const QList<int> matches = InternetMapNodes::search(
            _searchIndex, _searchText, [this](int index) { return _markerShown.value(index); }, maxSearchRows + 1);
        _moreMatches = matches.size() > maxSearchRows;
        _resultNodes = matches.mid(0, maxSearchRows);
    }
    QList<MapViewNode> rows;
    rows.reserve(_resultNodes.size());
    // Rows are added in the order of _resultNodes, which is how tapSearchResult() gets from a row
    // number back to its node.
    for (int index : _resultNodes)
        rows.append(rowOf(_nodes[index], index));
    _searchResults->setNodes(rows);
    // Also sent when only the rows or the note changed, as after a load or a filter change,
    // because the note shares this signal.
    Q_EMIT searchTextChanged();
}

// Counts the markers that the filter lets through, not the search matches. "all" and "my_uploads"
// share the general wording for nodes.
QString InternetMapScreenState::searchLabel() const {
    const AppLocalizations &strings = R::strings();
    const int count = markerCount();
    QString label;
    if (_filter == QLatin1String(InternetMapNodes::chatFilter))
        label = strings.search_x_users(count);
    else if (_filter == QLatin1String(InternetMapNodes::repeaterFilter))
        label = strings.search_x_repeaters(count);
    else if (_filter == QLatin1String(InternetMapNodes::roomFilter))
        label = strings.search_x_room_servers(count);
    else
        label = strings.search_x_nodes(count);
    return label + QStringLiteral("...");
}

QString InternetMapScreenState::searchNote() const {
    return _moreMatches ? R::strings().only_x_results_are_shown(maxSearchRows) : QString();
}

void InternetMapScreenState::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    rebuildSearch();
}

void InternetMapScreenState::setFilter(const QString &filter) {
    // An unknown filter is ignored here, because passes() would treat it like "all" and show every
    // node.
    if (!InternetMapNodes::isFilter(filter) || filter == _filter) return;
    _filter = filter;
    Q_EMIT filterChanged();
    // Must run before the search is rebuilt, which would otherwise accept nodes by the previous
    // filter's flags.
    buildMarkers();
    rebuildSearch();
}

void InternetMapScreenState::toggleClustering() {
    _clusteringEnabled = !_clusteringEnabled;
    Q_EMIT clusteringEnabledChanged();
}

void InternetMapScreenState::toggleContactLabels() {
    _showContactLabels = !_showContactLabels;
    Q_EMIT showContactLabelsChanged();
    // A label is part of the built marker, so the markers are made anew; clustering, in contrast,
    // needs only its flag changed.
    buildMarkers();
}

// A row outside the current results answers false and leaves the camera alone. A valid row answers
// true even when no map is attached.
bool InternetMapScreenState::tapSearchResult(int row) {
    if (row < 0 || row >= _resultNodes.size()) return false;
    const MapNode &node = _nodes[_resultNodes[row]];
    moveToPosition(*node.latitude, *node.longitude);
    return true;
}

void InternetMapScreenState::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, nodeZoom);
}

QString InternetMapScreenState::positionText(double latitude, double longitude) {
    // The digits use a point whatever the locale, so the comma can only be the separator: 52.1 and
    // -0.5 give "52.10000,-0.50000".
    return QString::number(latitude, 'f', 5) + QLatin1Char(',') + QString::number(longitude, 'f', 5);
}

void InternetMapScreenState::copyText(const QString &text) {
    tasks().start([text]() -> OwnedTask<void> {
        co_await ClipboardUtil::copy(text, false);
        co_await DialogUtil::showInfoMessage(text, R::strings().copied_to_clipboard());
    });
}

// A key without a current marker, such as one from before a reload, is ignored. The node is passed
// by value, so the sheet and its actions keep it when _nodes is replaced.
void InternetMapScreenState::tapMarker(const QString &key) {
    const auto found = _markerNodes.constFind(key);
    if (found == _markerNodes.constEnd()) return;
    tasks().start(openSheet(_nodes[*found]));
}

// Tries the sources in a fixed order and stops at the first that knows the key. The own radio
// needs no database; without a database, only the loaded nodes are left.
QCoro::Task<std::optional<QString>> InternetMapScreenState::getUploadedByName(QByteArray publicKey) const {
    if (const auto self = ConnectionManager::currentSelfInfo(); self && self->publicKey == publicKey)
        co_return self->name;
    // Copied before the first wait: the nodes may be loaded anew meanwhile.
    const QString keyHex = HexUtil::bytesToHex(publicKey);
    std::optional<QString> loadedName;
    for (const MapNode &node : _nodes) {
        if (node.publicKey == keyHex) {
            loadedName = node.name;
            break;
        }
    }
    if (const auto database = DatabaseManager::currentDatabase()) {
        if (const auto contact = co_await database->getContact(publicKey)) {
            // An empty custom name counts as none, so the advertised name is used. A stored
            // contact ends the lookup here, and the discovered nodes are not asked.
            co_return contact->customName && !contact->customName->isEmpty() ? *contact->customName : contact->advName;
        }
        if (const auto discovered = co_await database->getDiscoveredContact(publicKey)) co_return discovered->advName;
    }
    co_return loadedName;
}

OwnedTask<void> InternetMapScreenState::openSheet(MapNode node) {
    std::optional<QString> uploaderName;
    // The name is looked up before the sheet opens, because the sheet takes its texts once on
    // construction. An absent or malformed uploader key skips the lookup.
    if (const auto uploader = InternetMapNodes::uploaderBytes(node))
        uploaderName = co_await getUploadedByName(*uploader);
    const auto card =
        co_await Navigator::instance().open<InternetMapNodeSheetState>({.node = node, .uploaderName = uploaderName});
    // No card means that the sheet was closed without a choice, and nothing follows.
    if (!card) co_return;
    switch (*card) {
    case InternetMapNodeSheetState::AddContact: co_await addContact(std::move(node)); break;
    case InternetMapNodeSheetState::CopyPublicKey: co_await ClipboardUtil::copy(*node.publicKey); break;
    case InternetMapNodeSheetState::UseRadioSettings: co_await useRadioSettings(std::move(node)); break;
    case InternetMapNodeSheetState::DeleteMarker: co_await deleteMarker(std::move(node)); break;
    }
}

// Asks first, since a contact added this way may not be reachable by radio. Success is reported
// only when the request answers true; a false answer ends without a further message from here, and
// an exception is shown after the catch block.
OwnedTask<void> InternetMapScreenState::addContact(MapNode node) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await DialogUtil::showConfirmDialog(
        strings.contacts_added_from_the_internet_map_be_unreachable_via_radio() + QLatin1Char(' ') +
            strings.to_be_able_to_send_them_messages_their_device_must_also_add_you_as_a_contact(),
        strings.add_contact_from_internet());
    if (!confirmed) co_return;
    std::exception_ptr failure;
    try {
        RequestManager::AddContactOptions options;
        options.latitude = *node.latitude;
        options.longitude = *node.longitude;
        options.shouldCheckForExistingContact = true;
        const bool added =
            co_await RequestManager::addContact(int(*node.type), InternetMapNodes::keyBytes(node), *node.name, options);
        if (added) co_await DialogUtil::showSuccessMessage(strings.contact_has_been_added());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, strings.failed_to_add_contact());
}

OwnedTask<void> InternetMapScreenState::useRadioSettings(MapNode node) {
    // Checked again from the node itself, so the values in the question and those sent to the
    // radio come from the same validated settings.
    const auto settings = InternetMapNodes::knownSettings(node.params);
    if (!settings) co_return;
    const AppLocalizations &strings = R::strings();
    const bool confirmed =
        co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_change_your_radio_settings() +
                                                   QLatin1Char('\n') + settings->lines().join(QLatin1Char('\n')),
                                               strings.use_radio_settings());
    if (!confirmed) co_return;
    std::exception_ptr failure;
    try {
        // The radio keeps whole kHz and Hz: the nearest ones.
        co_await ConnectionManager::connection().setRadioParams(settings->frequencyMhz, settings->bandwidthKhz,
                                                                settings->spreadingFactor, settings->codingRate);
        co_await DialogUtil::showSuccessMessage(strings.radio_settings_saved());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, strings.failed_to_save_radio_settings());
}

OwnedTask<void> InternetMapScreenState::deleteMarker(MapNode node) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await DialogUtil::showConfirmDialog(
        strings.are_you_sure_you_want_to_delete_this_marker_from_the_internet_map(), strings.delete_marker());
    if (!confirmed) co_return;
    // The nodes are fetched again only after a reported removal, so the marker disappears through
    // the reload and not by editing the lists here.
    if (co_await OnlineMapManager::removeMarker(InternetMapNodes::keyBytes(node))) loadNodes();
}

void InternetMapScreenState::addMe() { tasks().start(askThenUpload(true)); }

void InternetMapScreenState::removeMe() { tasks().start(askThenUpload(false)); }

// Serves both menu actions: only the texts and the final call differ. Adding lists what becomes
// public, namely name, public key, position and radio settings, so the user agrees to that before
// anything is sent.
OwnedTask<void> InternetMapScreenState::askThenUpload(bool add) {
    const AppLocalizations &strings = R::strings();
    QString message;
    QString title;
    if (add) {
        title = strings.add_map_marker();
        message = QStringList{strings.are_you_sure_you_want_to_add_yourself_to_the_internet_map(),
                              strings.the_following_information_will_be_shared_publicly() + QLatin1Char(':'),
                              QStringLiteral("- ") + strings.name(),
                              QStringLiteral("- ") + strings.public_key(),
                              QStringLiteral("- ") + strings.position() + QStringLiteral(" (") + strings.latitude() +
                                  QLatin1Char('/') + strings.longitude() + QLatin1Char(')'),
                              QStringLiteral("- ") + strings.radio_settings()}
                      .join(QLatin1Char('\n'));
    } else {
        title = strings.remove_map_marker();
        message = strings.are_you_sure_you_want_to_delete_your_marker_from_the_internet_map();
    }
    if (!co_await DialogUtil::showConfirmDialog(message, title)) co_return;
    // Only the chosen branch runs and is awaited. A false result leaves the shown nodes as they
    // are, without a reload.
    const bool done = add ? co_await OnlineMapManager::addSelfMarker() : co_await OnlineMapManager::removeSelfMarker();
    if (done) loadNodes();
}
