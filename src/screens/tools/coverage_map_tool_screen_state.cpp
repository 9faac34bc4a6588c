/*
 * Runs a map tool where chosen points become lettered layers, whose coverage the web service
 * computes, and where files supply overlays of named points. Public slots mostly start a coroutine
 * through tasks(); it asks the user, changes `_layers` or `_overlays` and calls rebuild(), which
 * refreshes the row model and emits the signals behind the badges, tiles and overlay points.
 * Coverage arrives later through loadTileLayer(), so the lists can change while a dialog or
 * request is pending. For that reason code that resumes after a wait finds its item again by id
 * instead of keeping a pointer. The static functions at the top hold no screen state, which lets
 * the file imports run them on another thread.
 */
#include "screens/tools/coverage_map_tool_screen_state.h"

#include "api/api.h"
#include "database/rows/contact_util.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "objects/antenna_coverage_export.h"
#include "objects/geojson_feature_collection.h"
#include "preferences.h"
#include "r.h"
#include "screens/tools/coverage_map_tool_settings_screen_state.h"
#include "screens/tools/los_map_tool_screen.h"
#include "utils/app_logger.h"
#include "utils/colour_util.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"
#include "utils/off_event_loop.h"
#include "widgets/map/map_marker_util.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

// Initialising this reference is what registers the screen, so no function here has to be called
// for it.
const ScreenRegistration &CoverageMapToolScreenState::registration = ScreenRegistry::add<CoverageMapToolScreenState>();

namespace {
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Compared as a case-sensitive substring of the failure text in subtitleOf(), so it must stay
// exactly as the service words it and must not be translated.
const QString kNoAltitudeData = QStringLiteral("No altitude data");

// Fixed notation with six decimals, padded with zeros: 172.5 becomes "172.500000". QString::number
// ignores the user's locale, so the decimal sign is a point and cannot be mistaken for a comma
// separator.
QString sixDecimals(double latitude, double longitude, const QString &separator) {
    return QString::number(latitude, 'f', 6) + separator + QString::number(longitude, 'f', 6);
}

// Gives no path when there is no presenter to show a dialog. Both imports treat a missing path as
// a quiet cancel.
QCoro::Task<std::optional<QString>> pickAnyFile() {
    DialogPresenter *presenter = DialogUtil::presenter();
    if (!presenter) co_return std::nullopt;
    co_return co_await presenter->pickOpenFile({QStringLiteral("* (*)")});
}
} // namespace

// ---- Rules.

std::optional<QString> CoverageMapToolScreenState::nextLetter(const QList<Layer> &layers) {
    // Scans from "A" each time, so a letter freed by a removal is handed out again: with A and C
    // in use the answer is B. Repeated letters from an import take up only one place.
    for (const QChar letter : kLetters) {
        const QString text(letter);
        if (std::none_of(layers.begin(), layers.end(), [&text](const Layer &layer) { return layer.letter == text; }))
            return text;
    }
    // Reached only when all 26 letters are in use; onPointSelected() then tells the user that the
    // limit is reached.
    return std::nullopt;
}

std::optional<QGeoCoordinate> CoverageMapToolScreenState::parseTypedPoint(const QString &text) {
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList pieces = compact.split(QLatin1Char(','));
    bool latitudeRead = false;
    bool longitudeRead = false;
    const double latitude = pieces.first().toDouble(&latitudeRead);
    const double longitude = pieces.last().toDouble(&longitudeRead);
    if (!latitudeRead || !longitudeRead || latitude == 0 || longitude == 0) return std::nullopt;
    // toDouble reads "nan" and "inf": only a place on the globe is a point.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return std::nullopt;
    return QGeoCoordinate(latitude, longitude);
}

// A failure wins over loading, and loading over the position. loadTileLayer() clears the error
// when it starts, so a retried row shows the loading text and not the old failure.
QString CoverageMapToolScreenState::subtitleOf(const Layer &layer) {
    if (layer.error) return layer.error->contains(kNoAltitudeData) ? *layer.error : R::strings().failed_tap_to_retry();
    if (layer.loading) return R::strings().loading_coverage();
    return sixDecimals(layer.latitude, layer.longitude, QStringLiteral(", "));
}

