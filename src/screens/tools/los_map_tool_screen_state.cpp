/*
 * Takes points A and B from map taps, markers or typed coordinates and fetches a picture of the
 * line of sight between them from a web service. Every way of choosing a point ends in
 * onPointSelected(), which calls updateImage() once both are there. Edited heights and settings
 * fetch a new picture only if there has been one, which a non-empty _imageUrl tells. start() and
 * setMap() may come in either order, as each places the map with what is known by then.
 */
#include "screens/tools/los_map_tool_screen_state.h"

#include "api/api.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/tools/coverage_map_tool_screen_state.h"
#include "screens/tools/los_map_tool_settings_screen_state.h"
#include "utils/decimal_util.h"
#include "utils/off_event_loop.h"
#include "widgets/map/map_marker_util.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <stdexcept>

const ScreenRegistration &LosMapToolScreenState::registration = ScreenRegistry::add<LosMapToolScreenState>();

QString LosMapToolScreenState::imageUrl(const QString &baseUrl, const LosImageSettings &settings,
                                        const QGeoCoordinate &a, const QGeoCoordinate &b, const QSizeF &window) {
    // Only the scheme, host and port of the base are used; a path or query in it is dropped. A
    // base without a port gives -1, which QUrl also takes as "no port".
    const QUrl base(baseUrl);
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(QStringLiteral("/api/v1/tools/generate-los-image"));
    const auto real = [](double value) { return DecimalUtil::shortestText(value); };
    // The picture is asked for at the full width and a third of the height of the window, cut to
    // whole numbers: a window of 412.7 by 800 gives w=412 and h=266.
    const QList<std::pair<QString, QString>> parameters = {
        {QStringLiteral("f"), real(settings.frequencyMhz)},
        {QStringLiteral("lat_a"), real(a.latitude())},
        {QStringLiteral("lon_a"), real(a.longitude())},
        {QStringLiteral("ant_a"), QString::number(settings.heightA)},
        {QStringLiteral("name_a"), settings.nameA},
        {QStringLiteral("lat_b"), real(b.latitude())},
        {QStringLiteral("lon_b"), real(b.longitude())},
        {QStringLiteral("ant_b"), QString::number(settings.heightB)},
        {QStringLiteral("name_b"), settings.nameB},
        {QStringLiteral("wood"), QStringLiteral("0")},
        {QStringLiteral("font"), QStringLiteral("6")},
        {QStringLiteral("w"), QString::number(int64_t(std::trunc(window.width())))},
        {QStringLiteral("h"), QString::number(int64_t(std::trunc(window.height() / 3)))},
        {QStringLiteral("print"), QStringLiteral("0")},
    };
    // Every value as a query component: nothing of a name leaks into the query's structure.
    QStringList parts;
    // The keys are fixed plain letters and need no encoding. A name such as "A & B" becomes
    // "A%20%26%20B", so its ampersand doesn't start a new parameter.
    for (const auto &[key, value] : parameters)
        parts.append(key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

LosMapToolScreenState::LosMapToolScreenState(Args args, QObject *parent) : ScreenState(parent), _args(std::move(args)) {
    _showContacts = _args.showContacts.value_or(false);
}

LosMapToolScreenState::~LosMapToolScreenState() = default;

void LosMapToolScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    _map = map;
    // A null map is accepted and just detaches the current one.
    if (_map) {
        const QGeoCoordinate fallback(-41.383724, 172.350966);
        // The caller's centre comes first, then the radio's own position, then a fixed place. The
        // zoom is chosen separately: a given centre without a zoom still gets ownPositionZoom when
        // the own position is known.
        const QGeoCoordinate centre = _args.centre ? *_args.centre : _ownPosition.value_or(fallback);
        const double zoom = _args.zoom ? *_args.zoom : (_ownPosition ? ownPositionZoom : defaultZoom);
        _map->moveTo(centre.latitude(), centre.longitude(), zoom);
    }
    Q_EMIT mapChanged();
}

void LosMapToolScreenState::start() {
    const auto self = ConnectionManager::currentSelfInfo();
    if (self) {
        // The radio's figure is divided by 1000 to get MHz: 915000 becomes 915.
        _settings.frequencyMhz = self->radioFreq / 1000.0;
        _ownPosition = ContactUtil::getPositionFromSelfInfo(&*self);
        // A map set before this point was placed without the own position, so it is moved now,
        // unless the caller asked for a centre.
        if (_map && !_args.centre && _ownPosition)
            _map->moveTo(_ownPosition->latitude(), _ownPosition->longitude(), _args.zoom.value_or(ownPositionZoom));
    }
    if (const auto database = DatabaseManager::currentDatabase()) {
        _contactsQuery = database->watchContacts();
        _contactsQuery->listen(this, [this](const QList<Contact> &contacts) {
            // Kept so that toggleContacts() can rebuild the markers without a new query.
            _contacts = contacts;
            buildMarkers();
        });
    }
    // Shows the extra markers without waiting for the contacts, and also when there is no
    // database.
    buildMarkers();
    tasks().start(_tileLayerChoice->load());
}

// Only stored for the next request; a resize doesn't fetch a new picture.
void LosMapToolScreenState::setWindowSize(double width, double height) { _window = QSizeF(width, height); }

// Rebuilds the markers together with _markerPoints, which tapMarker() uses to get from a marker's
// key to its position.
void LosMapToolScreenState::buildMarkers() {
    _markers.clear();
    _markerPoints.clear();
    MapMarkerUtil::ContactOptions options;
    options.hasTapAction = true;
    const auto add = [&](const QString &name, const QGeoCoordinate &position) {
        MapMarker marker = MapMarkerUtil::buildContactMapMarker(name, 2, position, true, options);
        // Has to come before the append, which moves the marker and its key away.
        _markerPoints.insert(marker.key, position);
        _markers.append(std::move(marker));
    };
    if (_showContacts) {
        for (const Contact &contact : _contacts) {
            // Only contacts of type 2 are shown, the same type that every marker here is built
            // with.
            if (contact.type != 2) continue;
            if (const auto position = ContactUtil::getPosition(contact))
                add(ContactUtil::getDisplayName(contact), *position);
        }
    }
    // The extra markers are shown whatever the contacts switch says.
    for (const CustomLosMapMarker &extra : _args.extraMarkers)
        add(extra.name, QGeoCoordinate(extra.latitude, extra.longitude));
    Q_EMIT markersChanged();
}

void LosMapToolScreenState::tapMarker(const QString &key) {
    // A key that is no longer among the markers is ignored.
    const auto found = _markerPoints.constFind(key);
    if (found != _markerPoints.constEnd()) selectPoint(found->latitude(), found->longitude());
}

void LosMapToolScreenState::toggleContacts() {
    _showContacts = !_showContacts;
    buildMarkers();
}

QList<MapPolyline> LosMapToolScreenState::polylineList() const {
    QList<MapPolyline> lines;
    // There is a line only while both points are set, so the list holds one line or none.
    if (_pointA && _pointB) {
        MapPolyline line;
        line.points = {*_pointA, *_pointB};
        line.colour = QColor::fromRgba(0xFF757575);
        line.dashed = true;
        lines.append(line);
    }
    return lines;
}

QVariantList LosMapToolScreenState::polylines() const {
    QVariantList list;
    for (const MapPolyline &line : polylineList()) {
        QVariantList points;
        for (const QGeoCoordinate &point : line.points)
            points.append(QVariant::fromValue(point));
        list.append(QVariantMap{{QStringLiteral("points"), points},
                                {QStringLiteral("colour"), line.colour},
                                {QStringLiteral("dashed"), line.dashed}});
    }
    return list;
}

QVariantList LosMapToolScreenState::badges() const {
    QVariantList badges;
    const auto add = [&badges](const char *letter, const std::optional<QGeoCoordinate> &point) {
        // A point that isn't set gets no badge.
        if (!point) return;
        badges.append(QVariantMap{{QStringLiteral("letter"), QString::fromLatin1(letter)},
                                  {QStringLiteral("latitude"), point->latitude()},
                                  {QStringLiteral("longitude"), point->longitude()}});
    };
    add("A", _pointA);
    add("B", _pointB);
    return badges;
}

void LosMapToolScreenState::selectPoint(double latitude, double longitude) {
    tasks().start(onPointSelected(QGeoCoordinate(latitude, longitude)));
}

// The first point becomes A and the next one B; after that each new point replaces B while A
// stays. If A has been removed, the next point fills A again and B is kept.
OwnedTask<void> LosMapToolScreenState::onPointSelected(QGeoCoordinate position) {
    const auto same = [&position](const std::optional<QGeoCoordinate> &point) {
        // Compares exactly, without tolerance. That is enough for a second tap on the same marker,
        // which passes on the same stored coordinates.
        return point && point->latitude() == position.latitude() && point->longitude() == position.longitude();
    };
    if (!_pointA) {
        _pointA = position;
    } else if (same(_pointA) || same(_pointB)) {
        co_return;
    } else {
        _pointB = position;
    }
    // Emitted before the request, so the line and badges move without waiting for the picture.
    Q_EMIT pointsChanged();
    if (_pointA && _pointB) co_await updateImage();
}

void LosMapToolScreenState::requestImage() { tasks().start(updateImage()); }

OwnedTask<void> LosMapToolScreenState::updateImage() {
    // One request at a time: a point chosen meanwhile only moves the line.
    if (_imageBusy || !_pointA || !_pointB) co_return;
    // Set before the first co_await, so a call that comes in while this one waits sees it and
    // returns.
    _imageBusy = true;
    Q_EMIT imageBusyChanged();
    std::exception_ptr failure;
    try {
        const QString url = imageUrl(co_await API::instance().baseUrl(), _settings, *_pointA, *_pointB, _window);
        const HttpResponse response = co_await API::instance().get(url, maxImageBytes);
        // Decoding runs off the event loop to keep the interface responsive. The lambda has its
        // own copy of the bytes, and is mutable because QBuffer takes a pointer to a non-const
        // array.
        const QImage decoded = co_await offEventLoop(std::function<QImage()>([bytes = response.body]() mutable {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            return QImageReader(&buffer).read();
        }));
        // QImageReader reports undecodable data with a null image and not an exception, so it is
        // turned into one here to take the common failure path.
        if (decoded.isNull()) throw std::runtime_error("The service's answer is not an image.");
        // Picture and URL are replaced together and only after a good decode, so a failed request
        // leaves the previous pair in place.
        _image = decoded;
        _imageUrl = url;
        Q_EMIT imageChanged();
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike; with the flag left up, no further picture could be
    // requested. It also comes before the error dialog, so a new request can start while that is
    // open.
    _imageBusy = false;
    Q_EMIT imageBusyChanged();
    if (failure) co_await DialogUtil::showErrorException(failure);
}

void LosMapToolScreenState::addPointByLatLon() { tasks().start(typedPoint()); }

OwnedTask<void> LosMapToolScreenState::typedPoint() {
    const AppLocalizations &strings = R::strings();
    const auto text =
        co_await DialogUtil::showTextInputDialog(strings.add_point(), QStringLiteral("e.g: -38.123, 178.456"));
    // A dismissed dialog and an empty text both end without an error message.
    if (!text || text->isEmpty()) co_return;
    const auto point = CoverageMapToolScreenState::parseTypedPoint(*text);
    if (!point) {
        co_await DialogUtil::showErrorMessage(strings.failed_to_parse_lat_lon());
        co_return;
    }
    // Starts a task of its own, so the map moves to the point without waiting for the picture.
    selectPoint(point->latitude(), point->longitude());
    if (_map) _map->moveTo(point->latitude(), point->longitude(), _map->zoom());
}

void LosMapToolScreenState::clear() { tasks().start(askClear()); }

OwnedTask<void> LosMapToolScreenState::askClear() {
    const AppLocalizations &strings = R::strings();
    if (!co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_everything(),
                                                strings.clear_everything()))
        co_return;
    // Heights, names and frequency in _settings are kept. Emptying _imageUrl also stops later
    // edits of them from fetching a picture.
    _pointA.reset();
    _pointB.reset();
    _imageUrl.clear();
    _image = QImage();
    Q_EMIT pointsChanged();
    Q_EMIT imageChanged();
}

void LosMapToolScreenState::copyPoint(const QString &letter) {
    // Any letter other than "A" means B, here and in the other methods that take one.
    const auto &point = letter == QLatin1String("A") ? _pointA : _pointB;
    if (!point) return;
    // Always six decimals, about a tenth of a metre of latitude: -38.5 is copied as -38.500000.
    const QString text =
        QString::number(point->latitude(), 'f', 6) + QLatin1Char(',') + QString::number(point->longitude(), 'f', 6);
    tasks().start([text]() -> OwnedTask<void> { co_await ClipboardUtil::copy(text); });
}

void LosMapToolScreenState::setPointHeight(const QString &letter) { tasks().start(askHeight(letter)); }

OwnedTask<void> LosMapToolScreenState::askHeight(QString letter) {
    // The reference stays good across the dialog because _settings is a member whose fields are
    // changed in place.
    int64_t &height = letter == QLatin1String("A") ? _settings.heightA : _settings.heightB;
    const auto text = co_await DialogUtil::showTextInputDialog(R::strings().antenna_height_meters_above_ground(),
                                                               QStringLiteral("e.g: 5"), QString::number(height),
                                                               DialogPresenter::KeyboardType::Number);
    if (!text) co_return;
    bool read = false;
    const double value = text->trimmed().toDouble(&read);
    // Decimals are cut towards zero: "7.9" gives 7 and "-2.5" gives -2. The bound keeps the cast
    // within 64 bits, and text that can't be read leaves the height as it was.
    if (read && std::isfinite(value) && std::abs(value) < 1e15) height = int64_t(std::trunc(value));
    // Fetches again even when the height hasn't changed, provided there has been a picture.
    if (!_imageUrl.isEmpty()) co_await updateImage();
}

void LosMapToolScreenState::removePoint(const QString &letter) { tasks().start(askRemove(letter)); }

// Takes away only the point, with its line and badge. The last picture and its URL stay, and
// updateImage() does nothing until both points are set again.
OwnedTask<void> LosMapToolScreenState::askRemove(QString letter) {
    const AppLocalizations &strings = R::strings();
    if (!co_await DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remove_this_point(),
                                                strings.remove_point() + QLatin1Char(' ') + letter))
        co_return;
    (letter == QLatin1String("A") ? _pointA : _pointB).reset();
    Q_EMIT pointsChanged();
}

void LosMapToolScreenState::saveImage() {
    if (_imageUrl.isEmpty()) return;
    // Opens the URL of the last picture that was fetched and decoded, which need not match the
    // points chosen since.
    tasks().start([url = _imageUrl]() -> OwnedTask<void> { co_await NavigationUtil::openUrl(url); });
}

void LosMapToolScreenState::openSettings() { tasks().start(editSettings()); }

OwnedTask<void> LosMapToolScreenState::editSettings() {
    const auto chosen = co_await Navigator::instance().open<LosMapToolSettingsScreenState>({.settings = _settings});
    // Leaving the settings without a result changes nothing.
    if (!chosen) co_return;
    // An absent number takes a fixed default and not its former value: a height that was 12
    // becomes 5, whereas askHeight() would keep the 12.
    _settings.frequencyMhz = chosen->frequencyMhz.value_or(915.0);
    _settings.nameA = chosen->nameA;
    _settings.nameB = chosen->nameB;
    _settings.heightA = chosen->heightA.value_or(5);
    _settings.heightB = chosen->heightB.value_or(5);
    if (!_imageUrl.isEmpty()) co_await updateImage();
}

void LosMapToolScreenState::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}
