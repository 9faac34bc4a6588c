/*
 * Shows a repeater's neighbours as a list and on a map, and lets an administrator remove or
 * discover them. Replies, either pages of a binary request or one text answer, are kept in
 * _entries. rebuild() then matches their key prefixes against the database and hands the result to
 * show(), which fills the rows and asks for the map to be fitted. Rows and map details therefore
 * read _content, which can lag behind _entries while a rebuild waits. _generation lets only the
 * latest rebuild deliver its result.
 */
#include "repeater_neighbours_map_screen_state.h"

#include "connection/connection.h"
#include "database/database.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/contact_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "objects/neighbours_reply.h"
#include "r.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/remote/node_reply.h"
#include "utils/call.h"
#include "utils/time_util.h"
#include "widgets/map/map_marker_util.h"
#include "widgets/map/map_polyline_layer.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
constexpr int64_t kRepeaterType = 2;
// Valid orders run from 0 to kOrders - 1, here 0 to 3.
constexpr int kOrders = 4;
constexpr std::chrono::milliseconds kLabelDetailsDuration = 5s;

// Matches the start of the reply in any letter case, so "Unknown command" counts and "Error:
// unknown" does not.
bool refusesAsUnknown(const QString &reply) { return reply.toLower().startsWith(QLatin1String("unknown")); }

QString heardText(const NeighbourInfo &info) {
    // The timestamp is in seconds and is turned into milliseconds here, so 90 becomes 90000.
    return R::strings().heard_x_ago(TimeUtil::getTimeAgo(info.getAdvertTimestampSeconds() * 1000));
}

OwnedTask<void> showFirmwareUpdateRequired() {
    const AppLocalizations &strings = R::strings();
    co_await call([&] {
        return DialogUtil::showErrorMessage(strings.please_update_your_repeater_firmware_to_perform_this_action(),
                                            strings.firmware_update_required());
    });
}
} // namespace

const ScreenRegistration &RepeaterNeighboursMapScreenState::registration =
    ScreenRegistry::add<RepeaterNeighboursMapScreenState>();

// The key is copied for the base class before the arguments are moved into _args. _total must read
// _args, not the emptied parameter, which requires _args to be declared ahead of _total.
RepeaterNeighboursMapScreenState::RepeaterNeighboursMapScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(args.publicKey, parent), _args(std::move(args)), _total(_args.totalNeighbours.value_or(0)),
      _rows({"title", "prefixText", "heardText", "snr", "matched"}) {
    // The list starts from the neighbours handed over by the opener; the rebuild below adds names
    // and positions from the database without asking the repeater again.
    setEntries(_args.neighbours);
    // isRefreshBusy() depends on the running actions, so their changes are announced together with
    // those of the list.
    connect(this, &NodeSettingScreenState::busyActionsChanged, this, [this] { Q_EMIT listChanged(); });
    start(_tileLayerChoice->load());
    start(rebuild());
}

RepeaterNeighboursMapScreenState::~RepeaterNeighboursMapScreenState() = default;

QList<NeighbourInfo> RepeaterNeighboursMapScreenState::neighbours() const {
    QList<NeighbourInfo> list;
    list.reserve(_entries.size());
    for (const NeighbourMapContent::Entry &entry : _entries)
        list.append(entry.info);
    return list;
}

// Entries already listed keep their ids, so their rows stay in place.
void RepeaterNeighboursMapScreenState::setEntries(const QList<NeighbourInfo> &neighbours) {
    // A multi-hash, because two entries may share a prefix. Each id is taken out once used, so
    // both keep separate ids. With A as 1 and B as 2, a new list of B and C gives B its 2 again
    // and C the next unused id, 3.
    QMultiHash<QByteArray, int64_t> known;
    for (const NeighbourMapContent::Entry &entry : std::as_const(_entries))
        known.insert(entry.info.pubKeyPrefix, entry.id);
    QList<NeighbourMapContent::Entry> entries;
    entries.reserve(neighbours.size());
    for (const NeighbourInfo &info : neighbours) {
        const auto found = known.find(info.pubKeyPrefix);
        int64_t id = 0;
        if (found != known.end()) {
            id = *found;
            known.erase(found);
        } else {
            id = _nextId++;
        }
        entries.append({id, info});
    }
    _entries = std::move(entries);
    Q_EMIT listChanged();
}