// Ids, visibility and the computed coverage are left out. An import gives new ids, shows
// everything and asks the service for the coverage again, so only the inputs of that request need
// to survive in the file.
QByteArray CoverageMapToolScreenState::exportDocument(const QList<Layer> &layers, const QList<Overlay> &overlays) {
    AntennaCoverageExport document;
    // Makes the list present even with no layers, so the optional is set and empty instead of
    // unset.
    document.layers.emplace();
    for (const Layer &layer : layers)
        document.layers->append(
            {layer.letter, layer.name, layer.latitude, layer.longitude, layer.antennaHeightA, layer.antennaHeightB});
    document.overlays.emplace();
    for (const Overlay &overlay : overlays) {
        QList<ExportedOverlayPoint> points;
        for (const OverlayPoint &point : overlay.points)
            points.append({point.name, point.latitude, point.longitude});
        document.overlays->append({overlay.name, ColourUtil::toHex(overlay.colour), points});
    }
    return JsonUtil::writeIndented(document.toJson());
}

// Builds plain values and touches no member, because readFile() runs it away from the GUI thread.
// Incomplete entries are skipped one by one without failing the file. The results still have id 0;
// readFile() assigns real ids before they join the lists.
CoverageMapToolScreenState::Imported CoverageMapToolScreenState::readDocument(const nlohmann::json &json) {
    const AntennaCoverageExport document = AntennaCoverageExport::fromJson(json);
    Imported imported;
    for (const ExportedOverlay &overlay : document.overlays.value_or(QList<ExportedOverlay>())) {
        // An overlay needs a name and a point list, but the list may be empty. A bad point below
        // costs only that point, not its overlay.
        if (!overlay.name || !overlay.points) continue;
        Overlay read;
        read.name = *overlay.name;
        for (const ExportedOverlayPoint &point : *overlay.points) {
            if (!point.name || !point.latitude || !point.longitude) continue;
            read.points.append({*point.name, *point.latitude, *point.longitude});
        }
        // Two fallbacks: a missing colour is read as "#000000", and a colour that cannot be parsed
        // becomes opaque black.
        read.colour = ColourUtil::fromHex(overlay.colour.value_or(QStringLiteral("#000000"))).value_or(0xFF000000);
        imported.overlays.append(read);
    }
    for (const ExportedLayer &layer : document.layers.value_or(QList<ExportedLayer>())) {
        // All six fields are required, since the name and letter identify the row and the other
        // four make up the coverage request.
        if (!layer.letter || !layer.name || !layer.latitude || !layer.longitude || !layer.antennaHeightA ||
            !layer.antennaHeightB)
            continue;
        Layer read;
        read.letter = *layer.letter;
        read.name = *layer.name;
        read.latitude = *layer.latitude;
        read.longitude = *layer.longitude;
        read.antennaHeightA = *layer.antennaHeightA;
        read.antennaHeightB = *layer.antennaHeightB;
        imported.layers.append(read);
    }
    return imported;
}

// Like readDocument(), this touches no member and leaves the id at 0 for the caller to set. The
// overlay keeps the default black colour until the user picks another.
CoverageMapToolScreenState::Overlay CoverageMapToolScreenState::readGeoJson(const nlohmann::json &json) {
    const GeojsonFeatureCollection collection = GeojsonFeatureCollection::fromJson(json);
    Overlay overlay;
    overlay.name = collection.name.value_or(QStringLiteral("Custom Overlay"));
    for (const ExportedOverlayPoint &point : collection.namedPoints())
        overlay.points.append(
            {point.name.value_or(QString()), point.latitude.value_or(0), point.longitude.value_or(0)});
    return overlay;
}

// The time is written without colons, which Windows does not allow in file names: 14:07:09 ends
// the name in "-140709.json".
QString CoverageMapToolScreenState::exportFileName(const QDateTime &localTime) {
    return QStringLiteral("coverage_layers_") + localTime.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".json");
}

// The order is a contract with rebuild(), which fills each row by position. A role added, removed
// or moved here needs the same change in both the overlay and the layer rows there, or values land
// under the wrong role.
QList<QByteArray> CoverageMapToolScreenState::rowRoles() {
    return {"kind",   "itemId", "letter",  "title",       "subtitle", "failed",
            "active", "shown",  "loading", "hasCoverage", "colour"};
}

// ---- State.

CoverageMapToolScreenState::CoverageMapToolScreenState(Args, QObject *parent)
    : ScreenState(parent), _rows(new KeyedRowListModel(rowRoles(), this)) {}

CoverageMapToolScreenState::~CoverageMapToolScreenState() = default;

// The map and start() may come in either order. If the own position is already known the map opens
// there; otherwise it opens on the fallback centre, and start() moves it once the position is
// read. Null is accepted and leaves the tool without a map, which the other methods check for.
void CoverageMapToolScreenState::setMap(TileMap *map) {
    // Setting the same map again must not move it, or the user would lose the view they had panned
    // to.
    if (map == _map) return;
    _map = map;
    if (_map) {
        if (_ownPosition)
            _map->moveTo(_ownPosition->latitude(), _ownPosition->longitude(), ownPositionZoom);
        else
            _map->moveTo(-41.383724, 172.350966, defaultZoom);
    }
    Q_EMIT mapChanged();
}

