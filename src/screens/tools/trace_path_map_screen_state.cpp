/*
 * Runs the map on which a trace path is picked, sent and drawn. Rows from the contacts watch enter
 * through `setContacts`, which adds this device and rebuilds the markers; taps go through
 * `TraceMapPath::tap` into `_path`; `traceSteps` sends that path and stores the answer in
 * `_segments`. The lines, labels and path markers are computed from these lists whenever QML reads
 * them, so code that alters contacts, path, filter or segments must call `changed()` afterwards.
 * The camera is fitted once, when both the first rows and a sized map are there.
 */
#include "screens/tools/trace_path_map_screen_state.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/string_list_preference.h"
#include "r.h"
#include "screens/tools/hop_size_warning.h"
#include "screens/tools/trace_path_position_sheet_state.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"
#include "widgets/map/map_marker_util.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
constexpr std::chrono::milliseconds kTraceMapLabelInfoDuration{5000};
const QColor kTraceMapOwnColour = QColor::fromRgba(0xFF1F2937);
const QColor kTraceMapInPathColour = QColor::fromRgba(0xFF4CAF50);

// A stored or chosen size outside these is not used: `load` falls back to 1 and `chooseHopSize`
// ignores the request.
bool isMapHopSize(int64_t size) { return size == 1 || size == 2 || size == 4; }

// The chosen path and the traced result share this style, so the two look alike on the map.
QVariantMap traceMapLine(const QGeoCoordinate &from, const QGeoCoordinate &to) {
    return QVariantMap{{QStringLiteral("points"), QVariantList{QVariant::fromValue(from), QVariant::fromValue(to)}},
                       {QStringLiteral("colour"), QColor::fromRgba(0xFF757575)},
                       {QStringLiteral("width"), 5.0},
                       {QStringLiteral("borderColour"), QColor(Qt::white)},
                       {QStringLiteral("borderWidth"), 2.0},
                       {QStringLiteral("dashed"), true},
                       {QStringLiteral("dash"), 8.0},
                       {QStringLiteral("gap"), 8.0},
                       {QStringLiteral("arrows"), false},
                       {QStringLiteral("arrowColour"), QColor::fromRgba(0xFF757575)}};
}

// Two decimals show quarter-dB steps exactly: a raw -7 is -1.75 and reads "-1.75dB".
QString traceMapSnrLabel(double snr) { return QString::number(snr, 'f', 2) + QStringLiteral("dB"); }
} // namespace

// `ToolsScreenState` looks the screen up by this same literal; changing one without the other
// hides its card.
const ScreenRegistration &TracePathMapScreenState::registration =
    ScreenRegistry::add<TracePathMapScreenState>("TracePathMapScreen");

TracePathMapScreenState::TracePathMapScreenState(Args, QObject *parent) : TraceScreenState(parent) {
    tasks().start(_tileLayerChoice->load());
    load();
}

TracePathMapScreenState::~TracePathMapScreenState() = default;

// The stored filter and hop size are applied before the contacts watch starts, so the first rows
// are filtered, and the camera fitted, by the user's own choice and not by the defaults.
void TracePathMapScreenState::load() {
    const QStringList filter = Preferences::filterTracePathMapContactsBy().value();
    const int64_t hopSize = Preferences::lastSelectedMapTracePathSegmentSize().value();
    _filter = filter;
    _hopSize = isMapHopSize(hopSize) ? int(hopSize) : 1;
    Q_EMIT filterChanged();
    Q_EMIT hopSizeChanged();
    changed();
    watchContacts();
    _loaded = true;
}

void TracePathMapScreenState::watchContacts() {
    // The old watch is dropped before the store is checked, so without a store no earlier watch
    // goes on delivering rows.
    _contactsWatch.reset();
    const auto database = context().store();
    if (!database) return;
    _contactsWatch = database->watchContacts();
    _contactsWatch->listen(this, [this](const QList<Contact> &contacts) { setContacts(contacts); });
}

// Builds a contact row for this device from the connection's current self info, marked by the
// reserved id. It is made anew at each call, so it follows the self info; without that info there
// is no own contact, and callers must cope with its absence.
std::optional<Contact> TracePathMapScreenState::ownContact() const {
    const auto self = ConnectionManager::currentSelfInfo();
    if (!self) return std::nullopt;
    Contact own;
    own.id = TraceMapPath::ownContactId;
    own.publicKey = self->publicKey;
    own.type = self->type;
    own.advName = self->name;
    own.advLat = self->advLat;
    own.advLon = self->advLon;
    return own;
}