QString RepeaterNeighboursMapScreenState::banner() const {
    const AppLocalizations &strings = R::strings();
    // The text command has a fixed limit to report, while the paged request knows the total: 10
    // entries of 25 are reported as 10 of 25.
    if (!_args.isPaginated) return strings.only_x_recently_heard_neighbours_can_be_shown(textModeLimit);
    return strings.show_x_of_y_neighbours(int(_entries.size()), _total);
}

// Refreshing counts as busy during discovery and removal of all too, not only while a list is
// loading.
bool RepeaterNeighboursMapScreenState::isRefreshBusy() const {
    return isLoading() || isActionBusy(QStringLiteral("discover")) || isActionBusy(QStringLiteral("removeAll"));
}

void RepeaterNeighboursMapScreenState::setTab(int tab) {
    // Tabs other than 0 and 1 are ignored, and choosing the current one emits nothing.
    if ((tab != 0 && tab != 1) || tab == _tab) return;
    _tab = tab;
    Q_EMIT tabChanged();
}

void RepeaterNeighboursMapScreenState::reloadNeighbours() {
    if (_args.isPaginated) {
        // Reads the first page without clearing first, so the old rows stay until the reply
        // replaces them. Pages loaded further down are dropped then.
        runNodeAction(QStringLiteral("load"), [this] { return fetchPage(true, false); });
    } else {
        runNodeAction(QStringLiteral("load"), [this] { return fetchText(); });
    }
}

void RepeaterNeighboursMapScreenState::loadMore() {
    if (!_args.isPaginated) return;
    runNodeAction(QStringLiteral("load"), [this] { return fetchPage(false, false); });
}

// A choice made while a page is on its way is not taken: the pages would
// mix two orders.
void RepeaterNeighboursMapScreenState::setOrder(int order) {
    if (!_args.isPaginated || order < 0 || order >= kOrders || isLoading()) return;
    _order = order;
    Q_EMIT orderChanged();
    // Unlike a reload this clears the list at once, since the rows shown belong to the previous
    // order.
    runNodeAction(QStringLiteral("load"), [this] { return fetchPage(true, true); });
}

OwnedTask<void> RepeaterNeighboursMapScreenState::fetchPage(bool fromStart, bool reset) {
    if (reset) {
        setEntries({});
        // Makes a rebuild still waiting for the database discard its result; without this the old
        // neighbours could reappear after the list was cleared.
        ++_generation;
        show({});
    }
    // The next page begins after the entries already held: with 10 listed, the offset is 10.
    const int offset = fromStart ? 0 : int(_entries.size());
    const QByteArray key = publicKey();
    const int order = _order;
    const RepeaterNeighboursResponse reply =
        co_await call([&] { return ConnectionManager::connection().getNeighbours(key, offset, order); });
    const QList<NeighbourInfo> page = Screen::neighboursOf(reply);
    // Stored before the list signals its change, so a listener reading the banner finds the new
    // total beside the new entries.
    _total = int(reply.totalCount);
    if (fromStart) {
        setEntries(page);
    } else {
        // A further page is appended with fresh ids. setEntries() would put the page in place of
        // the list instead of extending it.
        for (const NeighbourInfo &info : page)
            _entries.append({_nextId++, info});
        Q_EMIT listChanged();
    }
    co_await rebuild();
}

OwnedTask<void> RepeaterNeighboursMapScreenState::fetchText() {
    const NeighboursReply reply = NeighboursReply::read(co_await command(QStringLiteral("neighbors")));
    // A refusal is shown and the entries already listed stay untouched.
    if (reply.kind == NeighboursReply::Kind::NotSupported) {
        co_await showRefusal(R::strings().the_neighbours_feature_is_not_supported_by_the_firmware_on_this_repeater());
        co_return;
    }
    setEntries(reply.neighbours);
    co_await rebuild();
}

// Turns _entries into displayed content in two database steps, first the repeater's own contact
// and then the matches for the prefixes. It must run after each change of _entries, because show()
// is what updates the rows and the map.
OwnedTask<void> RepeaterNeighboursMapScreenState::rebuild() {
    if (!_args.isPaginated) {
        // Only the text list is sorted here, most recent first, with equal times keeping their
        // order. Paged entries stay in the order in which they were received, which the request's
        // order parameter governs.
        std::stable_sort(_entries.begin(), _entries.end(), [](const auto &a, const auto &b) {
            return a.info.getAdvertTimestampSeconds() > b.info.getAdvertTimestampSeconds();
        });
    }
    // Number and copy are taken together before the first wait, so the matches found later belong
    // to exactly these entries even if _entries changes meanwhile.
    const uint64_t generation = ++_generation;
    const QList<NeighbourMapContent::Entry> entries = _entries;
    const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    // Without an open database, or without a contact for the repeater below, the rebuild ends and
    // the content shown before stays.
    if (!database) co_return;
    const QByteArray key = publicKey();
    const std::optional<Contact> repeater = co_await call([&] { return database->getContact(key); });
    if (!repeater) co_return;
    QList<QByteArray> prefixes;
    prefixes.reserve(entries.size());
    for (const NeighbourMapContent::Entry &entry : entries)
        prefixes.append(entry.info.pubKeyPrefix);
    const QList<PrefixMatch> matches =
        co_await call([&] { return database->getPrefixMatches(prefixes, kRepeaterType); });
    // A rebuild begun later holds a newer list (a removal, a page): only
    // its result may be shown.
    if (generation != _generation) co_return;
    show(NeighbourMapContent::build(entries, matches, *repeater));
}

