/*
 * Turns a list of markers and the map's camera into list rows, one for each lone marker or cluster
 * near the view. New markers or a new whole zoom go through recluster, which groups all markers; a
 * smaller camera move goes straight to updateRows, which picks the groups in view and changes the
 * existing rows step by step. New rows are queued in _waiting and inserted in batches by
 * insertWaitingRows. Rows and clusters hold indices into _markers, so replacing the markers calls
 * for a recluster. Rows are matched by key from one update to the next, which lets a view keep its
 * items and animate them.
 */
#include "marker_cluster_model.h"

#include <QColor>
#include <QSet>

#include <cmath>
#include <tuple>

namespace {
// Whether two rows differ at most in their places in the view.
template <typename Row> bool samePlaceAside(const Row &a, const Row &b) {
    // Leaves out view and originView, which change as the camera moves. A field added to Row
    // belongs in this comparison too, or a change of it would be announced as a mere move.
    return std::tie(a.key, a.members, a.latitude, a.longitude, a.spread, a.hasOrigin, a.origin) ==
           std::tie(b.key, b.members, b.latitude, b.longitude, b.spread, b.hasOrigin, b.origin);
}
} // namespace

MarkerClusterModel::MarkerClusterModel(QObject *parent) : QAbstractListModel(parent) {
    // An interval of 0 fires once the event loop is reached again, so drawing and input get a turn
    // between two batches.
    _insertTimer.setSingleShot(true);
    _insertTimer.setInterval(0);
    connect(&_insertTimer, &QTimer::timeout, this, &MarkerClusterModel::insertWaitingRows);
}

void MarkerClusterModel::setMap(TileMap *map) {
    if (map == _map) return;
    if (_map) _map->disconnect(this);
    _map = map;
    if (_map) {
        connect(_map, &TileMap::cameraChanged, this, [this]() {
            // Clusters depend on the whole zoom only: 12.3 to 12.9 just moves the rows, 12.9 to
            // 13.1 groups anew. Zooming in passes true, so that the parts of a split cluster can
            // glide out of it; a spread cluster closes either way.
            if (const int zoom = clusterZoom(); zoom != _zoom) {
                _spreadKey.clear();
                recluster(zoom > _zoom);
            } else {
                updateRows();
            }
        });
    }
    Q_EMIT mapChanged();
    recluster();
}

void MarkerClusterModel::setMarkerSource(QObject *source) {
    if (source == _markerSource) return;
    if (_markerSource) _markerSource->disconnect(this);
    _markerSource = source;
    // The source is any object with a "markers" property, so its signal is looked up by name. A
    // source without the signal is read once, below, and not followed.
    if (_markerSource && _markerSource->metaObject()->indexOfSignal("markersChanged()") >= 0)
        connect(_markerSource, SIGNAL(markersChanged()), this, SLOT(readMarkerSource()));
    Q_EMIT markerSourceChanged();
    readMarkerSource();
}

void MarkerClusterModel::readMarkerSource() {
    // Without a source the last markers stay. A property that does not hold a marker list reads as
    // an empty one.
    if (_markerSource) setMarkerList(_markerSource->property("markers").value<QList<MapMarker>>());
}

void MarkerClusterModel::setMarkers(const QVariant &markers) { setMarkerList(markers.value<QList<MapMarker>>()); }

void MarkerClusterModel::setMarkerList(const QList<MapMarker> &markers) {
    _markers = markers;
    // Any new list closes a spread cluster, even one equal to the old, because the groups may have
    // changed.
    _spreadKey.clear();
    Q_EMIT markersChanged();
    recluster();
}

void MarkerClusterModel::setClusteringEnabled(bool enabled) {
    if (enabled == _clusteringEnabled) return;
    _clusteringEnabled = enabled;
    _spreadKey.clear();
    Q_EMIT clusteringEnabledChanged();
    recluster();
}

// Rounds down, so 13.9 clusters as 13; without a map the zoom is 0.
int MarkerClusterModel::clusterZoom() const { return _map ? static_cast<int>(std::floor(_map->zoom())) : 0; }

void MarkerClusterModel::recluster(bool splitFromRows) {
    _origins.clear();
    if (splitFromRows) {
        // Notes for each member of a cluster shown now where that cluster lies and how many it
        // holds. This has to happen before the rows change, and the member indices still fit
        // because a camera move leaves _markers as they are.
        for (const Row &row : std::as_const(_rows)) {
            if (row.members.size() < 2 || !row.spread.isNull()) continue;
            for (int member : row.members)
                _origins.insert(member, {QGeoCoordinate(row.latitude, row.longitude), row.members.size()});
        }
    }
    // Remembered for the camera handler, which compares against it to tell whether the groups are
    // out of date.
    _zoom = clusterZoom();
    QList<QGeoCoordinate> positions;
    positions.reserve(_markers.size());
    for (const auto &marker : std::as_const(_markers))
        positions.append({marker.latitude, marker.longitude});
    // Groups all markers and not just those in view, so panning does not alter a cluster's members
    // or place.
    _clusters = MarkerClusterer::cluster(positions, _zoom, _clusteringEnabled);
    updateRows(false);
}

