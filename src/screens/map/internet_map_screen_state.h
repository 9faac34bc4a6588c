#pragma once

#include "api/response/v1/map_node.h"
#include "navigation/screen_registry.h"
#include "screens/map/internet_map_nodes.h"
#include "screens/map/internet_map_screen.h"
#include "ui/screen_state.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/map_search_result_model.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The map of the nodes users uploaded to the web service: loads them once on
// opening (and on refresh and after the user's uploads and removals), filters
// them by type or to the own radio's uploads, searches them by name or key,
// and opens a sheet per node whose cards add it as a contact, copy its key,
// apply its radio settings to the radio or delete its marker. Nothing of it
// is kept when it closes.
class InternetMapScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // One of "all", "chat", "repeater", "room", "my_uploads".
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(bool clusteringEnabled READ clusteringEnabled NOTIFY clusteringEnabledChanged)
    Q_PROPERTY(bool showContactLabels READ showContactLabels NOTIFY showContactLabelsChanged)

    // A QList<MapMarker> for CustomMarkerClusterLayerWidget.
    Q_PROPERTY(QVariant markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(int markerCount READ markerCount NOTIFY markersChanged)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY markersChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(MapSearchResultModel *searchResults READ searchResults CONSTANT)
    // "Only 100 results are shown" below the rows while more match, else empty.
    Q_PROPERTY(QString searchNote READ searchNote NOTIFY searchTextChanged)

    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    using Screen = InternetMapScreen;
    using Args = InternetMapScreen::Args;
    using Result = InternetMapScreen::Result;
    static const ScreenRegistration &registration;

    static constexpr int maxSearchRows = 100;
    static constexpr double startLatitude = 0;
    static constexpr double startLongitude = 145;
    static constexpr double startZoom = 2;
    static constexpr double nodeZoom = 18;
    static constexpr QRgb markerColour = 0xFF607E8C;

    explicit InternetMapScreenState(Args args, QObject *parent = nullptr);
    ~InternetMapScreenState() override;

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    bool loading() const { return _loading; }
    QString filter() const { return _filter; }
    bool clusteringEnabled() const { return _clusteringEnabled; }
    bool showContactLabels() const { return _showContactLabels; }
    QVariant markers() const { return QVariant::fromValue(_markers); }
    const QList<MapMarker> &markerList() const { return _markers; }
    int markerCount() const { return static_cast<int>(_markers.size()); }
    QString searchLabel() const;
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    MapSearchResultModel *searchResults() const { return _searchResults; }
    QString searchNote() const;
    // The loaded nodes that can be shown, in the service's order.
    const QList<MapNode> &nodes() const { return _nodes; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // Loads the tile layers and the nodes.
    Q_INVOKABLE void start();
    // Loads the nodes again, unless a load runs.
    Q_INVOKABLE void loadNodes();
    Q_INVOKABLE void setFilter(const QString &filter);
    Q_INVOKABLE void toggleClustering();
    Q_INVOKABLE void toggleContactLabels();
    // A marker's tap opens the node's sheet and acts on its card.
    Q_INVOKABLE void tapMarker(const QString &key);
    // A result row's tap: the camera goes to the node at zoom 18; answers
    // true (the view then clears the search).
    Q_INVOKABLE bool tapSearchResult(int row);
    // The current-position button's answer: the camera goes there at zoom 18.
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);
    // The position menu: latitude and longitude with 5 decimals joined by a bare comma.
    Q_INVOKABLE static QString positionText(double latitude, double longitude);
    // Copies without the clipboard's own message, then shows "Copied to Clipboard" with the text.
    Q_INVOKABLE void copyText(const QString &text);
    // The app bar menu: asks, then uploads or removes the own radio's marker.
    Q_INVOKABLE void addMe();
    Q_INVOKABLE void removeMe();

    // The name of the radio whose key is `publicKey`: the own radio's, a
    // stored contact's (its custom name first), a discovered node's, a loaded
    // node's; none when nothing knows it.
    QCoro::Task<std::optional<QString>> getUploadedByName(QByteArray publicKey) const;

Q_SIGNALS:
    void mapChanged();
    void loadingChanged();
    void filterChanged();
    void clusteringEnabledChanged();
    void showContactLabelsChanged();
    void markersChanged();
    void searchTextChanged();

private:
    // What the filter lets through of a list of nodes and the markers drawn for it.
    struct Markers {
        // Per node: whether the filter lets it through (its marker is shown).
        QList<bool> shown;
        QList<MapMarker> markers;
        // Marker key -> index into the nodes.
        QHash<QString, int> nodes;
    };
    // What the markers are made from besides the nodes.
    struct MarkerChoice {
        QString filter;
        QString ownKeyHex;
        bool showLabels = false;
        bool operator==(const MarkerChoice &) const = default;
    };
    // The nodes of an answer as the screen shows them, made off the event loop.
    struct LoadedNodes {
        QList<MapNode> nodes;
        InternetMapNodes::SearchIndex searchIndex;
        // None when the markers carry labels: their texts are measured in the
        // application's font, on the GUI thread.
        std::optional<Markers> markers;
    };
    static Markers markersOf(const QList<MapNode> &nodes, const MarkerChoice &choice);
    static LoadedNodes loadedNodes(QList<MapNode> nodes, const MarkerChoice &choice);

    OwnedTask<void> load();
    OwnedTask<void> openSheet(MapNode node);
    OwnedTask<void> addContact(MapNode node);
    OwnedTask<void> useRadioSettings(MapNode node);
    OwnedTask<void> deleteMarker(MapNode node);
    OwnedTask<void> askThenUpload(bool add);
    void setLoading(bool loading);
    MarkerChoice markerChoice() const;
    void buildMarkers();
    void setMarkers(Markers markers);
    void rebuildSearch();

    QPointer<TileMap> _map;
    bool _loading = false;
    QString _filter;
    bool _clusteringEnabled = true;
    bool _showContactLabels = false;
    QList<MapNode> _nodes;
    InternetMapNodes::SearchIndex _searchIndex;
    // Per node: whether the filter lets it through (its marker is shown).
    QList<bool> _markerShown;
    QList<MapMarker> _markers;
    // Marker key -> index into _nodes.
    QHash<QString, int> _markerNodes;
    QString _searchText;
    MapSearchResultModel *_searchResults;
    // Indices into _nodes of the rows shown; more matched when _moreMatches.
    QList<int> _resultNodes;
    bool _moreMatches = false;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
};