void RepeaterNeighboursMapScreenState::show(NeighbourMapContent content) {
    _content = std::move(content);
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_content.pairs.size());
    // Rows are built in the order of _content.pairs, because removeNeighbour() and openRow() use
    // the row number as an index into that list. The entry's id keys the row and so identifies it
    // across rebuilds.
    for (const NeighbourMapContent::Pair &pair : std::as_const(_content.pairs)) {
        rows.append({pair.entry.id,
                     {NeighbourMapContent::title(pair), NeighbourMapContent::prefixText(pair.entry.info.pubKeyPrefix),
                      heardText(pair.entry.info), pair.entry.info.snr, pair.isMatched()}});
    }
    _rows.replace(rows);
    Q_EMIT contentChanged();
    // Each new content asks for a fit, so a reload or a removal also moves the map's view.
    fitWhenSized();
}

void RepeaterNeighboursMapScreenState::removeNeighbour(int row) {
    if (_args.isGuest || row < 0 || row >= _content.pairs.size()) return;
    // The row is looked up in the displayed pairs, not in _entries, whose order may already
    // differ. The entry is passed on as a copy, since _content can be replaced while the command
    // runs.
    start(removeOne(_content.pairs[row].entry));
}

OwnedTask<void> RepeaterNeighboursMapScreenState::removeOne(NeighbourMapContent::Entry entry) {
    co_await call([&] {
        return showingFailure([&]() -> OwnedTask<void> {
            // The prefix goes out as lower-case hex: the bytes A1 B2 give "neighbor.remove a1b2".
            const QString reply = co_await command(QStringLiteral("neighbor.remove ") +
                                                   QString::fromLatin1(entry.info.pubKeyPrefix.toHex()));
            if (!NodeReply::isOk(reply)) {
                co_await showReply(reply, true);
                co_return;
            }
            // Only the paged mode shows a total, and it is kept from falling below zero.
            if (_args.isPaginated) _total = std::max(0, _total - 1);
            // Removed by id, which still finds the right entry after a reload has moved it and
            // spares another entry with the same prefix.
            _entries.removeIf([&](const NeighbourMapContent::Entry &e) { return e.id == entry.id; });
            Q_EMIT listChanged();
            // Started on its own rather than awaited, so the success message does not wait for the
            // database.
            start(rebuild());
            co_await call([] { return DialogUtil::showSuccessMessage(R::strings().neighbour_has_been_removed()); });
        });
    });
}

void RepeaterNeighboursMapScreenState::removeAllNeighbours() {
    // Also keeps a second confirmation from opening while a removal is running.
    if (_args.isGuest || isActionBusy(QStringLiteral("removeAll"))) return;
    start(confirmRemoveAll());
}

OwnedTask<void> RepeaterNeighboursMapScreenState::confirmRemoveAll() {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_remove_all_neighbours(),
                                             strings.remove_all_neighbours());
    });
    if (!confirmed) co_return;
    runNodeAction(QStringLiteral("removeAll"), [this]() -> OwnedTask<void> {
        // The command with its blank and no prefix: every neighbour.
        const QString reply = co_await command(QStringLiteral("neighbor.remove "));
        // Tested before the general check, so firmware that does not know the command leads to the
        // advice to update instead of its raw reply. discoverNeighbours() does the same.
        if (refusesAsUnknown(reply)) {
            co_await showFirmwareUpdateRequired();
            co_return;
        }
        if (!NodeReply::isOk(reply)) {
            co_await showReply(reply, true);
            co_return;
        }
        // Cleared ahead of the entries, because setEntries() emits listChanged and the banner
        // would otherwise pair no entries with the old total.
        _total = 0;
        setEntries({});
        // With no entries left this still has work to do: it replaces the rows and markers of the
        // removed neighbours.
        start(rebuild());
        co_await call([] { return DialogUtil::showSuccessMessage(R::strings().all_neighbours_have_been_removed()); });
    });
}