void CoverageMapToolScreenState::start() {
    const auto self = ConnectionManager::currentSelfInfo();
    // A null pointer stands for having no self info, as when nothing is connected.
    _ownPosition = ContactUtil::getPositionFromSelfInfo(self ? &*self : nullptr);
    if (_map && _ownPosition) _map->moveTo(_ownPosition->latitude(), _ownPosition->longitude(), ownPositionZoom);
    if (const auto database = DatabaseManager::currentDatabase()) {
        // The query is kept in a member because its listener has to outlive this call. Each new
        // contact list replaces the old one and rebuilds the markers; without a database there are
        // simply no repeaters.
        _contactsQuery = database->watchContacts();
        _contactsQuery->listen(this, [this](const QList<Contact> &contacts) {
            _contacts = contacts;
            buildMarkers();
        });
    }
    tasks().start(load());
}

// The tile layer choice is loaded before the developer setting is read, so `developer` stays false
// until that wait is over.
OwnedTask<void> CoverageMapToolScreenState::load() {
    co_await _tileLayerChoice->load();
    _developer = Preferences::isDeveloper().value();
    Q_EMIT developerChanged();
}

// The pointer leads into `_layers` and is good only until the list changes. Do not hold it across
// a co_await: another task may add, sort or remove layers meanwhile. Copy the id and look it up
// again, and expect null when the layer is gone.
CoverageMapToolScreenState::Layer *CoverageMapToolScreenState::layer(int id) {
    const auto found = std::find_if(_layers.begin(), _layers.end(), [id](const Layer &l) { return l.id == id; });
    return found == _layers.end() ? nullptr : &*found;
}

// The same limits as for layer() apply: the pointer ends with the next change to `_overlays`.
CoverageMapToolScreenState::Overlay *CoverageMapToolScreenState::overlay(int id) {
    const auto found = std::find_if(_overlays.begin(), _overlays.end(), [id](const Overlay &o) { return o.id == id; });
    return found == _overlays.end() ? nullptr : &*found;
}

bool CoverageMapToolScreenState::hasLosTool() const { return Navigator::hasScreen<LosMapToolScreen>(); }

bool CoverageMapToolScreenState::anyLoading() const {
    return std::any_of(_layers.begin(), _layers.end(), [](const Layer &layer) { return layer.loading; });
}

QString CoverageMapToolScreenState::panelTitle() const {
    return R::strings().x_coverage_layers(int(_layers.size() + _overlays.size()));
}

// Has to follow each change to `_layers` or `_overlays`, since the row model and `_overlayPoints`
// are copies made here, and badges, tiles and title are read again only on layersChanged.
void CoverageMapToolScreenState::rebuild() {
    QList<KeyedRowListModel::Row> rows;
    // Overlay ids and layer ids count apart: overlays are kept negative in the list.
    for (const Overlay &overlay : _overlays) {
        // The first value is the row's key in the model, the second the itemId handed back to the
        // actions. Overlay 3 has key -3 but itemId 3, so QML passes the positive id to the overlay
        // methods.
        rows.append({-overlay.id,
                     {QStringLiteral("overlay"), overlay.id, QString(), overlay.name,
                      R::strings().x_points(int(overlay.points.size())), false, overlay.visible, overlay.visible, false,
                      false, QColor::fromRgba(overlay.colour)}});
    }
    for (const Layer &layer : _layers) {
        // `active` is false while a visible layer still loads, whereas `shown` reports the user's
        // choice alone. Layers have no colour of their own and pass an invalid QColor.
        rows.append(
            {layer.id,
             {QStringLiteral("layer"), layer.id, layer.letter, layer.name, subtitleOf(layer), layer.error.has_value(),
              layer.visible && !layer.loading, layer.visible, layer.loading, layer.coverage.has_value(), QColor()}});
    }
    _rows->replace(rows);
    // The visible overlays are flattened into one list in overlay order. overlayPoint() walks them
    // the same way to turn an index back into a point, so the order and the visibility test must
    // match in both places.
    QList<OverlayPointLayer::Point> points;
    for (const Overlay &overlay : _overlays) {
        if (!overlay.visible) continue;
        for (const OverlayPoint &point : overlay.points)
            points.append({point.latitude, point.longitude, overlay.colour});
    }
    // Most rebuilds come from layers and leave the points as they were. Comparing first spares the
    // map a new point set for each loading change or rename.
    if (points != _overlayPoints) {
        _overlayPoints = std::move(points);
        Q_EMIT overlayPointsChanged();
    }
    Q_EMIT layersChanged();
}

