#pragma once

#include "map/web_mercator.h"
#include "widgets/map/raster_tile_set.h"

#include <QColor>
#include <QGeoCoordinate>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The tile map: a camera (centre and fractional zoom within the view's
// limits) over one raster tile layer, moved by drag, wheel, pinch and
// double-click, without rotation. Layers such as markers are its child
// items, placed through toView(). Tiles come through the shared tile fetcher
// and its disk cache and are decoded on the thread pool, never on the GUI
// thread; above the layer's greatest native zoom the parent tile is drawn
// scaled and nothing more is requested.
class TileMap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double latitude READ latitude NOTIFY cameraChanged)
    Q_PROPERTY(double longitude READ longitude NOTIFY cameraChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY cameraChanged)
    // Changes with every camera move: bind to it to follow the camera.
    Q_PROPERTY(int cameraRevision READ cameraRevision NOTIFY cameraChanged)
    Q_PROPERTY(double minZoom READ minZoom WRITE setMinZoom NOTIFY limitsChanged)
    Q_PROPERTY(double maxZoom READ maxZoom WRITE setMaxZoom NOTIFY limitsChanged)
    // The layer: its name (in log lines), address template and greatest native zoom.
    Q_PROPERTY(QString layerName READ layerName WRITE setLayerName NOTIFY layerChanged)
    Q_PROPERTY(QString urlTemplate READ urlTemplate WRITE setUrlTemplate NOTIFY layerChanged)
    Q_PROPERTY(int maxNativeZoom READ maxNativeZoom WRITE setMaxNativeZoom NOTIFY layerChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    // Tiles currently being fetched (tests).
    Q_PROPERTY(int pendingTiles READ pendingTiles NOTIFY tilesChanged)
    Q_PROPERTY(int loadedTiles READ loadedTiles NOTIFY tilesChanged)
public:
    static constexpr std::chrono::milliseconds longPressTime{500};
    static constexpr std::chrono::milliseconds animationTime{200};

    explicit TileMap(QQuickItem *parent = nullptr);
    ~TileMap() override;

    double latitude() const { return _camera.latitude; }
    double longitude() const { return _camera.longitude; }
    double zoom() const { return _camera.zoom; }
    int cameraRevision() const { return _cameraRevision; }
    WebMercator::Camera camera() const { return _camera; }
    double minZoom() const { return _minZoom; }
    void setMinZoom(double zoom);
    double maxZoom() const { return _maxZoom; }
    void setMaxZoom(double zoom);
    QString layerName() const { return _layerName; }
    void setLayerName(const QString &name);
    QString urlTemplate() const { return _urlTemplate; }
    void setUrlTemplate(const QString &urlTemplate);
    int maxNativeZoom() const { return _maxNativeZoom; }
    void setMaxNativeZoom(int zoom);
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &colour);
    // Tiles asked for or being decoded.
    int pendingTiles() const { return _tiles.pendingTiles(); }
    int loadedTiles() const { return _tiles.loadedTiles(); }

    // Moves the camera at once; the zoom is kept within the limits.
    Q_INVOKABLE void moveTo(double latitude, double longitude, double zoom);
    // Glides the camera there (200 ms, ease-in-cubic).
    Q_INVOKABLE void animateTo(double latitude, double longitude, double zoom);
    // Fits the camera to the points with `padding` pixels free on every side,
    // the zoom within [minZoom, maxZoom] and the view's limits. Nothing
    // happens without a point. Returns whether the camera was placed.
    bool fitCoordinates(const QList<QGeoCoordinate> &points, double padding, double minZoom, double maxZoom,
                        bool animated = false);
    // The camera that would fit the points (no move), clamped to the view's limits.
    std::optional<WebMercator::Camera> cameraFitting(const QList<QGeoCoordinate> &points, double padding,
                                                     double minZoom, double maxZoom) const;
    // View pixel of a position, and position of a view pixel.
    Q_INVOKABLE QPointF toView(double latitude, double longitude) const;
    Q_INVOKABLE QGeoCoordinate toCoordinate(double x, double y) const;
    // Zooms by `steps` keeping the view pixel (x, y) over the same place.
    Q_INVOKABLE void zoomAround(double steps, double x, double y);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void cameraChanged();
    void limitsChanged();
    void layerChanged();
    void backgroundColorChanged();
    void tilesChanged();
    // A tap, a long press and a secondary (right-button) tap, with the
    // position and the view pixel.
    void tapped(const QGeoCoordinate &position, const QPointF &point);
    void longPressed(const QGeoCoordinate &position, const QPointF &point);
    void secondaryTapped(const QGeoCoordinate &position, const QPointF &point);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void setCamera(WebMercator::Camera camera);
    void rebuildLayer();
    void requestVisibleTiles();
    void panBy(const QPointF &delta);

    WebMercator::Camera _camera{-41.383724, 172.350966, 5};
    int _cameraRevision = 0;
    double _minZoom = 2;
    double _maxZoom = 22;
    QString _layerName;
    QString _urlTemplate;
    int _maxNativeZoom = 19;
    QColor _backgroundColor = QColor(0xE0, 0xE0, 0xE0);
    RasterTileSet _tiles;

    // Gestures.
    bool _pressed = false;
    bool _dragging = false;
    QPointF _pressPoint;
    QPointF _lastPoint;
    QTimer _longPressTimer;
    bool _longPressFired = false;
    double _pinchStartDistance = 0;
    double _pinchStartZoom = 0;
    QVariantAnimation _animation;
    WebMercator::Camera _animationFrom;
    WebMercator::Camera _animationTo;
};