// Only asks the repeater to search. The list is not read again here, as answers can take a while;
// the dialog tells the user to wait and then refresh.
void RepeaterNeighboursMapScreenState::discoverNeighbours() {
    if (_args.isGuest) return;
    runNodeAction(QStringLiteral("discover"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("discover.neighbors"));
        if (refusesAsUnknown(reply)) {
            co_await showFirmwareUpdateRequired();
            co_return;
        }
        if (!NodeReply::isOk(reply)) {
            co_await showReply(reply, true);
            co_return;
        }
        const AppLocalizations &strings = R::strings();
        const QString text =
            QStringList{strings.a_zero_hop_discovery_request_has_been_sent_by_the_repeater(),
                        strings.nearby_repeaters_can_take_up_to_x_seconds_to_respond(discoverWaitSeconds),
                        strings.refresh_the_neighbours_list_to_see_if_any_new_neighbours_were_discovered()}
                .join(QStringLiteral("\n\n"));
        const QString title = strings.success();
        co_await call([&] { return DialogUtil::showInfoDialog(title, text); });
    });
}

void RepeaterNeighboursMapScreenState::openRow(int row) {
    if (row < 0 || row >= _content.pairs.size()) return;
    const NeighbourMapContent::Pair &pair = _content.pairs[row];
    // A saved contact is preferred over a discovered one. A neighbour that matches neither has no
    // screen to open, and the tap does nothing.
    if (pair.contact) {
        Navigator::instance().open<ContactScreen>({.publicKey = pair.contact->publicKey});
    } else if (pair.discoveredContact) {
        Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = pair.discoveredContact->publicKey});
    }
}

QString RepeaterNeighboursMapScreenState::distanceToNeighbour(const QGeoCoordinate &position) const {
    const std::optional<QGeoCoordinate> repeater = contact() ? ContactUtil::getPosition(*contact()) : std::nullopt;
    // The distance needs the repeater's own position; without its contact or a position the text
    // says unknown.
    if (!repeater) return R::strings().unknown();
    return ContactUtil::getDistanceBetween(position, *repeater);
}

void RepeaterNeighboursMapScreenState::showNeighbourDetails(int pairIndex, bool forLabel) {
    if (pairIndex < 0 || pairIndex >= _content.pairs.size()) return;
    const NeighbourMapContent::Pair &pair = _content.pairs[pairIndex];
    const std::optional<QGeoCoordinate> position = pair.position();
    // Details include a distance, so a neighbour without a position shows none. showNeighbourKey()
    // has no such need and works for it too.
    if (!position) return;
    const AppLocalizations &strings = R::strings();
    const NeighbourInfo &info = pair.entry.info;
    const QString text = QStringList{QStringLiteral("SNR: ") + NeighbourMapContent::snrText(info.snr),
                                     strings.from() + QStringLiteral(": ") + pair.name(),
                                     strings.distance() + QStringLiteral(": ") + distanceToNeighbour(*position),
                                     TimeUtil::formatTimestampToDateTimeString(info.getAdvertTimestampSeconds() * 1000)}
                             .join(QLatin1Char('\n'));
    start(showInfo(text, heardText(info),
                   forLabel ? std::optional<std::chrono::milliseconds>(kLabelDetailsDuration) : std::nullopt));
}

void RepeaterNeighboursMapScreenState::showNeighbourKey(int pairIndex) {
    if (pairIndex < 0 || pairIndex >= _content.pairs.size()) return;
    const NeighbourMapContent::Pair &pair = _content.pairs[pairIndex];
    start(showInfo(ContactUtil::formatPublicKeyShort(pair.publicKey()), pair.name(), std::nullopt));
}

void RepeaterNeighboursMapScreenState::showOwnKey() {
    if (!contact()) return;
    start(showInfo(ContactUtil::formatPublicKeyShort(contact()->publicKey), ContactUtil::getDisplayName(*contact()),
                   std::nullopt));
}

// The texts are taken by value because the coroutine can outlive the caller's local strings while
// the message is open.
OwnedTask<void> RepeaterNeighboursMapScreenState::showInfo(QString message, QString title,
                                                           std::optional<std::chrono::milliseconds> duration) {
    co_await call([&] { return DialogUtil::showInfoMessage(message, title, duration); });
}

void RepeaterNeighboursMapScreenState::toggleNames() {
    _showNames = !_showNames;
    Q_EMIT togglesChanged();
}

