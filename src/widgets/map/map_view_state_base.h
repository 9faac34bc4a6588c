#pragma once

#include "utils/owned_task.h"
#include "utils/task_owner.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/map_search_result_model.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/map_view_node.h"
#include "widgets/map/tile_map.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// What the contact map and the discover map share: the nodes with the own
// radio's entry, their markers and labels, search, the tile layer, the
// clustering and last-heard flags, camera placement, the position menu and
// the relabel timer. The view gives the state its map, then calls start().
class MapViewStateBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // Construction values: the centre the camera goes to instead of fitting, and its zoom.
    Q_PROPERTY(bool hasCentre READ hasCentre WRITE setHasCentre NOTIFY centreChanged)
    Q_PROPERTY(double centreLatitude READ centreLatitude WRITE setCentreLatitude NOTIFY centreChanged)
    Q_PROPERTY(double centreLongitude READ centreLongitude WRITE setCentreLongitude NOTIFY centreChanged)
    // 14 when not set.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY centreChanged)

    // A QList<MapMarker> for CustomMarkerClusterLayerWidget.
    Q_PROPERTY(QVariant markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(int markerCount READ markerCount NOTIFY markersChanged)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY markersChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(MapSearchResultModel *searchResults READ searchResults CONSTANT)
    Q_PROPERTY(bool clusteringEnabled READ clusteringEnabled NOTIFY clusteringEnabledChanged)
    Q_PROPERTY(bool showLastHeard READ showLastHeard NOTIFY showLastHeardChanged)
    Q_PROPERTY(bool fitted READ fitted NOTIFY fittedChanged)

    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    static constexpr std::chrono::seconds relabelInterval{60};
    static constexpr double defaultCentreZoom = 14;
    static constexpr double fitPadding = 16;
    static constexpr double fitMaxZoom = 19;
    static constexpr double searchResultZoom = 16;
    static constexpr double currentPositionZoom = 18;

    explicit MapViewStateBase(QObject *parent = nullptr);
    ~MapViewStateBase() override;

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    bool hasCentre() const { return _hasCentre; }
    void setHasCentre(bool hasCentre);
    double centreLatitude() const { return _centreLatitude; }
    void setCentreLatitude(double latitude);
    double centreLongitude() const { return _centreLongitude; }
    void setCentreLongitude(double longitude);
    double zoom() const { return _zoom; }
    void setZoom(double zoom);

    QVariant markers() const { return QVariant::fromValue(_markers); }
    const QList<MapMarker> &markerList() const { return _markers; }
    int markerCount() const { return static_cast<int>(_markers.size()); }
    QString searchLabel() const;
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    MapSearchResultModel *searchResults() const { return _searchResults; }
    bool clusteringEnabled() const { return _clusteringEnabled; }
    bool showLastHeard() const { return _showLastHeard; }
    bool fitted() const { return _fitted; }
    // The nodes shown, the own radio's entry last (when there is self information).
    const QList<MapViewNode> &nodes() const { return _nodes; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // Opens the view's subscriptions and timer, then reads the preferences
    // and the nodes.
    Q_INVOKABLE void start();

    // A marker's tap: the own radio's position message, else the node's screen.
    Q_INVOKABLE void tapMarker(const QString &key);
    // A search result's tap: moves the camera to it at zoom 16 and answers
    // true (the view then clears the search), or shows that the node has no
    // valid position and answers false.
    Q_INVOKABLE bool tapSearchResult(int row);
    Q_INVOKABLE void toggleClustering();
    // Stores the opposite of the current value, then reads the preferences again.
    Q_INVOKABLE void toggleLastHeard();
    // The current-position button's answer: the camera goes there at zoom 18.
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);

    // The position menu: latitude and longitude with 5 decimals joined by a bare comma.
    Q_INVOKABLE static QString positionText(double latitude, double longitude);
    // Copies without the clipboard's own message, then shows "Copied to Clipboard" with the text.
    Q_INVOKABLE void copyText(const QString &text);
    // Writes the radio's advert position, then reads the nodes again.
    Q_INVOKABLE void setAsMyPosition(double latitude, double longitude);

Q_SIGNALS:
    void mapChanged();
    void centreChanged();
    void markersChanged();
    void searchTextChanged();
    void clusteringEnabledChanged();
    void showLastHeardChanged();
    void fittedChanged();

protected:
    // The view's own rules.
    // Whether the filters let the node through.
    virtual bool keepNode(const MapViewNode &node) const = 0;
    virtual bool sortsCaseSensitively() const = 0;
    virtual QString searchLabelFor(int markerCount) const = 0;
    virtual void openNode(const MapViewNode &node) = 0;
    virtual QString noPositionMessage() const = 0;
    // Opens the view's own subscriptions (step 1 of opening).
    virtual void openSubscriptions() = 0;
    // Re-subscribes to the node list (cancelling the old subscription).
    virtual void initNodesSubscription() = 0;
    // Reads the view's preferences, then isMapLastHeardEnabled, and applies them in one go.
    virtual void loadPreferences() = 0;

    // Each emitted list: the own radio's entry appended, the nodes replaced,
    // and the camera placed once while not fitted.
    void onNodesEmitted(QList<MapViewNode> nodes);
    void setFitted(bool fitted);
    void setShowLastHeard(bool show);
    // Markers, label and search results again from the nodes.
    void rebuild();
    void fitMapToContacts();
    // Positions of the filtered nodes that have a valid position.
    QList<QGeoCoordinate> getAllContactPositions() const;
    // Indices into nodes() of the nodes the filters let through, in list order.
    QList<int> filteredIndices() const;

    static std::optional<MapViewNode> ownRadioNode();

private:
    OwnedTask<void> writePosition(double latitude, double longitude);

    QPointer<TileMap> _map;
    bool _hasCentre = false;
    double _centreLatitude = 0;
    double _centreLongitude = 0;
    double _zoom = defaultCentreZoom;

    QList<MapViewNode> _nodes;
    QList<MapMarker> _markers;
    // Marker key -> index into _nodes.
    QHash<QString, int> _markerNodes;
    QString _searchText;
    MapSearchResultModel *_searchResults;
    bool _clusteringEnabled = true;
    bool _showLastHeard = false;
    bool _fitted = false;
    bool _fitWhenSized = false;
    MapTileLayerChoice *_tileLayerChoice;
    QTimer _relabelTimer;

protected:
    TaskOwner _tasks;
};