void TracePathMapScreenState::setContacts(const QList<Contact> &contacts) {
    _contacts = contacts;
    // The rows come from the database, so this device has to be added again with each delivery.
    if (const auto own = ownContact()) _contacts.append(*own);
    changed();
    if (!_fitted) {
        // Fitted also when there was nothing to fit: later rows never move the camera.
        _fitted = true;
        // Set before the call because `fit` clears it once the map has a size; if it has none yet,
        // the flag stays and a later size change or `setMap` does the fitting.
        _fitPending = true;
        fit();
    }
}

// This device passes whatever the filter holds. Types 1, 2 and 3 follow "chat", "repeater" and
// "room"; other types show under "all" alone.
bool TracePathMapScreenState::admits(const Contact &contact) const {
    if (filterAll() || contact.id == TraceMapPath::ownContactId) return true;
    switch (contact.type) {
    case 1: return filterChat();
    case 2: return filterRepeater();
    case 3: return filterRoom();
    default: return false;
    }
}

// Moves the camera over the admitted contacts that have a position. Without a sized map it returns
// with `_fitPending` untouched, so the attempt can be repeated; past that check the request counts
// as done, even when there are no points.
void TracePathMapScreenState::fit() {
    if (!_map || _map->width() <= 0 || _map->height() <= 0) return;
    _fitPending = false;
    QList<QGeoCoordinate> points;
    for (const Contact &contact : std::as_const(_contacts)) {
        if (!admits(contact)) continue;
        if (const auto position = TraceMapPath::positionOf(contact)) points.append(*position);
    }
    if (points.isEmpty()) return;
    const auto camera = _map->cameraFitting(points, fitPadding, _map->minZoom(), _map->maxZoom());
    if (!camera) return;
    // One zoom level further out than the exact fit, capped at `fitMaxZoom`: a fit at 15 gives 14,
    // one at 21 gives 19.
    _map->moveTo(camera->latitude, camera->longitude, std::min(camera->zoom - 1, fitMaxZoom));
}

void TracePathMapScreenState::refit() {
    // Clearing the flag makes the next delivery of rows count as the first again; the restarted
    // watch brings it to `setContacts`, which then fits.
    _fitted = false;
    watchContacts();
}

void TracePathMapScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    // Without this, size changes of the replaced map would still trigger a pending fit on the new
    // one.
    if (_map) disconnect(_map, nullptr, this, nullptr);
    _map = map;
    if (_map) {
        // Width and height change separately, so this may run while one of them is still zero;
        // `fit` then returns and the flag waits for the other.
        const auto sized = [this] {
            if (_fitPending) fit();
        };
        connect(_map, &QQuickItem::widthChanged, this, sized);
        connect(_map, &QQuickItem::heightChanged, this, sized);
        if (_fitPending) fit();
    }
    Q_EMIT mapChanged();
}

QVariant TracePathMapScreenState::markers() const { return QVariant::fromValue(_contactMarkers); }

void TracePathMapScreenState::rebuildContactMarkers() {
    _contactMarkers.clear();
    // The keys are rebuilt together with the markers, so a lookup by marker key matches the
    // markers currently shown.
    _markerKeys.clear();
    for (const Contact &contact : std::as_const(_contacts)) {
        if (!admits(contact)) continue;
        const auto position = TraceMapPath::positionOf(contact);
        // A contact without a valid position gets no marker and so cannot be tapped on this layer.
        if (!position) continue;
        const bool own = contact.id == TraceMapPath::ownContactId;
        const QString places = TraceMapPath::placesText(_path, contact.publicKey);
        MapMarkerUtil::ContactOptions options;
        options.hasTapAction = true;
        options.hasLongPressAction = true;
        if (own) {
            options.backgroundColour = kTraceMapOwnColour;
            options.labelBackgroundColour = kTraceMapOwnColour;
        } else if (!places.isEmpty()) {
            options.backgroundColour = kTraceMapInPathColour;
        }
        // The places replace the initials: a node chosen first and third shows "1|3".
        if (!places.isEmpty()) {
            options.contactIconText = places;
            options.showContactInitials = false;
        }
        MapMarker marker = MapMarkerUtil::buildContactMapMarker(ContactUtil::getDisplayName(contact), int(contact.type),
                                                                *position, true, options);
        // The key must be stored before the marker is moved into the list on the next line.
        _markerKeys.insert(marker.key, contact.publicKey);
        _contactMarkers.append(std::move(marker));
    }
}