// Hidden and loading layers are included, with flags to tell them apart, so a badge stays on the
// map when its tiles are switched off.
QVariantList CoverageMapToolScreenState::badges() const {
    QVariantList badges;
    for (const Layer &layer : _layers) {
        badges.append(QVariantMap{{QStringLiteral("id"), layer.id},
                                  {QStringLiteral("letter"), layer.letter},
                                  {QStringLiteral("latitude"), layer.latitude},
                                  {QStringLiteral("longitude"), layer.longitude},
                                  {QStringLiteral("active"), layer.visible && !layer.loading},
                                  {QStringLiteral("shown"), layer.visible},
                                  {QStringLiteral("loading"), layer.loading}});
    }
    return badges;
}

QVariantList CoverageMapToolScreenState::tileLayers() const {
    QVariantList tiles;
    for (const Layer &layer : _layers) {
        // loadTileLayer() drops the coverage when a request starts and leaves it unset on failure,
        // so a layer being reloaded loses its tiles here until the new answer is in.
        if (!layer.visible || !layer.coverage || !layer.coverage->tileServerUrl) continue;
        tiles.append(QVariantMap{{QStringLiteral("id"), layer.id},
                                 {QStringLiteral("letter"), layer.letter},
                                 {QStringLiteral("urlTemplate"), *layer.coverage->tileServerUrl},
                                 {QStringLiteral("minZoom"), int(layer.coverage->effectiveMinZoomLevel())},
                                 {QStringLiteral("maxZoom"), int(layer.coverage->effectiveMaxZoomLevel())}});
    }
    return tiles;
}

// Subtracts the size of each visible overlay until the index falls inside one. With visible
// overlays of 3 and 4 points and a hidden one between them, index 4 passes the first, skips the
// hidden one and becomes 1: the second point of the last overlay.
QVariantMap CoverageMapToolScreenState::overlayPoint(int index) const {
    if (index < 0) return {};
    for (const Overlay &overlay : _overlays) {
        if (!overlay.visible) continue;
        if (index < overlay.points.size()) {
            const OverlayPoint &point = overlay.points[index];
            return {{QStringLiteral("overlay"), overlay.name},
                    {QStringLiteral("point"), point.name},
                    {QStringLiteral("latitude"), point.latitude},
                    {QStringLiteral("longitude"), point.longitude}};
        }
        index -= int(overlay.points.size());
    }
    return {};
}

// Starts over from the stored contacts each time. While repeaters are switched off both containers
// end up empty and the signal still goes out, which takes the old markers off the map.
void CoverageMapToolScreenState::buildMarkers() {
    _markers.clear();
    _markerPoints.clear();
    if (_showRepeaters) {
        for (const Contact &contact : _contacts) {
            // Only contacts of type 2 get a marker, and below only those with a known position.
            if (contact.type != 2) continue;
            const auto position = ContactUtil::getPosition(contact);
            if (!position) continue;
            const QString name = ContactUtil::getDisplayName(contact);
            MapMarkerUtil::ContactOptions options;
            options.hasTapAction = true;
            MapMarker marker = MapMarkerUtil::buildContactMapMarker(name, 2, *position, true, options);
            // The key has to be read before the marker is moved into the list on the next line.
            _markerPoints.insert(marker.key, {*position, name});
            _markers.append(std::move(marker));
        }
    }
    Q_EMIT markersChanged();
}

void CoverageMapToolScreenState::tapMarker(const QString &key) {
    // The key may be stale if the contacts changed after the marker was drawn; the tap then does
    // nothing.
    const auto found = _markerPoints.constFind(key);
    if (found == _markerPoints.constEnd()) return;
    selectPoint(found->first.latitude(), found->first.longitude(), found->second);
}

void CoverageMapToolScreenState::toggleRepeaters() {
    _showRepeaters = !_showRepeaters;
    Q_EMIT showRepeatersChanged();
    buildMarkers();
}

void CoverageMapToolScreenState::togglePanel() {
    _panelExpanded = !_panelExpanded;
    Q_EMIT panelExpandedChanged();
}

void CoverageMapToolScreenState::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

// Hiding keeps the coverage, so showing the layers again needs no new request.
void CoverageMapToolScreenState::setAllVisible(bool visible) {
    for (Layer &layer : _layers)
        layer.visible = visible;
    for (Overlay &overlay : _overlays)
        overlay.visible = visible;
    rebuild();
}

void CoverageMapToolScreenState::selectPoint(double latitude, double longitude, const QString &name) {
    tasks().start(onPointSelected(latitude, longitude, name));
}