void RepeaterNeighboursMapScreenState::toggleSnr() {
    _showSnr = !_showSnr;
    Q_EMIT togglesChanged();
}

void RepeaterNeighboursMapScreenState::moveToPosition(double latitude, double longitude) {
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

void RepeaterNeighboursMapScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    // Cuts the old map's size signals off from this object, or resizing a replaced map would still
    // trigger a fit of the new one.
    if (_map) disconnect(_map, nullptr, this, nullptr);
    _map = map;
    if (_map) {
        _map->moveTo(startLatitude, startLongitude, startZoom);
        // Carries out a fit that was requested before the map had a size. The flag is cleared
        // first, so one request gives one fit, and later resizing does not move the view again.
        const auto sized = [this] {
            if (_fitPending && _map->width() > 0 && _map->height() > 0) {
                _fitPending = false;
                fitMapToContacts();
            }
        };
        connect(_map, &QQuickItem::widthChanged, this, sized);
        connect(_map, &QQuickItem::heightChanged, this, sized);
        // Called directly as well, since a map that already has its size may send no further
        // change.
        sized();
    }
    Q_EMIT mapChanged();
}

void RepeaterNeighboursMapScreenState::fitWhenSized() {
    _fitPending = true;
    // The zero timer puts the fit off until control returns to the event loop. Several requests
    // made before then end in one fit, as the first timer clears the flag. If the map has no size
    // yet, the flag stays set for the handler in setMap().
    QTimer::singleShot(0, this, [this] {
        if (_fitPending && _map && _map->width() > 0 && _map->height() > 0) {
            _fitPending = false;
            fitMapToContacts();
        }
    });
}

void RepeaterNeighboursMapScreenState::fitMapToContacts() {
    if (!_map || _map->width() <= 0 || _map->height() <= 0) return;
    QList<QGeoCoordinate> points;
    // The repeater itself is included where its position is known, so the view covers it together
    // with its neighbours.
    if (contact()) {
        if (const auto position = ContactUtil::getPosition(*contact())) points.append(*position);
    }
    for (const NeighbourMapContent::Marker &marker : std::as_const(_content.markers))
        points.append(marker.position);
    // With nothing to frame, the camera stays where it is.
    if (points.isEmpty()) return;
    const auto camera = _map->cameraFitting(points, fitPadding, _map->minZoom(), _map->maxZoom());
    if (!camera) return;
    // One zoom level is taken off for some room around the points, and the cap keeps a single
    // point or a tight group from being zoomed in too far: a fitted zoom of 9 gives 8, or
    // fitMaxZoom if that is lower.
    _map->moveTo(camera->latitude, camera->longitude, std::min(camera->zoom - 1, fitMaxZoom));
}

QVariantList RepeaterNeighboursMapScreenState::markers() const {
    QVariantList list;
    // The pair value travels with each marker to tell which neighbour it belongs to.
    for (const NeighbourMapContent::Marker &marker : _content.markers)
        list.append(QVariantMap{{QStringLiteral("latitude"), marker.position.latitude()},
                                {QStringLiteral("longitude"), marker.position.longitude()},
                                {QStringLiteral("name"), marker.name},
                                {QStringLiteral("pair"), marker.pair}});
    return list;
}

QVariantList RepeaterNeighboursMapScreenState::snrLabels() const {
    QVariantList list;
    for (const NeighbourMapContent::Label &label : _content.labels) {
        QVariantMap properties =
            MapMarkerUtil::snrLabelProperties(MapMarkerUtil::buildSnrLabelMarker(true, label.position, label.text));
        // Added to the helper's properties, so a label can be traced to its neighbour in the same
        // way as a marker.
        properties.insert(QStringLiteral("pair"), label.pair);
        list.append(properties);
    }
    return list;
}

QVariantList RepeaterNeighboursMapScreenState::polylines() const {
    QVariantList list;
    for (const MapPolyline &line : _content.lines)
        list.append(MapPolylineLayer::toVariant(line));
    return list;
}

QVariantMap RepeaterNeighboursMapScreenState::ownMarker() const {
    // An empty map means there is no marker to draw, either because the contact is not there or
    // because it has no position.
    if (!contact()) return {};
    const std::optional<QGeoCoordinate> position = ContactUtil::getPosition(*contact());
    if (!position) return {};
    return {{QStringLiteral("latitude"), position->latitude()},
            {QStringLiteral("longitude"), position->longitude()},
            {QStringLiteral("name"), ContactUtil::getDisplayName(*contact())}};
}
