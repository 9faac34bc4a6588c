#pragma once

#include "api/response/v1/coverage_layer.h"
#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/coverage_map_tool_screen.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/overlay_point_layer.h"
#include "widgets/map/tile_map.h"

#include <QAbstractItemModel>
#include <QGeoCoordinate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json_fwd.hpp>

#include <iterator>
#include <memory>
#include <optional>

// Where a radio placed at a chosen point can be heard: each point is a
// lettered layer whose coverage the web service computes and whose tiles lie
// over the map; overlays are named sets of points read from files. The
// layers and overlays go to a file and come back from one (the coverage is
// then computed anew); GeoJSON points become overlays. Nothing is kept when
// the screen closes.
class CoverageMapToolScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(bool developer READ developer NOTIFY developerChanged)
    // The line-of-sight tool exists (its hand-off shows).
    Q_PROPERTY(bool hasLosTool READ hasLosTool CONSTANT)
    Q_PROPERTY(bool showRepeaters READ showRepeaters NOTIFY showRepeatersChanged)
    Q_PROPERTY(bool panelExpanded READ panelExpanded NOTIFY panelExpandedChanged)
    Q_PROPERTY(bool anyLoading READ anyLoading NOTIFY layersChanged)
    // "N Coverage Layers": the layers and overlays together.
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY layersChanged)
    // The panel's rows: overlays, then layers (roles in rowRoles()).
    Q_PROPERTY(QAbstractItemModel *rows READ rowsModel CONSTANT)
    // Every layer's badge: {id, letter, latitude, longitude, active, loading}.
    Q_PROPERTY(QVariantList badges READ badges NOTIFY layersChanged)
    // The visible layers' tiles: {id, letter, urlTemplate, minZoom, maxZoom}.
    Q_PROPERTY(QVariantList tileLayers READ tileLayers NOTIFY layersChanged)
    // The visible overlays' points, a QList<OverlayPointLayer::Point>, in
    // overlay order; overlayPoint() tells what each is.
    Q_PROPERTY(QVariant overlayPoints READ overlayPoints NOTIFY overlayPointsChanged)
    // A QList<MapMarker> of the repeaters while they are shown.
    Q_PROPERTY(QVariant markers READ markers NOTIFY markersChanged)

    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    using Screen = CoverageMapToolScreen;
    using Args = CoverageMapToolScreen::Args;
    using Result = CoverageMapToolScreen::Result;
    static const ScreenRegistration &registration;

    struct OverlayPoint {
        QString name;
        double latitude = 0;
        double longitude = 0;
        bool operator==(const OverlayPoint &) const = default;
    };
    struct Overlay {
        int id = 0;
        QString name;
        QList<OverlayPoint> points;
        QRgb colour = 0xFF000000;
        bool visible = true;
        bool operator==(const Overlay &) const = default;
    };
    struct Layer {
        // Its own: imported letters may repeat.
        int id = 0;
        QString letter;
        QString name;
        double latitude = 0;
        double longitude = 0;
        int64_t antennaHeightA = 5;
        int64_t antennaHeightB = 1;
        bool visible = true;
        bool loading = false;
        std::optional<CoverageLayer> coverage;
        // The text of the last request's failure.
        std::optional<QString> error;
    };

    static constexpr int64_t defaultHeightA = 5;
    static constexpr int64_t defaultHeightB = 1;
    static constexpr double ownPositionZoom = 12;
    static constexpr double defaultZoom = 5;
    static constexpr double currentPositionZoom = 18;
    static constexpr double fitPadding = 16;
    static constexpr double fitMaxZoom = 10;
    // Overlay colours the row menus offer: red, green, blue, black.
    static constexpr QRgb colourChoices[] = {0xFFF44336, 0xFF4CAF50, 0xFF2196F3, 0xFF000000};

    explicit CoverageMapToolScreenState(Args args, QObject *parent = nullptr);
    ~CoverageMapToolScreenState() override;

    // The rules of the tool, as they stand without a screen.
    // The first of "A" to "Z" no layer holds; none when all are taken.
    static std::optional<QString> nextLetter(const QList<Layer> &layers);
    // Typed coordinates: spaces removed, the first and the last piece between
    // commas; both finite, on the globe and not exactly 0.
    static std::optional<QGeoCoordinate> parseTypedPoint(const QString &text);
    // The row's second line: the failure ("No altitude data" as the service
    // says it, else "Failed. Tap to retry!"), "Loading coverage...", or the
    // position with six decimals.
    static QString subtitleOf(const Layer &layer);
    // What the export writes, and what an import or a GeoJSON import reads
    // (FormatException or CustomException for a file that does not hold one).
    static QByteArray exportDocument(const QList<Layer> &layers, const QList<Overlay> &overlays);
    struct Imported {
        QList<Layer> layers;
        QList<Overlay> overlays;
    };
    static Imported readDocument(const nlohmann::json &json);
    static Overlay readGeoJson(const nlohmann::json &json);
    static QString exportFileName(const QDateTime &localTime);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    bool developer() const { return _developer; }
    bool hasLosTool() const;
    bool showRepeaters() const { return _showRepeaters; }
    bool panelExpanded() const { return _panelExpanded; }
    bool anyLoading() const;
    QString panelTitle() const;
    KeyedRowListModel *rows() const { return _rows; }
    QAbstractItemModel *rowsModel() const { return _rows; }
    QVariantList badges() const;
    QVariantList tileLayers() const;
    QVariant overlayPoints() const { return QVariant::fromValue(_overlayPoints); }
    const QList<OverlayPointLayer::Point> &overlayPointList() const { return _overlayPoints; }
    // The point at `index` in overlayPoints(): {overlay, point, latitude,
    // longitude}, empty when there is none.
    Q_INVOKABLE QVariantMap overlayPoint(int index) const;
    QVariant markers() const { return QVariant::fromValue(_markers); }
    const QList<Layer> &layers() const { return _layers; }
    const QList<Overlay> &overlays() const { return _overlays; }
    std::pair<int64_t, int64_t> defaultHeights() const { return {_defaultHeightA, _defaultHeightB}; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // Reads the developer setting, the own position and the repeaters.
    Q_INVOKABLE void start();
    // A long press, a repeater's tap or an overlay point's "Add Point".
    Q_INVOKABLE void selectPoint(double latitude, double longitude, const QString &name = {});
    Q_INVOKABLE void addPointByLatLon();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void fitLayers();
    Q_INVOKABLE void toggleRepeaters();
    Q_INVOKABLE void togglePanel();
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);
    Q_INVOKABLE void setAllVisible(bool visible);
    Q_INVOKABLE void openDefaultSettings();
    Q_INVOKABLE void openInLosTool();
    Q_INVOKABLE void exportLayers();
    Q_INVOKABLE void importLayers();
    Q_INVOKABLE void importGeoJson();
    // A repeater marker's tap.
    Q_INVOKABLE void tapMarker(const QString &key);

    // A layer's actions, by its id.
    Q_INVOKABLE void tapLayerRow(int id);
    Q_INVOKABLE void toggleLayer(int id);
    Q_INVOKABLE void goToLayer(int id);
    Q_INVOKABLE void copyLayerCoordinates(int id);
    Q_INVOKABLE void openLayerSettings(int id);
    Q_INVOKABLE void renameLayer(int id);
    // From the row (`fromMarker` false) or the badge's "Remove Point".
    Q_INVOKABLE void removeLayer(int id, bool fromMarker);
    Q_INVOKABLE void openGlobeView(int id);
    // An overlay's actions, by its id.
    Q_INVOKABLE void toggleOverlay(int id);
    Q_INVOKABLE void renameOverlay(int id);
    Q_INVOKABLE void removeOverlay(int id);
    Q_INVOKABLE void setOverlayColour(int id, int choice);
    Q_INVOKABLE void copyCoordinates(double latitude, double longitude);

    static QList<QByteArray> rowRoles();

