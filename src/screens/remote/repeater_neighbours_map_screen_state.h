#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/neighbour_map_content.h"
#include "screens/remote/node_setting_screen_state.h"
#include "screens/remote/repeater_neighbours_map_screen.h"
#include "widgets/keyed_row_list_model.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A repeater's zero-hop neighbours as a list and on a map. The opener hands
// over the first list (the "neighbors" command's, or the first page of the
// binary request with its total); the screen sends nothing when it opens.
// Each change of the list rebuilds the rows and the map from the stored
// repeaters the key prefixes match; when rebuilds overlap, only the newest
// is shown, so a removed neighbour never comes back.
class RepeaterNeighboursMapScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(bool isGuest READ isGuest CONSTANT)
    Q_PROPERTY(bool isPaginated READ isPaginated CONSTANT)
    // 0 the map, 1 the list.
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // 0 newest first, 1 oldest first, 2 strongest first, 3 weakest first.
    Q_PROPERTY(int order READ order NOTIFY orderChanged)
    Q_PROPERTY(QString banner READ banner NOTIFY listChanged)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY listChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY busyActionsChanged)
    Q_PROPERTY(bool refreshBusy READ isRefreshBusy NOTIFY busyActionsChanged)
    // Roles: title, prefixText, heardText, snr, matched.
    Q_PROPERTY(QAbstractListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY contentChanged)
    // The neighbours' markers {latitude, longitude, name, pair}, the lines
    // as the polyline layer reads them and the SNR labels {latitude,
    // longitude, text, pair}.
    Q_PROPERTY(QVariantList markers READ markers NOTIFY contentChanged)
    Q_PROPERTY(QVariantList polylines READ polylines NOTIFY contentChanged)
    Q_PROPERTY(QVariantList snrLabels READ snrLabels NOTIFY contentChanged)
    // The repeater's own marker: {latitude, longitude, name}, empty when its
    // row or place is unknown.
    Q_PROPERTY(QVariantMap ownMarker READ ownMarker NOTIFY contactChanged)
    Q_PROPERTY(bool showNames READ showNames NOTIFY togglesChanged)
    Q_PROPERTY(bool showSnr READ showSnr NOTIFY togglesChanged)
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    using Screen = RepeaterNeighboursMapScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr double startLatitude = -41.383724;
    static constexpr double startLongitude = 172.350966;
    static constexpr double startZoom = 5;
    static constexpr double fitPadding = 16;
    static constexpr double fitMaxZoom = 19;
    static constexpr double currentPositionZoom = 18;
    static constexpr int textModeLimit = 8;
    static constexpr int discoverWaitSeconds = 60;

    explicit RepeaterNeighboursMapScreenState(Args args, QObject *parent = nullptr);
    ~RepeaterNeighboursMapScreenState() override;

    Q_INVOKABLE void reloadNeighbours();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void setOrder(int order);
    Q_INVOKABLE void removeNeighbour(int row);
    Q_INVOKABLE void removeAllNeighbours();
    Q_INVOKABLE void discoverNeighbours();
    // A row's tap: the contact's screen, else the heard node's, else nothing.
    Q_INVOKABLE void openRow(int row);
    // A neighbour marker's or SNR label's details, by pair.
    Q_INVOKABLE void showNeighbourDetails(int pair, bool forLabel = false);
    Q_INVOKABLE void showNeighbourKey(int pair);
    Q_INVOKABLE void showOwnKey();
    Q_INVOKABLE void toggleNames();
    Q_INVOKABLE void toggleSnr();
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);
    Q_INVOKABLE void fitMapToContacts();

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    bool isGuest() const { return _args.isGuest; }
    bool isPaginated() const { return _args.isPaginated; }
    int tab() const { return _tab; }
    void setTab(int tab);
    int order() const { return _order; }
    QString banner() const;
    bool canLoadMore() const { return _args.isPaginated && _entries.size() < _total; }
    bool isLoading() const { return isActionBusy(QStringLiteral("load")); }
    bool isRefreshBusy() const;
    QAbstractListModel *rows() { return &_rows; }
    bool hasRows() const { return !_content.pairs.isEmpty(); }
    QVariantList markers() const;
    QVariantList polylines() const;
    QVariantList snrLabels() const;
    QVariantMap ownMarker() const;
    bool showNames() const { return _showNames; }
    bool showSnr() const { return _showSnr; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // The neighbour list as it stands, and the total the repeater reported.
    QList<NeighbourInfo> neighbours() const;
    int total() const { return _total; }
    const NeighbourMapContent &content() const { return _content; }
    // "Unknown" without the repeater's place.
    QString distanceToNeighbour(const QGeoCoordinate &position) const;

Q_SIGNALS:
    void mapChanged();
    void tabChanged();
    void orderChanged();
    void listChanged();
    void contentChanged();
    void togglesChanged();

private:
    OwnedTask<void> fetchPage(bool fromStart, bool reset);
    OwnedTask<void> fetchText();
    OwnedTask<void> removeOne(NeighbourMapContent::Entry entry);
    OwnedTask<void> confirmRemoveAll();
    OwnedTask<void> showInfo(QString message, QString title, std::optional<std::chrono::milliseconds> duration);
    // Rebuilds the rows and the map from the list; a rebuild started later
    // makes this one's result go unused.
    OwnedTask<void> rebuild();
    void setEntries(const QList<NeighbourInfo> &neighbours);
    void show(NeighbourMapContent content);
    void fitWhenSized();

    const Args _args;
    QList<NeighbourMapContent::Entry> _entries;
    int _total = 0;
    int _order = 0;
    int _tab = 0;
    bool _showNames = true;
    bool _showSnr = true;
    int64_t _nextId = 1;
    uint64_t _generation = 0;
    bool _fitPending = false;
    NeighbourMapContent _content;
    KeyedRowListModel _rows;
    QPointer<TileMap> _map;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
};