// The signals follow the rebuild, so a reader they wake gets the new markers. `pathChanged` also
// announces `hasPath`, `showContacts`, `polylines` and `labels`, which is why changes to the
// segments or the layer's visibility end here too.
void TracePathMapScreenState::changed() {
    rebuildContactMarkers();
    Q_EMIT markersChanged();
    Q_EMIT pathChanged();
}

QVariantList TracePathMapScreenState::pathMarkers() const {
    QVariantList list;
    const auto add = [&](const Contact &contact) {
        const bool own = contact.id == TraceMapPath::ownContactId;
        const auto position = TraceMapPath::positionOf(contact);
        if (!position) return;
        // This device is an end point and not a chosen node, so it carries no places.
        const QString places = own ? QString() : TraceMapPath::placesText(_path, contact.publicKey);
        list.append(QVariantMap{{QStringLiteral("key"), HexUtil::bytesToHex(contact.publicKey)},
                                {QStringLiteral("latitude"), position->latitude()},
                                {QStringLiteral("longitude"), position->longitude()},
                                {QStringLiteral("name"), ContactUtil::getDisplayName(contact)},
                                {QStringLiteral("type"), int(contact.type)},
                                {QStringLiteral("own"), own},
                                {QStringLiteral("inPath"), !places.isEmpty()},
                                {QStringLiteral("places"), places}});
    };
    // A node chosen twice gets two markers on the same point.
    for (const Contact &node : _path)
        add(node);
    // Added even when the path is empty, as long as its position is known.
    if (const auto own = ownContact()) add(*own);
    return list;
}

// Lists the lines of the current path first, then those of the last result. The path A, B gives
// own to A, A to B and B to own; without self info only A to B remains. A node lacking a position
// loses the lines on both its sides, and its neighbours are not joined directly.
QVariantList TracePathMapScreenState::polylines() const {
    QVariantList list;
    QList<Contact> nodes = _path;
    if (const auto own = ownContact(); own && !_path.isEmpty()) {
        nodes.prepend(*own);
        nodes.append(*own);
    }
    for (qsizetype i = 0; i + 1 < nodes.size(); ++i) {
        const auto from = TraceMapPath::positionOf(nodes.at(i));
        const auto to = TraceMapPath::positionOf(nodes.at(i + 1));
        if (from && to) list.append(traceMapLine(*from, *to));
    }
    // These come from the segments' own contact copies, so they keep showing the traced path while
    // `_path` is edited.
    for (const TraceMapPath::Segment &segment : _segments) {
        const auto from = TraceMapPath::positionOf(segment.from);
        const auto to = TraceMapPath::positionOf(segment.to);
        if (from && to) list.append(traceMapLine(*from, *to));
    }
    return list;
}

QVariantList TracePathMapScreenState::labels() const {
    QVariantList list;
    for (const TraceMapPath::Segment &segment : _segments) {
        const auto from = TraceMapPath::positionOf(segment.from);
        const auto to = TraceMapPath::positionOf(segment.to);
        if (!from || !to) {
            // The empty entry keeps the list in step with `_segments`, because `tapLabel` uses a
            // label's index to find its segment.
            list.append(QVariantMap{});
            continue;
        }
        // The two directions between the same nodes label opposite sides of
        // the midpoint: the later one below it, 2 pixels away.
        const QGeoCoordinate middle = TraceMapPath::midpoint(*from, *to);
        const MapMarker marker = MapMarkerUtil::buildSnrLabelMarker(
            true, middle, traceMapSnrLabel(segment.snr), QPointF(0, segment.below ? 1 : -1),
            segment.below ? QMarginsF(0, 2, 0, 0) : QMarginsF(0, 0, 0, 2));
        list.append(MapMarkerUtil::snrLabelProperties(marker));
    }
    return list;
}

void TracePathMapScreenState::showInfo(QString message, std::optional<QString> title) {
    // Both texts are moved into the task, which may still be showing the message after this
    // function has returned.
    tasks().start([message = std::move(message), title = std::move(title)]() -> OwnedTask<void> {
        co_await call([&] { return DialogUtil::showInfoMessage(message, title); });
    });
}

// The pointer refers into `_contacts`, so it must not be kept across the next delivery of rows.
// Null means the key is not among the current contacts.
const Contact *TracePathMapScreenState::contactWithKey(const QByteArray &publicKey) const {
    const auto found =
        std::find_if(_contacts.cbegin(), _contacts.cend(), [&](const Contact &c) { return c.publicKey == publicKey; });
    return found == _contacts.cend() ? nullptr : &*found;
}

