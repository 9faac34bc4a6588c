#pragma once

#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "navigation/screen_registry.h"
#include "screens/tools/los_map_tool_screen.h"
#include "ui/screen_state.h"
#include "widgets/map/map_marker.h"
#include "widgets/map/map_polyline.h"
#include "widgets/map/map_tile_layer_choice.h"
#include "widgets/map/tile_map.h"

#include <QGeoCoordinate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The values of a line-of-sight image: the frequency and, per point, its name
// and antenna height in whole metres above ground.
struct LosImageSettings {
    double frequencyMhz = 915.0;
    QString nameA = QStringLiteral("Point A");
    int64_t heightA = 5;
    QString nameB = QStringLiteral("Point B");
    int64_t heightB = 5;
    bool operator==(const LosImageSettings &) const = default;
};

// The line of sight between two points A and B on a map: a dashed line joins
// them and the web service draws the terrain between them as an image over
// the map. Repeaters and points another tool hands over can serve as A or B.
// Nothing of it is kept when it closes.
class LosMapToolScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(bool showContacts READ showContacts NOTIFY markersChanged)
    // A QList<MapMarker>: the repeaters while shown, and the handed-over points.
    Q_PROPERTY(QVariant markers READ markers NOTIFY markersChanged)
    // The A-B line once both are set, as the polyline layer reads it from QML.
    Q_PROPERTY(QVariantList polylines READ polylines NOTIFY pointsChanged)
    // The badges: {letter, latitude, longitude} for A and B when set.
    Q_PROPERTY(QVariantList badges READ badges NOTIFY pointsChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // The last image, a QImage in a QVariant (for DecodedImageView).
    Q_PROPERTY(QVariant image READ imageVariant NOTIFY imageChanged)
    Q_PROPERTY(bool imageBusy READ imageBusy NOTIFY imageBusyChanged)

    // The base tile layer shown.
    Q_PROPERTY(MapTileLayerChoice *tileLayerChoice READ tileLayerChoice CONSTANT)
public:
    using Screen = LosMapToolScreen;
    using Args = LosMapToolScreen::Args;
    using Result = LosMapToolScreen::Result;
    static const ScreenRegistration &registration;

    // The image's body is refused beyond this.
    static constexpr qint64 maxImageBytes = 10 * 1024 * 1024;
    static constexpr double ownPositionZoom = 12;
    static constexpr double defaultZoom = 5;
    static constexpr double currentPositionZoom = 18;

    explicit LosMapToolScreenState(Args args, QObject *parent = nullptr);
    ~LosMapToolScreenState() override;

    // The image's address on the service's host (scheme, host and port of
    // `baseUrl`): the fourteen parameters in their order, fully encoded; the
    // window's width and a third of its height, truncated.
    static QString imageUrl(const QString &baseUrl, const LosImageSettings &settings, const QGeoCoordinate &a,
                            const QGeoCoordinate &b, const QSizeF &window);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    bool showContacts() const { return _showContacts; }
    QVariant markers() const { return QVariant::fromValue(_markers); }
    QList<MapPolyline> polylineList() const;
    QVariantList polylines() const;
    QVariantList badges() const;
    bool hasImage() const { return !_image.isNull(); }
    QImage image() const { return _image; }
    QVariant imageVariant() const { return QVariant::fromValue(_image); }
    bool imageBusy() const { return _imageBusy; }
    const LosImageSettings &settings() const { return _settings; }
    const std::optional<QGeoCoordinate> &pointA() const { return _pointA; }
    const std::optional<QGeoCoordinate> &pointB() const { return _pointB; }
    const QString &lastImageUrl() const { return _imageUrl; }
    MapTileLayerChoice *tileLayerChoice() const { return _tileLayerChoice; }

    // Reads the radio's frequency and position and follows the contacts.
    Q_INVOKABLE void start();
    // The window whose size the image request gives.
    Q_INVOKABLE void setWindowSize(double width, double height);
    // A long press, a repeater's or a handed-over point's tap.
    Q_INVOKABLE void selectPoint(double latitude, double longitude);
    Q_INVOKABLE void addPointByLatLon();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void toggleContacts();
    Q_INVOKABLE void moveToPosition(double latitude, double longitude);
    Q_INVOKABLE void tapMarker(const QString &key);
    // The badge menu of A ("A") or B.
    Q_INVOKABLE void copyPoint(const QString &letter);
    Q_INVOKABLE void setPointHeight(const QString &letter);
    Q_INVOKABLE void removePoint(const QString &letter);
    // The image panel.
    Q_INVOKABLE void saveImage();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void mapChanged();
    void markersChanged();
    void pointsChanged();
    void imageChanged();
    void imageBusyChanged();

private:
    OwnedTask<void> onPointSelected(QGeoCoordinate position);
    OwnedTask<void> updateImage();
    OwnedTask<void> typedPoint();
    OwnedTask<void> askClear();
    OwnedTask<void> askHeight(QString letter);
    OwnedTask<void> askRemove(QString letter);
    OwnedTask<void> editSettings();
    void requestImage();
    void buildMarkers();

    Args _args;
    QPointer<TileMap> _map;
    std::optional<QGeoCoordinate> _ownPosition;
    LosImageSettings _settings;
    std::optional<QGeoCoordinate> _pointA;
    std::optional<QGeoCoordinate> _pointB;
    bool _showContacts = false;
    QList<Contact> _contacts;
    QList<MapMarker> _markers;
    QHash<QString, QGeoCoordinate> _markerPoints;
    bool _imageBusy = false;
    QString _imageUrl;
    QImage _image;
    QSizeF _window{900, 600};
    MapTileLayerChoice *_tileLayerChoice = new MapTileLayerChoice(this);
    std::unique_ptr<WatchedQuery<QList<Contact>>> _contactsQuery;
};