Q_SIGNALS:
    void mapChanged();
    void developerChanged();
    void showRepeatersChanged();
    void panelExpandedChanged();
    void layersChanged();
    void overlayPointsChanged();
    void markersChanged();

private:
    OwnedTask<void> load();
    OwnedTask<void> loadTileLayer(int id);
    OwnedTask<void> onPointSelected(double latitude, double longitude, QString name);
    OwnedTask<void> typedPoint();
    OwnedTask<void> clearAll();
    OwnedTask<void> deleteRemote(Layer layer);
    OwnedTask<void> askRemove(int id, bool fromMarker);
    OwnedTask<void> editLayerSettings(int id);
    OwnedTask<void> editDefaults();
    OwnedTask<void> rename(int id, bool overlay);
    OwnedTask<void> askRemoveOverlay(int id);
    OwnedTask<void> writeFile();
    OwnedTask<void> readFile();
    OwnedTask<void> readGeoJsonFile();
    Layer *layer(int id);
    Overlay *overlay(int id);
    void rebuild();
    void buildMarkers();

    QPointer<TileMap> _map;
    bool _developer = false;
    bool _showRepeaters = false;
    bool _panelExpanded = true;
    int64_t _defaultHeightA = defaultHeightA;
    int64_t _defaultHeightB = defaultHeightB;
    std::optional<QGeoCoordinate> _ownPosition;
    QList<Layer> _layers;
    QList<Overlay> _overlays;
    QList<OverlayPointLayer::Point> _overlayPoints;
    int _nextId = 1;
    KeyedRowListModel *_rows;
    QList<Contact> _contacts;
    QList<MapMarker> _markers;
    // Marker key -> repeater position and name.
    QHash<QString, std::pair<QGeoCoordinate, QString>> _markerPoints;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsQuery;
};