void TracePathMapScreenState::tapMarker(const QString &markerKey) {
    // A marker key that is no longer in the table, for instance after a rebuild, is ignored.
    if (const auto key = _markerKeys.constFind(markerKey); key != _markerKeys.constEnd())
        tapContact(HexUtil::bytesToHex(*key));
}

void TracePathMapScreenState::longPressMarker(const QString &markerKey) {
    if (const auto key = _markerKeys.constFind(markerKey); key != _markerKeys.constEnd())
        longPressContact(HexUtil::bytesToHex(*key));
}

void TracePathMapScreenState::longPressContact(const QString &keyHex) {
    const Contact *contact = contactWithKey(QByteArray::fromHex(keyHex.toLatin1()));
    if (!contact) return;
    showInfo(ContactUtil::formatPublicKeyShort(contact->publicKey), ContactUtil::getDisplayName(*contact));
}

void TracePathMapScreenState::pressPosition(double latitude, double longitude) {
    tasks().start(openPositionSheet(latitude, longitude));
}

OwnedTask<void> TracePathMapScreenState::openPositionSheet(double latitude, double longitude) {
    const auto card = co_await call([&] {
        return Navigator::instance().open<TracePathPositionSheetState>({latitude, longitude});
    });
    // No result means the sheet closed without a choice, so nothing happens.
    if (!card) co_return;
    switch (*card) {
    case TracePathPositionSheetState::Copy: {
        const QString text = TracePathPositionSheetState::textOf(latitude, longitude);
        co_await call([&] { return ClipboardUtil::copy(text, false); });
        co_await call([&] { return DialogUtil::showInfoMessage(text, R::strings().copied_to_clipboard()); });
        break;
    }
    case TracePathPositionSheetState::SetAsMyPosition: co_await setOwnPosition(latitude, longitude); break;
    }
}

OwnedTask<void> TracePathMapScreenState::setOwnPosition(double latitude, double longitude) {
    // The segments hold copies of this device's contact with its old position, so the result is
    // dropped before the position changes, along with the path and a running trace.
    clear();
    // Says itself whether the radio took the position, and reads it back.
    co_await call([&] { return RequestManager::setAdvertLatLong(latitude, longitude); });
    // The own device takes its new position with the next rows.
    watchContacts();
}

void TracePathMapScreenState::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

void TracePathMapScreenState::toggleClusterMarkers() {
    _clusterMarkers = !_clusterMarkers;
    Q_EMIT clusterMarkersChanged();
}

void TracePathMapScreenState::tapContact(const QString &keyHex) {
    const Contact *contact = contactWithKey(QByteArray::fromHex(keyHex.toLatin1()));
    if (!contact) return;
    const AppLocalizations &strings = R::strings();
    // `_path` changes in the `Added` case alone; the other answers leave it as it was and explain
    // the refusal.
    switch (TraceMapPath::tap(_path, *contact)) {
    case TraceMapPath::Tap::OwnDevice:
        return showInfo(strings.this_is_your_companion_radio_position(), ContactUtil::getDisplayName(*contact));
    case TraceMapPath::Tap::NotARepeater:
        return showInfo(strings.this_contact_is_not_a_repeater_only_repeaters_can_be_traced());
    case TraceMapPath::Tap::TwiceAlready:
        return showInfo(strings.repeater_can_only_be_selected_up_to_2_times_this_is_only_a_ui_limitation());
    case TraceMapPath::Tap::SameAsLast: return showInfo(strings.you_cant_select_the_same_repeater_twice_in_a_row());
    case TraceMapPath::Tap::Added: changed(); return;
    }
}

void TracePathMapScreenState::traceStarting() {
    // The contacts layer stays hidden after a trace until shown again or cleared.
    _showContacts = false;
    // `showContacts` has no signal of its own and is announced through `pathChanged`.
    changed();
}

