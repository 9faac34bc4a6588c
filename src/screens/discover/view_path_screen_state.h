#pragma once

#include "navigation/screen_registry.h"
#include "screens/discover/path_view.h"
#include "ui/screen_state.h"
#include "widgets/keyed_row_list_model.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One path a packet took, as a list and on a map: the sender, each hop named
// after the stored repeaters its hash could stand for, and this device. The
// hops are read as the state is made; the view gives the state its map.
class ViewPathScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // The texts around the path, as the opener gave them.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString infoText READ infoText CONSTANT)
    Q_PROPERTY(int senderType READ senderType CONSTANT)
    Q_PROPERTY(QString senderName READ senderName CONSTANT)
    Q_PROPERTY(QString senderCaption READ senderCaption CONSTANT)
    Q_PROPERTY(QString repeaterCaption READ repeaterCaption CONSTANT)
    Q_PROPERTY(QString receiverCaption READ receiverCaption CONSTANT)

    // 0 the list, 1 the map.
    Q_PROPERTY(int view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool useDiscoverList READ useDiscoverList NOTIFY useDiscoverListChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY hopsChanged)
    Q_PROPERTY(QString pathPreview READ pathPreview NOTIFY hopsChanged)
    Q_PROPERTY(QString reversePathPreview READ reversePathPreview NOTIFY hopsChanged)
    // Roles: "firstByte", "title", "hopNumber", "countText", "manyRepeaters".
    Q_PROPERTY(QAbstractItemModel *hops READ hops CONSTANT)
    // This device's name, or "<This Device>".
    Q_PROPERTY(QString selfName READ selfName CONSTANT)
    // Markers {latitude, longitude, name, type}; the lines with their arrows
    // as the map's polyline layer reads them from QML ({points, colour,
    // width, borderColour, borderWidth, dashed, dash, gap, arrows}); the notices.
    Q_PROPERTY(QVariantList markers READ markers NOTIFY mapContentChanged)
    Q_PROPERTY(QVariantList polylines READ polylines NOTIFY mapContentChanged)
    Q_PROPERTY(QStringList notices READ notices NOTIFY mapContentChanged)
    Q_PROPERTY(bool hasMarkers READ hasMarkers NOTIFY mapContentChanged)
    // The tile layers, the chosen one ("Open Street Map" at first) and its attribution.
    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    struct Args {
        // `pathHashCount` hashes of `pathHashSize` bytes each, sender first.
        QByteArray path;
        int pathHashSize = 1;
        int pathHashCount = 0;
        // The node that sent the packet: its type, name and place, if known.
        int senderType = 1;
        QString senderName;
        std::optional<QGeoCoordinate> senderPosition;
        // The screen's title ("View Path" when empty), a note above the path
        // (none when empty) and the captions of the sender, of each repeater
        // and of this device.
        QString title;
        QString infoText;
        QString senderCaption;
        QString repeaterCaption;
        QString receiverCaption;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr double fitPadding = 16;
    static constexpr double fitMaxZoom = 19;
    static constexpr double currentPositionZoom = 18;

    // Follows the discover-list preference and reads the hops (init()).
    explicit ViewPathScreenState(Args args, QObject *parent = nullptr);
    ~ViewPathScreenState() override;

    // Reads the preference and the store, and builds the hops and the map content.
    Q_INVOKABLE void init();
    Q_INVOKABLE void toggleUseDiscoverList();
    Q_INVOKABLE void copyPath();
    Q_INVOKABLE void copyReversePath();
    Q_INVOKABLE void showKnownRepeaters(int index);
    // Moves the camera so that every node marker is in view, then one zoom step out.
    Q_INVOKABLE void fitMapToMarkers();
    // The current-position button's fix.
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);

    // What the screen was opened with.
    const Args &arguments() const { return _args; }
    QString title() const;
    QString infoText() const { return _args.infoText; }
    int senderType() const { return _args.senderType; }
    // "Unknown" when the opener knew no name.
    QString senderName() const;
    QString senderCaption() const { return _args.senderCaption; }
    QString repeaterCaption() const { return _args.repeaterCaption; }
    QString receiverCaption() const { return _args.receiverCaption; }
    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    int view() const { return _view; }
    void setView(int view);
    bool useDiscoverList() const { return _useDiscoverList; }
    QString subtitle() const { return PathView::subtitle(_items, _args.pathHashSize); }
    QString pathPreview() const { return PathView::formatPathListSubtitle(_items); }
    QString reversePathPreview() const { return PathView::formatPathListSubtitle(_items, true); }
    QAbstractItemModel *hops() { return &_hops; }
    QString selfName() const;
    QVariantList markers() const;
    QVariantList polylines() const;
    QList<MapPolyline> polylineList() const { return PathView::polylines(_content); }
    QStringList notices() const { return PathView::notices(_content, _args.pathHashSize); }
    bool hasMarkers() const { return !_content.markers.isEmpty(); }
    const QList<PathView::PathItem> &pathItems() const { return _items; }
    const PathView::MapContent &mapContent() const { return _content; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

Q_SIGNALS:
    void mapChanged();
    void viewChanged();
    void useDiscoverListChanged();
    void hopsChanged();
    void mapContentChanged();

private:
    OwnedTask<void> readHops(quint64 generation);
    OwnedTask<void> setUseDiscoverList(bool use);
    void setItems(QList<PathView::PathItem> items);
    void buildMarkers();
    void fitWhenSized();

    const Args _args;
    QPointer<TileMap> _map;
    int _view = 0;
    bool _useDiscoverList = false;
    bool _fittedOnce = false;
    bool _fitPending = false;
    QList<PathView::PathItem> _items;
    PathView::MapContent _content;
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
    KeyedRowListModel _hops;
    // The newest run of init() wins; an older one finishing later is dropped.
    quint64 _generation = 0;
};