void MarkerClusterModel::updateRows(bool keepOrigins) {
    QList<Row> wanted;
    // Until the map has a size no cluster is left out for lying outside the view.
    const bool haveView = _map && _map->width() > 0 && _map->height() > 0;
    const QRectF area =
        haveView ? QRectF(-viewMargin, -viewMargin, _map->width() + 2 * viewMargin, _map->height() + 2 * viewMargin)
                 : QRectF();
    for (const auto &cluster : std::as_const(_clusters)) {
        const QPointF place =
            _map ? _map->toView(cluster.position.latitude(), cluster.position.longitude()) : QPointF();
        if (haveView && !area.contains(place)) continue;
        // The first member's key stands for the whole cluster, both in its row key and in
        // _spreadKey.
        const QString &firstKey = _markers[cluster.members.first()].key;
        if (cluster.members.size() > 1 && firstKey == _spreadKey) {
            // A spread cluster gives one row for each member under the marker's own key. All of
            // them keep the cluster's position and differ in the offset, which is added to the
            // place in the view.
            const auto offsets = MarkerClusterer::spreadOffsets(cluster.members.size());
            for (int i = 0; i < cluster.members.size(); ++i) {
                const MapMarker &marker = _markers[cluster.members[i]];
                wanted.append({marker.key,
                               {cluster.members[i]},
                               cluster.position.latitude(),
                               cluster.position.longitude(),
                               offsets[i],
                               place + offsets[i]});
            }
            continue;
        }
        if (cluster.members.size() == 1) {
            const MapMarker &marker = _markers[cluster.members.first()];
            wanted.append({marker.key, cluster.members, marker.latitude, marker.longitude, {}, place});
        } else {
            // The key holds the first marker's key and the count, as in "cluster:k:3". A cluster
            // that loses a member therefore gets a new key, so its old row is removed and a new
            // one inserted.
            wanted.append({QStringLiteral("cluster:%1:%2").arg(firstKey).arg(cluster.members.size()),
                           cluster.members,
                           cluster.position.latitude(),
                           cluster.position.longitude(),
                           {},
                           place});
        }
    }

    // Rows that came out of a bigger cluster glide from it: new ones take the
    // cluster they left, rows kept keep theirs (a cluster that stays whole
    // does not glide), and so do rows still waiting to be inserted.
    QHash<QString, int> currentIndex;
    for (int i = 0; i < _rows.size(); ++i)
        currentIndex.insert(_rows[i].key, i);
    QHash<QString, int> waitingIndex;
    // After a recluster the waiting rows are not looked up: they were never shown, so they count
    // as new and may take an origin.
    if (keepOrigins) {
        for (int i = 0; i < _waiting.size(); ++i)
            waitingIndex.insert(_waiting[i].key, i);
    }
    for (Row &row : wanted) {
        // Points into _rows or _waiting, so neither list may change until this loop has ended.
        const Row *before = nullptr;
        if (const auto current = currentIndex.constFind(row.key); current != currentIndex.constEnd())
            before = &_rows.at(*current);
        else if (const auto waiting = waitingIndex.constFind(row.key); waiting != waitingIndex.constEnd())
            before = &_waiting.at(*waiting);
        if (before) {
            // When origins are not kept, a row that stays ends up with none, so only rows new to
            // the view glide.
            if (keepOrigins) {
                row.hasOrigin = before->hasOrigin;
                row.origin = before->origin;
            }
        } else if (const auto origin = _origins.constFind(row.members.first());
                   origin != _origins.constEnd() && row.members.size() < origin->size) {
            // A cluster of 5 that splits into 3 and 2 gives both parts its position, as 3 and 2
            // are less than 5. A group of the same size or larger did not come out of a split and
            // appears in place.
            row.hasOrigin = true;
            row.origin = origin->position;
        }
        // Worked out on every update, since the origin is a fixed coordinate whose place in the
        // view moves with the camera.
        if (row.hasOrigin && _map) row.originView = _map->toView(row.origin.latitude(), row.origin.longitude());
    }
    // Origins serve one update only; a later pan must not make rows entering the view glide from
    // an old cluster.
    _origins.clear();

    // Remove rows that went, from the end, a block at a time.
    QHash<QString, int> wantedIndex;
    for (int i = 0; i < wanted.size(); ++i)
        wantedIndex.insert(wanted[i].key, i);
    for (int row = static_cast<int>(_rows.size()) - 1; row >= 0;) {
        if (wantedIndex.contains(_rows[row].key)) {
            --row;
            continue;
        }
        // With rows A, B, C, D of which B and C went, D is passed, the block grows from 2 down to
        // 1, rows 1 to 2 go in one step and the loop goes on at A. Working backwards keeps the
        // indices still to be visited valid.
        int first = row;
        while (first > 0 && !wantedIndex.contains(_rows[first - 1].key))
            --first;
        beginRemoveRows({}, first, row);
        _rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // Change the rows that stay: those that only moved in one update of
    // their places, the others one by one.
    QSet<QString> kept;
    int firstMoved = -1;
    int lastMoved = -1;
    for (int row = 0; row < _rows.size(); ++row) {
        // The lookup finds each key, as rows without a wanted one were just removed. Rows that
        // stay keep their order in the model even if the clusters now come in another.
        const Row &next = wanted[wantedIndex.value(_rows[row].key)];
        kept.insert(next.key);
        if (next == _rows[row]) continue;
        const bool moved = samePlaceAside(next, _rows[row]);
        // Stored before any signal, because a view reads the new values while it handles
        // dataChanged.
        _rows[row] = next;
        if (!moved) {
            Q_EMIT dataChanged(index(row), index(row));
            continue;
        }
        if (firstMoved < 0) firstMoved = row;
        lastMoved = row;
    }
    // Rows 2 and 7 moved give one signal for 2 to 7; rows between them are merely read again. The
    // four roles are the fields samePlaceAside leaves out, and a role missing here would not
    // follow the camera.
    if (firstMoved >= 0)
        Q_EMIT dataChanged(index(firstMoved), index(lastMoved), {ViewXRole, ViewYRole, OriginXRole, OriginYRole});
    // The new rows wait, at today's places, and the first batch goes in now.
    _waiting.clear();
    // The queue is built afresh each time, so waiting rows that left the view are dropped and the
    // others take their current places.
    for (const Row &row : std::as_const(wanted))
        if (!kept.contains(row.key)) _waiting.append(row);
    insertWaitingRows();
}

void MarkerClusterModel::insertWaitingRows() {
    // Were the batch size 10, 25 new rows would go in as 10, 10 and 5: the first batch straight
    // from updateRows, the others from the timer. An empty queue skips the insertion, as Qt does
    // not allow an empty range.
    if (const auto batch = std::min<qsizetype>(insertBatchSize, _waiting.size()); batch > 0) {
        const auto first = static_cast<int>(_rows.size());
        beginInsertRows({}, first, first + static_cast<int>(batch) - 1);
        _rows.append(_waiting.first(batch));
        _waiting.remove(0, batch);
        endInsertRows();
    }
    // Stopped explicitly because an update can empty the queue while the timer of an earlier one
    // is still running.
    if (_waiting.isEmpty())
        _insertTimer.stop();
    else
        _insertTimer.start();
    // Sent after every pass, also when nothing was inserted, since rows may have moved or gone.
    Q_EMIT layoutUpdated();
}

// Counts the rows inserted so far; clusters still waiting or outside the view are not in it.
int MarkerClusterModel::clusterCount() const {
    return static_cast<int>(
        std::count_if(_rows.begin(), _rows.end(), [](const Row &r) { return r.members.size() > 1; }));
}

int MarkerClusterModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant MarkerClusterModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const Row &row = _rows[index.row()];
    const bool isCluster = row.members.size() > 1;
    const int count = static_cast<int>(row.members.size());
    // A cluster has no marker of its own, so roles such as name or contactType answer with its
    // first member's values.
    const MapMarker &marker = _markers[row.members.first()];
    switch (role) {
    case KeyRole: return row.key;
    case IsClusterRole: return isCluster;
    case CountRole: return count;
    case LabelRole: return isCluster ? MarkerClusterer::label(count) : QString();
    case ColourRole: return QColor::fromRgba(MarkerClusterer::colour(count));
    case LatitudeRole: return row.latitude;
    case LongitudeRole: return row.longitude;
    case SpreadXRole: return row.spread.x();
    case SpreadYRole: return row.spread.y();
    // A cluster is a square of 40 with its anchor at 20, 20, so its middle sits on the position; a
    // marker brings its own size and anchor.
    case WidthRole: return isCluster ? 40.0 : marker.width;
    case HeightRole: return isCluster ? 40.0 : marker.height;
    case AnchorXRole: return isCluster ? 20.0 : marker.anchorX();
    case AnchorYRole: return isCluster ? 20.0 : marker.anchorY();
    case KindRole:
        return isCluster                             ? QStringLiteral("cluster")
               : marker.kind == MapMarker::Kind::Pin ? QStringLiteral("pin")
                                                     : QStringLiteral("contact");
    case NameRole: return marker.name;
    case ContactTypeRole: return marker.contactType;
    case ShowLabelRole: return marker.showLabel;
    case LabelTextRole: return marker.labelText;
    case BackgroundColourRole:
        return marker.backgroundColour.isValid() ? marker.backgroundColour : QColor(Qt::transparent);
    case IconTextRole: return marker.contactIconText;
    case ShowInitialsRole: return marker.showContactInitials;
    case LabelBackgroundColourRole: return marker.labelBackgroundColour;
    case LabelTextColourRole: return marker.labelTextColour;
    case ViewXRole: return row.view.x();
    case ViewYRole: return row.view.y();
    case HasOriginRole: return row.hasOrigin;
    case OriginXRole: return row.originView.x();
    case OriginYRole: return row.originView.y();
    default: return {};
    }
}