OwnedTask<void> TracePathMapScreenState::traceSteps() {
    const AppLocalizations &strings = R::strings();
    // The path and hop size sent: the result is drawn for them.
    const QList<Contact> sent = _path;
    // Copied like the path, because `_hopSize` may be changed while the trace is awaited.
    const int hopSize = _hopSize;
    // The path is sent as the leading bytes of each public key, in order: three nodes at hop size
    // 2 make 6 bytes.
    QByteArray bytes;
    for (const Contact &node : sent)
        bytes.append(node.publicKey.left(hopSize));
    if (bytes.isEmpty()) throw CustomException(strings.please_select_repeaters_to_trace());
    // Taken before sending, so the segments start and end where this device was at that moment.
    // Both checks throw before anything goes to the radio.
    const std::optional<Contact> own = ownContact();
    if (!own || !TraceMapPath::positionOf(*own))
        throw CustomException(strings.your_companion_device_must_have_a_valid_position_to_use_this_path_trace_tool());
    const int64_t started = TimeUtil::getCurrentTimestampMilliseconds();
    const TraceDataPush push =
        co_await call([&] { return traces().latest(ConnectionManager::connection().tracePath(bytes, hopSize)); });
    const int64_t duration = TimeUtil::getCurrentTimestampMilliseconds() - started;
    // Reached only when an answer came: if the wait throws, the previous result stays on the map.
    _segments = TraceMapPath::segments(*own, sent, push.pathSnrs, push.lastSnr);
    // Kept for `tapLabel`, so the hashes it shows have the length that was sent, whatever size is
    // selected by then.
    _tracedHopSize = hopSize;
    changed();
    showInfo(strings.duration() + QStringLiteral(": ") + QString::number(duration) + QStringLiteral("ms"));
}

void TracePathMapScreenState::clear() {
    // Cancelled first, because a trace that finished later would fill `_segments` again.
    cancelTrace();
    _showContacts = true;
    _path.clear();
    _segments.clear();
    changed();
}

void TracePathMapScreenState::toggleShowContacts() {
    _showContacts = !_showContacts;
    changed();
}

// Removes the text when present and appends it otherwise. The filter may become empty, which
// leaves this device as the sole marker of the contacts layer.
void TracePathMapScreenState::toggleFilter(const QString &text) {
    if (!_filter.removeOne(text)) _filter.append(text);
    Q_EMIT filterChanged();
    changed();
    // The task saves a copy, so a further toggle while it runs does not alter the list being
    // written.
    tasks().start([filter = _filter]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::filterTracePathMapContactsBy().set(filter); });
    });
}

// The chosen path is kept, since keys are cut to the hop size only when a trace is sent. The
// choice is saved even if it equals the current one, but the signal is emitted just for a real
// change.
void TracePathMapScreenState::chooseHopSize(int size) {
    if (!isMapHopSize(size)) return;
    if (size != _hopSize) {
        _hopSize = size;
        Q_EMIT hopSizeChanged();
    }
    tasks().start([size]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::lastSelectedMapTracePathSegmentSize().set(size); });
    });
    // Sizes 2 and 4 go through the warning, which is given the preference for having seen it; size
    // 1 skips it.
    if (size != 1) {
        tasks().start([]() -> OwnedTask<void> {
            co_await call(
                [] { return warnAboutHopSize(Preferences::hasSeenMapTracePathSizeRequiresFirmwareUpdate()); });
        });
    }
}

void TracePathMapScreenState::tapLabel(int index) {
    // The index is a label's position in `labels()`, which matches `_segments` entry for entry. A
    // label tapped after the result was cleared falls outside and is ignored.
    if (index < 0 || index >= _segments.size()) return;
    const TraceMapPath::Segment &segment = _segments.at(index);
    const AppLocalizations &strings = R::strings();
    // Names a node by the hash the trace used: at hop size 2 a key starting with the bytes a1 b2
    // gives "<a1b2> " and the display name.
    const auto node = [&](const Contact &contact) {
        return QStringLiteral("<") + HexUtil::bytesToHex(contact.publicKey.left(_tracedHopSize)) +
               QStringLiteral("> ") + ContactUtil::getDisplayName(contact);
    };
    QString distance;
    const auto from = TraceMapPath::positionOf(segment.from);
    const auto to = TraceMapPath::positionOf(segment.to);
    // If either end has no position, the distance text stays empty.
    if (from && to) distance = ContactUtil::getDistanceBetween(*from, *to);
    // The index counts from 0, so the segment from this device to the first node is hop 0 when its
    // SNR was reported.
    const QString title = strings.hop_x(index) + QStringLiteral(" • SNR ") + traceMapSnrLabel(segment.snr);
    const QString message = strings.from() + QStringLiteral(": ") + node(segment.from) + QLatin1Char('\n') +
                            strings.to() + QStringLiteral(": ") + node(segment.to) + QLatin1Char('\n') +
                            strings.distance() + QStringLiteral(": ") + distance;
    tasks().start([title, message]() -> OwnedTask<void> {
        co_await call([&] { return DialogUtil::showInfoMessage(message, title, kTraceMapLabelInfoDuration); });
    });
}