// Adds a layer at the point, or offers to clear the one already there. The name is taken by value
// because the coroutine can outlive the caller's string.
OwnedTask<void> CoverageMapToolScreenState::onPointSelected(double latitude, double longitude, QString name) {
    const AppLocalizations &strings = R::strings();
    // Exact comparison is enough here: tapping the same repeater passes the same two numbers and
    // so finds its layer, while a press slightly beside it counts as a new point.
    const auto there = std::find_if(_layers.begin(), _layers.end(), [&](const Layer &layer) {
        return layer.latitude == latitude && layer.longitude == longitude;
    });
    if (there != _layers.end()) {
        // The iterator may not survive the wait for the dialog, so only the id is carried over it.
        const int id = there->id;
        if (co_await DialogUtil::showConfirmDialog(
                strings.are_you_sure_you_want_to_clear_the_coverage_layer_for_this_point(), strings.clear_point())) {
            // Only the point goes: its coverage stays with the service.
            _layers.removeIf([id](const Layer &layer) { return layer.id == id; });
            rebuild();
        }
        // Also reached when the user declines, so the same spot does not get a second layer.
        co_return;
    }
    const auto letter = nextLetter(_layers);
    if (!letter) {
        co_await DialogUtil::showErrorMessage(strings.layer_limit_reached_remove_an_existing_layer_first());
        co_return;
    }
    Layer added;
    added.id = _nextId++;
    added.letter = *letter;
    added.name = name.isEmpty() ? strings.point_x(*letter) : name;
    added.latitude = latitude;
    added.longitude = longitude;
    added.antennaHeightA = _defaultHeightA;
    added.antennaHeightB = _defaultHeightB;
    _layers.append(added);
    // A reused letter is appended last but belongs earlier: adding B to A and C gives A, B, C. The
    // sort is stable so that layers with the same imported letter keep their order.
    std::stable_sort(_layers.begin(), _layers.end(),
                     [](const Layer &a, const Layer &b) { return a.letter < b.letter; });
    rebuild();
    // Passes the id and not a reference, as the list may change while the request runs.
    tasks().start(loadTileLayer(added.id));
}

// Requests the coverage for one layer and stores the answer or the failure. New points, imports,
// retries and changed heights all come through here. It shows the loading state first, waits with
// no pointer in use, then finds the layer again to write the result.
OwnedTask<void> CoverageMapToolScreenState::loadTileLayer(int id) {
    Layer *target = layer(id);
    if (!target) co_return;
    // Set before the wait, because tapLayerRow() and editLayerSettings() test it and ignore a
    // layer that is already loading.
    target->loading = true;
    target->error.reset();
    target->coverage.reset();
    rebuild();
    // The values of the request are copied to text now, while `target` is still known to be valid.
    const QString heightA = QString::number(target->antennaHeightA);
    const QString heightB = QString::number(target->antennaHeightB);
    const QString latitude = DecimalUtil::shortestText(target->latitude);
    const QString longitude = DecimalUtil::shortestText(target->longitude);
    // The outcome is gathered in locals, since the layer may be removed before the answer arrives.
    std::optional<CoverageLayer> coverage;
    std::optional<QString> error;
    try {
        const GenerateCoverageLayerResponse response =
            co_await API::instance().generateCoverageLayer(heightA, heightB, latitude, longitude);
        coverage = response.coverageLayer;
        // An answer whose tile address was not usable (not https, or not a
        // tile template) draws nothing: the layer failed.
        if (coverage && (!coverage->tileServerUrl || !TileUrlTemplate::parse(*coverage->tileServerUrl)))
            throw CustomException(R::strings().failed_tap_to_retry());
    } catch (...) {
        error = DialogUtil::textForException(std::current_exception());
        // The coverage may already be filled when the tile address is refused, so it is cleared
        // here to leave the layer with an error and no tiles.
        coverage.reset();
        AppLogger::logDebug(QStringLiteral("Failed to load coverage layer: ") + *error);
    }
    // The layer may have gone meanwhile: its answer then changes nothing.
    target = layer(id);
    if (!target) co_return;
    target->loading = false;
    target->coverage = coverage;
    target->error = error;
    rebuild();
}

void CoverageMapToolScreenState::addPointByLatLon() { tasks().start(typedPoint()); }