// The names a QML delegate binds to. A new role needs an entry here as well as a case in data().
QHash<int, QByteArray> MarkerClusterModel::roleNames() const {
    return {{KeyRole, "key"},
            {IsClusterRole, "isCluster"},
            {CountRole, "count"},
            {LabelRole, "label"},
            {ColourRole, "colour"},
            {LatitudeRole, "latitude"},
            {LongitudeRole, "longitude"},
            {SpreadXRole, "spreadX"},
            {SpreadYRole, "spreadY"},
            {WidthRole, "markerWidth"},
            {HeightRole, "markerHeight"},
            {AnchorXRole, "anchorX"},
            {AnchorYRole, "anchorY"},
            {KindRole, "kind"},
            {NameRole, "name"},
            {ContactTypeRole, "contactType"},
            {ShowLabelRole, "showLabel"},
            {LabelTextRole, "labelText"},
            {BackgroundColourRole, "backgroundColour"},
            {IconTextRole, "iconText"},
            {ShowInitialsRole, "showInitials"},
            {LabelBackgroundColourRole, "labelBackgroundColour"},
            {LabelTextColourRole, "labelTextColour"},
            {ViewXRole, "viewX"},
            {ViewYRole, "viewY"},
            {HasOriginRole, "hasOrigin"},
            {OriginXRole, "originX"},
            {OriginYRole, "originY"}};
}

