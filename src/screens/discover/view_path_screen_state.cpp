/*
 * Resolves the hops of a packet's path to the repeaters they could stand for and presents them as
 * list rows and map content. init starts readHops, which does the matching on the store's thread
 * and passes the result to setItems and then buildMarkers, so list and map come from the same
 * _items. Runs may overlap, and _generation lets only the newest publish its result. Fitting the
 * camera needs both markers and a map with a size, which can arrive in either order; _fitPending
 * remembers the request until both are there.
 */
#include "screens/discover/view_path_screen_state.h"

#include "database/database.h"
#include "database/rows/contact_util.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "modals/known_repeaters_bottom_sheet_state.h"
#include "navigation/clipboard_util.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "utils/call.h"
#include "utils/hex_util.h"
#include "widgets/map/map_polyline_layer.h"

#include <QTimer>

#include <algorithm>

namespace {
constexpr int kChatUser = 1;

std::optional<SelfInfoResponse> selfInfo() { return ConnectionManager::currentSelfInfo(); }

// The stored repeaters (type 2) of a table, in store order.
QString repeatersInStoreOrder() { return QStringLiteral("WHERE \"type\" = 2 ORDER BY \"id\""); }
} // namespace

const ScreenRegistration &ViewPathScreenState::registration =
    ScreenRegistry::add<ViewPathScreenState>("ViewPathScreen");

ViewPathScreenState::ViewPathScreenState(Args args, QObject *parent)
    : ScreenState(parent), _args(std::move(args)),
      _hops({"firstByte", "title", "hopNumber", "countText", "manyRepeaters"}) {
    // Follows changes of the preference from elsewhere too, but updates only the flag: the hops
    // are not read again here. An absent value or an unchanged one is ignored.
    connect(&Preferences::shouldUseDiscoverListInPathViewer(), &BoolPreference::changed, this,
            [this](std::optional<bool> value) {
                if (!value || *value == _useDiscoverList) return;
                _useDiscoverList = *value;
                Q_EMIT useDiscoverListChanged();
            });
    tasks().start(_tileLayerChoice->load());
    init();
}

ViewPathScreenState::~ViewPathScreenState() = default;

QString ViewPathScreenState::title() const { return _args.title.isEmpty() ? R::strings().view_path() : _args.title; }

QString ViewPathScreenState::senderName() const {
    return _args.senderName.isEmpty() ? R::strings().unknown() : _args.senderName;
}

void ViewPathScreenState::moveToPosition(double latitude, double longitude) {
    // The view may not have given its map yet, or may have destroyed it, in which case the
    // QPointer is null.
    if (_map) _map->moveTo(latitude, longitude, currentPositionZoom);
}

// Can be called again at any time; the raised generation outdates the runs still in progress.
void ViewPathScreenState::init() { start(readHops(++_generation)); }

