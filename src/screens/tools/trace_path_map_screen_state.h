#pragma once

#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/trace_map_path.h"
#include "screens/tools/trace_screen_state.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// A trace path built by tapping repeaters and room servers on a map, traced
// as the list screen does, its result drawn as one segment per reception from
// this device through the chosen nodes and back, each labelled with its SNR.
// The result is drawn for the path and hop size that were sent, whatever was
// tapped while the trace ran.
class TracePathMapScreenState : public TraceScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(int hopSize READ hopSize NOTIFY hopSizeChanged)
    Q_PROPERTY(bool hasPath READ hasPath NOTIFY pathChanged)
    Q_PROPERTY(bool showContacts READ showContacts NOTIFY pathChanged)
    // The contacts layer's markers (a QList<MapMarker>): the contacts the
    // filter admits, this device among them.
    Q_PROPERTY(QVariant markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(bool clusterMarkers READ clusterMarkers NOTIFY clusterMarkersChanged)
    // Drawn over the contacts layer, never clustered: one marker per place in
    // the path, then this device's. {key, latitude, longitude, name, type,
    // own, inPath, places}.
    Q_PROPERTY(QVariantList pathMarkers READ pathMarkers NOTIFY pathChanged)
    // The path and result lines, as the polyline layer reads them.
    Q_PROPERTY(QVariantList polylines READ polylines NOTIFY pathChanged)
    // The result's SNR labels (MapMarkerUtil::snrLabelProperties), an empty
    // map for a segment without both positions.
    Q_PROPERTY(QVariantList labels READ labels NOTIFY pathChanged)
    // Which of the contact filter's texts ("all", "chat", "repeater", "room")
    // it holds, one flag per menu entry.
    Q_PROPERTY(bool filterAll READ filterAll NOTIFY filterChanged)
    Q_PROPERTY(bool filterChat READ filterChat NOTIFY filterChanged)
    Q_PROPERTY(bool filterRepeater READ filterRepeater NOTIFY filterChanged)
    Q_PROPERTY(bool filterRoom READ filterRoom NOTIFY filterChanged)
    // The filter differs from the default: it lacks "repeater".
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr double fitPadding = 16;
    static constexpr double fitMaxZoom = 19;
    static constexpr double currentPositionZoom = 18;

    explicit TracePathMapScreenState(Args args, QObject *parent = nullptr);
    ~TracePathMapScreenState() override;

    // A tap on the marker of the contact with this key (lowercase hex).
    Q_INVOKABLE void tapContact(const QString &keyHex);
    // A tap or long press on a marker of the contacts layer.
    Q_INVOKABLE void tapMarker(const QString &markerKey);
    Q_INVOKABLE void longPressMarker(const QString &markerKey);
    // Shows the node's name and short key.
    Q_INVOKABLE void longPressContact(const QString &keyHex);
    // A long press on the map: the sheet to copy the point or make it this
    // device's position.
    Q_INVOKABLE void pressPosition(double latitude, double longitude);
    // The current-position button's answer.
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);
    Q_INVOKABLE void toggleClusterMarkers();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void chooseHopSize(int size);
    Q_INVOKABLE void toggleShowContacts();
    Q_INVOKABLE void toggleFilter(const QString &text);
    Q_INVOKABLE void tapLabel(int index);
    // Moves the camera over the admitted contacts again.
    Q_INVOKABLE void refit();

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    int hopSize() const { return _hopSize; }
    bool hasPath() const { return !_path.isEmpty(); }
    bool showContacts() const { return _showContacts; }
    QVariant markers() const;
    bool clusterMarkers() const { return _clusterMarkers; }
    QVariantList pathMarkers() const;
    QVariantList polylines() const;
    QVariantList labels() const;
    // The contact filter's texts, in the order they were chosen.
    QStringList filter() const { return _filter; }
    bool filterAll() const { return _filter.contains(QStringLiteral("all")); }
    bool filterChat() const { return _filter.contains(QStringLiteral("chat")); }
    bool filterRepeater() const { return _filter.contains(QStringLiteral("repeater")); }
    bool filterRoom() const { return _filter.contains(QStringLiteral("room")); }
    bool filterActive() const { return !filterRepeater(); }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    const QList<MapMarker> &contactMarkerList() const { return _contactMarkers; }
    const QList<Contact> &path() const { return _path; }
    const QList<TraceMapPath::Segment> &segments() const { return _segments; }
    bool isLoaded() const { return _loaded; }

Q_SIGNALS:
    void mapChanged();
    void hopSizeChanged();
    void pathChanged();
    void markersChanged();
    void filterChanged();
    void clusterMarkersChanged();

private:
    void load();
    OwnedTask<void> traceSteps() override;
    void traceStarting() override;
    void watchContacts();
    // Builds the contacts layer's markers again, then says the path changed.
    void changed();
    void rebuildContactMarkers();
    void setContacts(const QList<Contact> &contacts);
    bool admits(const Contact &contact) const;
    std::optional<Contact> ownContact() const;
    void fit();
    void showInfo(QString message, std::optional<QString> title = std::nullopt);
    const Contact *contactWithKey(const QByteArray &publicKey) const;
    OwnedTask<void> openPositionSheet(double latitude, double longitude);
    OwnedTask<void> setOwnPosition(double latitude, double longitude);

    QPointer<TileMap> _map;
    bool _loaded = false;
    bool _fitted = false;
    // The first rows came before the map had its size: fit once it has.
    bool _fitPending = false;
    bool _showContacts = true;
    bool _clusterMarkers = false;
    int _hopSize = 1;
    QStringList _filter{QStringLiteral("repeater")};
    QList<Contact> _contacts;
    QList<Contact> _path;
    QList<TraceMapPath::Segment> _segments;
    // The contacts layer's markers and the public key each stands for.
    QList<MapMarker> _contactMarkers;
    QHash<QString, QByteArray> _markerKeys;
    // The hop size of the trace drawn.
    int _tracedHopSize = 1;
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsWatch;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
};