void MarkerClusterModel::tapCluster(int row) {
    if (!_map || row < 0 || row >= _rows.size() || _rows[row].members.size() < 2) return;
    const Row cluster = _rows[row];
    QList<QGeoCoordinate> positions;
    for (int member : cluster.members)
        positions.append({_markers[member].latitude, _markers[member].longitude});
    const auto fitted = _map->cameraFitting(positions, clusterFitPadding, 0, clusterFitMaxZoom);
    // Markers that stay one cluster at the fitted zoom (one spot, or the greatest zoom) spread instead.
    const bool separates =
        fitted && fitted->zoom > _map->zoom() &&
        MarkerClusterer::cluster(positions, static_cast<int>(std::floor(fitted->zoom)), _clusteringEnabled).size() > 1;
    // From zoom 12.4 to a fitted 15.7, the members are grouped again at 15, the whole zoom the
    // model would use there. One group, no result or a fitted zoom no greater than the present one
    // leads to spreading.
    if (!separates) {
        // There is one spread key, so spreading this cluster closes another that was open.
        _spreadKey = _markers[cluster.members.first()].key;
        updateRows();
        return;
    }
    // The rows are not split here; that happens in the camera handler once the movement reaches
    // another whole zoom.
    _map->animateTo(fitted->latitude, fitted->longitude, fitted->zoom);
}

void MarkerClusterModel::tapMarker(int row) {
    if (row < 0 || row >= _rows.size()) return;
    const MapMarker &marker = _markers[_rows[row].members.first()];
    if (marker.hasTapAction) {
        Q_EMIT markerTapped(marker.key);
        return;
    }
    // A marker without a tap action is centred instead, at the present zoom.
    if (_map) _map->animateTo(marker.latitude, marker.longitude, _map->zoom());
}

void MarkerClusterModel::longPressMarker(int row) {
    if (row < 0 || row >= _rows.size()) return;
    const MapMarker &marker = _markers[_rows[row].members.first()];
    // Unlike a tap, a long press without an action does nothing.
    if (marker.hasLongPressAction) Q_EMIT markerLongPressed(marker.key);
}