OwnedTask<void> ViewPathScreenState::readHops(quint64 generation) {
    std::optional<QList<PathView::PathItem>> items;
    try {
        // Read once into a local, so that the flag shown and the query below agree throughout this
        // run.
        const bool useDiscoverList = Preferences::shouldUseDiscoverListInPathViewer().value();
        if (generation == _generation && useDiscoverList != _useDiscoverList) {
            _useDiscoverList = useDiscoverList;
            Q_EMIT useDiscoverListChanged();
        }
        if (const auto database = DatabaseManager::currentDatabase()) {
            // Reading the repeaters and matching them to the hops happen on
            // the store's thread: thousands of heard nodes never reach this one.
            auto job = [path = _args.path, size = _args.pathHashSize, count = _args.pathHashCount,
                        useDiscoverList](SqlSession &session) {
                // Uses only the captured copies and the session, never the object's members,
                // because it runs on another thread.
                const QList<Contact> contacts = selectRows<Contact>(session, repeatersInStoreOrder());
                QList<DiscoveredContact> discovered;
                // The discovered nodes are queried only when the preference is on; otherwise the
                // matching gets an empty list.
                if (useDiscoverList) discovered = selectRows<DiscoveredContact>(session, repeatersInStoreOrder());
                return PathView::readHops(path, size, count, contacts, discovered);
            };
            items = co_await call([&] { return database->run(std::move(job)); });
        } else {
            // Without a database the path is still split into hops, just with no candidates.
            items = PathView::readHops(_args.path, _args.pathHashSize, _args.pathHashCount, {}, {});
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (const std::exception &) {
        // No value marks a failure, as distinct from a path with no hops: the latter still goes on
        // to buildMarkers, which can place the sender and this device.
        items.reset();
    }
    // A newer run started meanwhile: its result is the one to show.
    if (generation != _generation) co_return;
    if (!items) {
        // The map keeps what an earlier run placed.
        setItems({});
        co_return;
    }
    // Must come before buildMarkers, which works from _items.
    setItems(std::move(*items));
    buildMarkers();
}

void ViewPathScreenState::setItems(QList<PathView::PathItem> items) {
    _items = std::move(items);
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_items.size());
    for (const PathView::PathItem &item : std::as_const(_items)) {
        const int count = item.getUniquePossibleRepeatersCount();
        // The row key counts from 0 and the shown hop number from 1, so index 0 reads as hop 1.
        // Two or more candidates set the last role.
        rows.append({item.index,
                     {HexUtil::bytesToHex(item.hash.left(1)), PathView::hopTitle(item),
                      strings.hop() + QLatin1Char(' ') + QString::number(item.index + 1),
                      strings.x_known_repeaters(count), count >= 2}});
    }
    _hops.replace(rows);
    Q_EMIT hopsChanged();
}

QString ViewPathScreenState::selfName() const {
    const auto self = selfInfo();
    if (self && !self->name.isEmpty()) return self->name;
    return QStringLiteral("<") + R::strings().this_device() + QLatin1Char('>');
}

void ViewPathScreenState::buildMarkers() {
    std::optional<PathView::Node> sender;
    // A position that is present but invalid counts as unknown, and the sender is then left out of
    // the map content.
    if (_args.senderPosition && _args.senderPosition->isValid())
        sender = PathView::Node{*_args.senderPosition, senderName(), _args.senderType};
    std::optional<PathView::Node> self;
    const auto info = selfInfo();
    // The pointer refers to the local info, which therefore has to stay alive through the call;
    // null stands for no device information.
    if (const auto position = ContactUtil::getPositionFromSelfInfo(info ? &*info : nullptr))
        self = PathView::Node{*position, selfName(), kChatUser};
    _content = PathView::buildMarkers(_items, sender, self);
    Q_EMIT mapContentChanged();
    fitWhenSized();
}

void ViewPathScreenState::fitWhenSized() {
    // If the map has no size when the timer fires, the flag stays set and the size handlers from
    // setMap do the fit later. When several requests queue up, the first to succeed clears the
    // flag and the rest do nothing.
    _fitPending = true;
    // After the frame that shows the new markers.
    QTimer::singleShot(0, this, [this] {
        if (_fitPending && _map && _map->width() > 0 && _map->height() > 0) {
            _fitPending = false;
            fitMapToMarkers();
        }
    });
}

void ViewPathScreenState::setMap(TileMap *map) {
    if (map == _map) return;
    // Without this, a resize of the previous map would go on triggering fits on the new one.
    if (_map) disconnect(_map, nullptr, this, nullptr);
    _map = map;
    if (_map) {
        const auto sized = [this] {
            // Width and height change one at a time: going from 0x0 to 400x0 does nothing, and
            // 400x600 then fits. Once the flag is cleared, later resizes leave the camera where
            // the user put it.
            if (_fitPending && _map->width() > 0 && _map->height() > 0) {
                _fitPending = false;
                fitMapToMarkers();
            }
        };
        connect(_map, &QQuickItem::widthChanged, this, sized);
        connect(_map, &QQuickItem::heightChanged, this, sized);
    }
    Q_EMIT mapChanged();
}

void ViewPathScreenState::fitMapToMarkers() {
    // Checked here as well because QML and setView call this without looking at the map's size.
    if (_content.markers.isEmpty() || !_map || _map->width() <= 0 || _map->height() <= 0) return;
    QList<QGeoCoordinate> points;
    for (const PathView::Node &marker : std::as_const(_content.markers))
        points.append(marker.position);
    const auto camera = _map->cameraFitting(points, fitPadding, _map->minZoom(), _map->maxZoom());
    if (!camera) return;
    // The step out comes before the cap: a fitted zoom of 15.5 becomes 14.5, while 21 becomes 20
    // and is then held at 19.
    _map->moveTo(camera->latitude, camera->longitude, std::min(camera->zoom - 1, fitMaxZoom));
}

void ViewPathScreenState::setView(int view) {
    if ((view != 0 && view != 1) || view == _view) return;
    _view = view;
    Q_EMIT viewChanged();
    // Only the first switch to the map fits the camera; later switches keep the view the user
    // left.
    if (view == 1 && !_fittedOnce) {
        _fittedOnce = true;
        fitMapToMarkers();
    }
}

QVariantList ViewPathScreenState::markers() const {
    QVariantList list;
    for (const PathView::Node &node : _content.markers)
        list.append(QVariantMap{{QStringLiteral("latitude"), node.position.latitude()},
                                {QStringLiteral("longitude"), node.position.longitude()},
                                {QStringLiteral("name"), node.name},
                                {QStringLiteral("type"), node.type}});
    return list;
}

QVariantList ViewPathScreenState::polylines() const {
    QVariantList list;
    // polylineList returns a temporary, which the range-based for keeps alive for the whole loop.
    for (const MapPolyline &line : polylineList())
        list.append(MapPolylineLayer::toVariant(line));
    return list;
}

// The flag is not flipped here. It follows once the preference has changed, through its signal or
// the next readHops.
void ViewPathScreenState::toggleUseDiscoverList() { start(setUseDiscoverList(!_useDiscoverList)); }

OwnedTask<void> ViewPathScreenState::setUseDiscoverList(bool use) {
    // Awaited before init because readHops takes its choice from the preference and would
    // otherwise read the old one.
    co_await Preferences::shouldUseDiscoverListInPathViewer().set(use);
    init();
}

void ViewPathScreenState::copyPath() {
    // The text is built at the moment of the tap, so a read that finishes later does not alter
    // what is copied.
    tasks().start([text = PathView::pathText(_items, false)]() -> OwnedTask<void> {
        co_await call([&] { return ClipboardUtil::copy(text); });
    });
}

void ViewPathScreenState::copyReversePath() {
    tasks().start([text = PathView::pathText(_items, true)]() -> OwnedTask<void> {
        co_await call([&] { return ClipboardUtil::copy(text); });
    });
}

void ViewPathScreenState::showKnownRepeaters(int index) {
    // The index is a position in _items, which a failed read empties.
    if (index < 0 || index >= _items.size()) return;
    const PathView::PathItem &item = _items.at(index);
    // Opened, not awaited: the page answers nothing.
    Navigator::instance().open<KnownRepeatersBottomSheetState>(
        {.prefix = item.hash, .contacts = item.possibleRepeaters, .discovered = item.possibleDiscoveredRepeaters});
}