OwnedTask<void> CoverageMapToolScreenState::typedPoint() {
    const AppLocalizations &strings = R::strings();
    const auto text =
        co_await DialogUtil::showTextInputDialog(strings.add_point(), QStringLiteral("e.g: -38.123, 178.456"));
    // Cancelling and confirming an empty field both end quietly; only text that cannot be read as
    // a point gets an error.
    if (!text || text->isEmpty()) co_return;
    const auto point = parseTypedPoint(*text);
    if (!point) {
        co_await DialogUtil::showErrorMessage(strings.failed_to_parse_lat_lon());
        co_return;
    }
    // Takes the same path as a press on the map, so typing the position of an existing layer asks
    // whether to clear it.
    selectPoint(point->latitude(), point->longitude());
    if (_map) _map->moveTo(point->latitude(), point->longitude(), _map->zoom());
}

void CoverageMapToolScreenState::clear() { tasks().start(clearAll()); }

OwnedTask<void> CoverageMapToolScreenState::clearAll() {
    const AppLocalizations &strings = R::strings();
    if (!co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_all_coverage_layers(),
                                                strings.clear_all()))
        co_return;
    // The copy keeps the coverage ids for the deletes below. Emptying the lists first clears the
    // screen at once instead of holding it until the service has answered for each layer in turn.
    const QList<Layer> removed = _layers;
    _layers.clear();
    _overlays.clear();
    rebuild();
    for (const Layer &layer : removed)
        co_await deleteRemote(layer);
}

// Takes the layer by value, as it is no longer in `_layers` when this runs.
OwnedTask<void> CoverageMapToolScreenState::deleteRemote(Layer removed) {
    // A layer that is still loading or has failed holds no coverage id, so there is nothing to ask
    // the service to delete.
    if (!removed.coverage || !removed.coverage->id) co_return;
    // Swallowing the failure also lets clearAll() go on with the remaining layers.
    try {
        co_await API::instance().deleteCoverageLayer(*removed.coverage->id);
    } catch (...) {
        // The layer is gone from the screen whatever the service says.
    }
}

// Hidden layers and overlays count too, so the view covers everything in the panel and not just
// what is drawn.
void CoverageMapToolScreenState::fitLayers() {
    if (!_map) return;
    QList<QGeoCoordinate> positions;
    for (const Layer &layer : _layers)
        positions.append(QGeoCoordinate(layer.latitude, layer.longitude));
    for (const Overlay &overlay : _overlays)
        for (const OverlayPoint &point : overlay.points)
            positions.append(QGeoCoordinate(point.latitude, point.longitude));
    _map->fitCoordinates(positions, fitPadding, 0, fitMaxZoom);
}

// One tap has three meanings: nothing while loading, a retry after a failure, otherwise show or
// hide.
void CoverageMapToolScreenState::tapLayerRow(int id) {
    Layer *target = layer(id);
    if (!target || target->loading) return;
    if (target->error) {
        tasks().start(loadTileLayer(id));
        return;
    }
    toggleLayer(id);
}

void CoverageMapToolScreenState::toggleLayer(int id) {
    if (Layer *target = layer(id)) {
        target->visible = !target->visible;
        rebuild();
    }
}

void CoverageMapToolScreenState::goToLayer(int id) {
    if (const Layer *target = layer(id); target && _map)
        _map->moveTo(target->latitude, target->longitude, _map->zoom());
}

void CoverageMapToolScreenState::copyCoordinates(double latitude, double longitude) {
    // No space after the comma, unlike the row's subtitle: -38.123 and 178.456 are copied as
    // "-38.123000,178.456000".
    const QString text = sixDecimals(latitude, longitude, QStringLiteral(","));
    tasks().start([text]() -> OwnedTask<void> { co_await ClipboardUtil::copy(text); });
}

void CoverageMapToolScreenState::copyLayerCoordinates(int id) {
    if (const Layer *target = layer(id)) copyCoordinates(target->latitude, target->longitude);
}

void CoverageMapToolScreenState::openLayerSettings(int id) { tasks().start(editLayerSettings(id)); }

// Opens the settings with the layer's heights and, once they are accepted, requests new coverage.
OwnedTask<void> CoverageMapToolScreenState::editLayerSettings(int id) {
    const Layer *target = layer(id);
    if (!target || target->loading) co_return;
    const auto settings = co_await Navigator::instance().open<CoverageMapToolSettingsScreenState>(
        {.antennaHeightA = target->antennaHeightA, .antennaHeightB = target->antennaHeightB});
    if (!settings) co_return;
    // The layer can be removed while the settings are open, so it is looked up again before
    // writing.
    Layer *edited = layer(id);
    if (!edited) co_return;
    // A height left unset in the result keeps the layer's present value.
    if (settings->antennaHeightA) edited->antennaHeightA = *settings->antennaHeightA;
    if (settings->antennaHeightB) edited->antennaHeightB = *settings->antennaHeightB;
    // The old coverage was computed for the old heights. The request is made even if the heights
    // came back unchanged.
    co_await loadTileLayer(id);
}

