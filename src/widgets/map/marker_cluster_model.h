#pragma once

#include "map/marker_clusterer.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/tile_map.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rows of the marker clustering layer: the clusters and lone markers of
// the map's current zoom that lie in or near the view. Clusters are computed
// again when the zoom level, the markers or the clustering flag change; rows
// are inserted, removed and changed, keyed by what they show. A camera move
// that only shifts the rows changes their places alone, in one update. New
// rows come a batch at a time, one batch per turn of the event loop, so that
// a zoom that opens many clusters never builds all their items at once.
class MarkerClusterModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // A QList<MapMarker>.
    Q_PROPERTY(QVariant markers READ markers WRITE setMarkers NOTIFY markersChanged)
    // An object with a `markers` property of QList<MapMarker> and its
    // markersChanged signal, followed instead of `markers`.
    Q_PROPERTY(QObject *markerSource READ markerSource WRITE setMarkerSource NOTIFY markerSourceChanged)
    Q_PROPERTY(bool clusteringEnabled READ clusteringEnabled WRITE setClusteringEnabled NOTIFY clusteringEnabledChanged)
    Q_PROPERTY(int clusterCount READ clusterCount NOTIFY layoutUpdated)
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        IsClusterRole,
        CountRole,
        LabelRole,
        ColourRole,
        LatitudeRole,
        LongitudeRole,
        SpreadXRole,
        SpreadYRole,
        WidthRole,
        HeightRole,
        AnchorXRole,
        AnchorYRole,
        KindRole,
        NameRole,
        ContactTypeRole,
        ShowLabelRole,
        LabelTextRole,
        BackgroundColourRole,
        IconTextRole,
        ShowInitialsRole,
        LabelBackgroundColourRole,
        LabelTextColourRole,
        // Where the row's position is in the map's view, spread offset included.
        ViewXRole,
        ViewYRole,
        // A row that came out of a cluster when the zoom level grew: whether
        // it did, and where that cluster is in the view, for the delegate to
        // glide it from there (200 ms, ease-in-cubic).
        HasOriginRole,
        OriginXRole,
        OriginYRole,
    };
    // Padding of the camera fitted to a tapped cluster, and its greatest zoom.
    static constexpr double clusterFitPadding = 50;
    static constexpr double clusterFitMaxZoom = 22;
    // Rows are kept for clusters this far outside the view.
    static constexpr double viewMargin = 120;
    // New rows inserted at once; the others follow a batch per turn of the event loop.
    static constexpr int insertBatchSize = 12;

    explicit MarkerClusterModel(QObject *parent = nullptr);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    QVariant markers() const { return QVariant::fromValue(_markers); }
    void setMarkers(const QVariant &markers);
    void setMarkerList(const QList<MapMarker> &markers);
    QObject *markerSource() const { return _markerSource; }
    void setMarkerSource(QObject *source);
    bool clusteringEnabled() const { return _clusteringEnabled; }
    void setClusteringEnabled(bool enabled);
    // Clusters of more than one marker in the current rows.
    int clusterCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A tap on a cluster: the camera glides to fit its markers; markers that
    // no zoom separates spread around it instead.
    Q_INVOKABLE void tapCluster(int row);
    // A tap on a lone marker: markerTapped(key) when it has a tap action,
    // else the camera glides to it.
    Q_INVOKABLE void tapMarker(int row);
    Q_INVOKABLE void longPressMarker(int row);

Q_SIGNALS:
    void mapChanged();
    void markersChanged();
    void markerSourceChanged();
    void clusteringEnabledChanged();
    void layoutUpdated();
    void markerTapped(const QString &key);
    void markerLongPressed(const QString &key);

private Q_SLOTS:
    void readMarkerSource();

private:
    struct Row {
        QString key;
        QList<int> members;
        double latitude = 0;
        double longitude = 0;
        QPointF spread;
        QPointF view;
        bool hasOrigin = false;
        QGeoCoordinate origin;
        QPointF originView;
        bool operator==(const Row &) const = default;
    };
    // `splitFromRows`: the zoom level grew, so rows that come out of one of
    // the current clusters remember where it was.
    void recluster(bool splitFromRows = false);
    // `keepOrigins`: rows kept keep the cluster they glide from (the camera
    // moved); else only rows new out of a bigger cluster have one.
    void updateRows(bool keepOrigins = true);
    // Appends the next batch of waiting rows.
    void insertWaitingRows();
    int clusterZoom() const;

    QPointer<TileMap> _map;
    QPointer<QObject> _markerSource;
    QList<MapMarker> _markers;
    bool _clusteringEnabled = true;
    int _zoom = -1;
    QList<MarkerClusterer::Cluster> _clusters;
    // The clusters that markers (by index) were in before the zoom level grew:
    // their positions and sizes; read once, by the rows then inserted.
    struct Origin {
        QGeoCoordinate position;
        qsizetype size = 0;
    };
    QHash<int, Origin> _origins;
    // The cluster spread open (its first member's key) until the zoom level changes.
    QString _spreadKey;
    QList<Row> _rows;
    // New rows not inserted yet, at the places of the current camera: every
    // update computes them again.
    QList<Row> _waiting;
    QTimer _insertTimer;
};