void CoverageMapToolScreenState::openDefaultSettings() { tasks().start(editDefaults()); }

OwnedTask<void> CoverageMapToolScreenState::editDefaults() {
    const auto settings = co_await Navigator::instance().open<CoverageMapToolSettingsScreenState>(
        {.antennaHeightA = _defaultHeightA, .antennaHeightB = _defaultHeightB});
    if (!settings) co_return;
    // An unset height returns to the built-in default, 5 for A and 1 for B, where
    // editLayerSettings() would keep the old value. Only points added later use these; existing
    // layers keep their heights.
    _defaultHeightA = settings->antennaHeightA.value_or(defaultHeightA);
    _defaultHeightB = settings->antennaHeightB.value_or(defaultHeightB);
}

void CoverageMapToolScreenState::renameLayer(int id) { tasks().start(rename(id, false)); }

void CoverageMapToolScreenState::renameOverlay(int id) { tasks().start(rename(id, true)); }

// `isOverlay` selects the list to search. The name shown in the dialog is read before the wait and
// the target found again after it, so an item removed meanwhile is left alone. The name is not
// part of the coverage request, so no reload is needed.
OwnedTask<void> CoverageMapToolScreenState::rename(int id, bool isOverlay) {
    const QString current =
        isOverlay ? (overlay(id) ? overlay(id)->name : QString()) : (layer(id) ? layer(id)->name : QString());
    const auto name = co_await DialogUtil::showTextInputDialog(R::strings().rename_layer(), std::nullopt, current);
    if (!name || name->isEmpty()) co_return;
    if (isOverlay) {
        if (Overlay *target = overlay(id)) target->name = *name;
    } else if (Layer *target = layer(id)) {
        target->name = *name;
    }
    rebuild();
}

void CoverageMapToolScreenState::removeLayer(int id, bool fromMarker) { tasks().start(askRemove(id, fromMarker)); }

// `fromMarker` changes only the wording of the question; the removal is the same from the badge
// and from the row.
OwnedTask<void> CoverageMapToolScreenState::askRemove(int id, bool fromMarker) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed =
        fromMarker
            ? co_await DialogUtil::showConfirmDialog(
                  strings.are_you_sure_you_want_to_clear_the_coverage_layer_for_this_point(), strings.remove_point())
            : co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remote_this_coverage_layer(),
                                                     strings.remove_layer());
    if (!confirmed) co_return;
    const Layer *target = layer(id);
    if (!target) co_return;
    // Copied before the removal, which would leave `target` dangling, because deleteRemote() still
    // needs the coverage id.
    const Layer removed = *target;
    _layers.removeIf([id](const Layer &l) { return l.id == id; });
    rebuild();
    co_await deleteRemote(removed);
}

void CoverageMapToolScreenState::toggleOverlay(int id) {
    if (Overlay *target = overlay(id)) {
        target->visible = !target->visible;
        rebuild();
    }
}

void CoverageMapToolScreenState::removeOverlay(int id) { tasks().start(askRemoveOverlay(id)); }

// Overlays come from files and have no counterpart at the service, so removing one is a local
// change only.
OwnedTask<void> CoverageMapToolScreenState::askRemoveOverlay(int id) {
    const AppLocalizations &strings = R::strings();
    if (!co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remote_this_coverage_layer(),
                                                strings.remove_layer()))
        co_return;
    _overlays.removeIf([id](const Overlay &o) { return o.id == id; });
    rebuild();
}

// `choice` is an index into colourChoices, 0 to 3; anything else is ignored. Choice 1 sets
// 0xFF4CAF50, the green.
void CoverageMapToolScreenState::setOverlayColour(int id, int choice) {
    Overlay *target = overlay(id);
    if (!target || choice < 0 || choice >= int(std::size(colourChoices))) return;
    target->colour = colourChoices[choice];
    rebuild();
}

void CoverageMapToolScreenState::openGlobeView(int id) {
    const Layer *target = layer(id);
    if (!target) return;
    // Built before the task starts, so the task does not depend on the layer still being there.
    // Latitude comes first, with no space, as the text goes straight into a URL.
    const QString position =
        DecimalUtil::shortestText(target->latitude) + QLatin1Char(',') + DecimalUtil::shortestText(target->longitude);
    tasks().start([position]() -> OwnedTask<void> {
        const QString base = NavigationUtil::globeViewerUrlPreference().value().value_or(QString());
        co_await NavigationUtil::openUrl(base + QStringLiteral("/web/@") + position +
                                         QStringLiteral(",300a,500d,35y,0h,80t,0r"));
    });
}

void CoverageMapToolScreenState::openInLosTool() {
    LosMapToolScreen::Args args;
    // Without a map the centre and zoom keep the defaults of the other tool's arguments.
    if (_map) {
        args.centre = QGeoCoordinate(_map->latitude(), _map->longitude());
        args.zoom = _map->zoom();
    }
    args.showContacts = _showRepeaters;
    // Only visible layers are handed over as markers; overlays are not passed on.
    for (const Layer &layer : _layers)
        if (layer.visible) args.extraMarkers.append({layer.name, layer.latitude, layer.longitude});
    tasks().start([args]() -> OwnedTask<void> { co_await Navigator::instance().open<LosMapToolScreen>(args); });
}

// ---- Files.

void CoverageMapToolScreenState::exportLayers() { tasks().start(writeFile()); }

OwnedTask<void> CoverageMapToolScreenState::writeFile() {
    const AppLocalizations &strings = R::strings();
    // C++ does not allow co_await inside a catch block, so the exception is kept here and shown
    // after it.
    std::exception_ptr failure;
    try {
        // The document is complete before the save dialog opens, so changes made while it is open
        // do not reach the file.
        const QByteArray bytes = exportDocument(_layers, _overlays);
        const auto saved = co_await DialogUtil::saveFile(exportFileName(QDateTime::currentDateTime()), bytes);
        // Without a saved file, as after a cancelled dialog, no success message appears.
        if (saved) co_await DialogUtil::showSuccessMessage(strings.layers_exported());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, strings.export_failed());
}

void CoverageMapToolScreenState::importLayers() { tasks().start(readFile()); }

OwnedTask<void> CoverageMapToolScreenState::readFile() {
    const AppLocalizations &strings = R::strings();
    // Only layers stand in the way of an import; overlays already present stay and the imported
    // ones are added after them.
    if (!_layers.isEmpty()) {
        co_await DialogUtil::showErrorMessage(strings.please_remove_all_existing_layers_first(),
                                              strings.import_error());
        co_return;
    }
    std::exception_ptr failure;
    try {
        const auto path = co_await pickAnyFile();
        if (!path) co_return;
        // Read and parsed off the GUI thread; the whole file before anything is added.
        const Imported imported = co_await offEventLoop(
            std::function<Imported()>([file = *path] { return readDocument(JsonUtil::readDocumentFile(file)); }));
        for (Overlay overlay : imported.overlays) {
            // Layers and overlays draw from the same counter, which replaces the id 0 left by the
            // reader.
            overlay.id = _nextId++;
            _overlays.append(overlay);
        }
        // Ids are collected instead of pointers, which further appends could invalidate. The
        // imported layers keep the file's order until adding a point sorts the list by letter.
        QList<int> added;
        for (Layer layer : imported.layers) {
            layer.id = _nextId++;
            added.append(layer.id);
            _layers.append(layer);
        }
        rebuild();
        // Each layer loads in its own task, so one failure marks only its own row and does not
        // stop the others.
        for (int id : added)
            tasks().start(loadTileLayer(id));
        // With nothing in either list there is no position to fit, and the map stays where it is.
        if (!_layers.isEmpty() || !_overlays.isEmpty()) fitLayers();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await DialogUtil::showErrorException(failure, strings.import_error());
}

void CoverageMapToolScreenState::importGeoJson() { tasks().start(readGeoJsonFile()); }

// Adds one overlay from a GeoJSON file. Unlike readFile() it does not mind existing layers, as it
// adds none and requests no coverage.
OwnedTask<void> CoverageMapToolScreenState::readGeoJsonFile() {
    std::exception_ptr failure;
    // Two holders for two kinds of message: a CustomException is shown by its own text, any other
    // failure under the import error title. Both wait until after the catch blocks, where co_await
    // is allowed.
    std::optional<QString> notACollection;
    try {
        const auto path = co_await pickAnyFile();
        if (!path) co_return;
        Overlay read = co_await offEventLoop(
            std::function<Overlay()>([file = *path] { return readGeoJson(JsonUtil::readDocumentFile(file)); }));
        // Replaces the id 0 from readGeoJson(), so that overlay() and the row key can tell this
        // overlay from the others.
        read.id = _nextId++;
        _overlays.append(read);
        rebuild();
        fitLayers();
    } catch (const CustomException &error) {
        // "Missing: FeatureCollection" is told as a plain error.
        notACollection = error.message;
    } catch (...) {
        failure = std::current_exception();
    }
    if (notACollection) co_await DialogUtil::showErrorMessage(*notACollection);
    if (failure) co_await DialogUtil::showErrorException(failure, R::strings().import_error());
}

// ---- Base layer.
