/*
 * Keeps one camera (centre and zoom) and turns mouse, wheel, touch and animation input into
 * changes of it. Moves, gestures and animation frames end in setCamera(), which normalises the
 * camera, raises the revision, announces it, requests the tiles now in view and schedules a
 * repaint. Changes to the layer go through rebuildLayer() instead, which resets the tile set and
 * requests again. The pressed, dragging and long-press flags, reset on each press, decide whether
 * a release counts as a tap. Mouse drag and pinch share _lastPoint, so a starting pinch cancels
 * the press.
 */
#include "tile_map.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

#include <cmath>

TileMap::TileMap(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // Opaque painting relies on paint() covering the whole item, which its background fill does
    // before any tile is drawn.
    setOpaquePainting(true);
    setClip(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptTouchEvents(true);
    connect(&_tiles, &RasterTileSet::tilesChanged, this, &TileMap::tilesChanged);
    connect(&_tiles, &RasterTileSet::redraw, this, [this] { update(); });
    _longPressTimer.setSingleShot(true);
    _longPressTimer.setInterval(longPressTime);
    connect(&_longPressTimer, &QTimer::timeout, this, [this]() {
        // The timer may run out after the press has ended or turned into a drag. The flag set
        // below keeps the later release from counting as a tap too.
        if (!_pressed || _dragging) return;
        _longPressFired = true;
        Q_EMIT longPressed(toCoordinate(_pressPoint.x(), _pressPoint.y()), _pressPoint);
    });
    _animation.setDuration(static_cast<int>(animationTime.count()));
    _animation.setEasingCurve(QEasingCurve::InCubic);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // Goes through setCamera() and not moveTo(), which would stop the animation at its first
        // frame.
        setCamera({_animationFrom.latitude + (_animationTo.latitude - _animationFrom.latitude) * t,
                   _animationFrom.longitude + (_animationTo.longitude - _animationFrom.longitude) * t,
                   _animationFrom.zoom + (_animationTo.zoom - _animationFrom.zoom) * t});
    });
}

TileMap::~TileMap() = default;

void TileMap::setMinZoom(double zoom) {
    if (zoom == _minZoom) return;
    _minZoom = zoom;
    Q_EMIT limitsChanged();
    // Applies the new limit to the present camera; when the zoom already fits, setCamera() returns
    // without a signal.
    setCamera(_camera);
}

void TileMap::setMaxZoom(double zoom) {
    if (zoom == _maxZoom) return;
    _maxZoom = zoom;
    Q_EMIT limitsChanged();
    setCamera(_camera);
}

void TileMap::setLayerName(const QString &name) {
    if (name == _layerName) return;
    _layerName = name;
    rebuildLayer();
}

void TileMap::setUrlTemplate(const QString &urlTemplate) {
    if (urlTemplate == _urlTemplate) return;
    _urlTemplate = urlTemplate;
    rebuildLayer();
}

void TileMap::setMaxNativeZoom(int zoom) {
    if (zoom == _maxNativeZoom) return;
    _maxNativeZoom = zoom;
    rebuildLayer();
}

void TileMap::setBackgroundColor(const QColor &colour) {
    if (colour == _backgroundColor) return;
    _backgroundColor = colour;
    Q_EMIT backgroundColorChanged();
    update();
}

void TileMap::rebuildLayer() {
    // The tile set drops its tiles on a new source, so the visible ones have to be requested again
    // right after.
    _tiles.setSource(_layerName, _urlTemplate, 0, _maxNativeZoom);
    Q_EMIT layerChanged();
    requestVisibleTiles();
    update();
}

void TileMap::setCamera(WebMercator::Camera camera) {
    // std::clamp requires _minZoom to be no greater than _maxZoom.
    camera.zoom = std::clamp(camera.zoom, _minZoom, _maxZoom);
    camera.latitude = WebMercator::clampLatitude(camera.latitude);
    // Keep longitudes in one turn so that repeated panning never loses precision.
    camera.longitude = std::remainder(camera.longitude, 360.0);
    // A camera that is equal after normalising, such as a zoom step at the limit, causes no
    // signal, request or repaint.
    if (camera == _camera) return;
    _camera = camera;
    ++_cameraRevision;
    Q_EMIT cameraChanged();
    requestVisibleTiles();
    update();
}

void TileMap::moveTo(double latitude, double longitude, double zoom) {
    _animation.stop();
    setCamera({latitude, longitude, zoom});
}

void TileMap::animateTo(double latitude, double longitude, double zoom) {
    _animation.stop();
    _animationFrom = _camera;
    _animationTo = {latitude, longitude, std::clamp(zoom, _minZoom, _maxZoom)};
    // Take the short way round the date line.
    if (_animationTo.longitude - _animationFrom.longitude > 180) _animationTo.longitude -= 360;
    // From 170 to -170 the difference is 340, so the target becomes 190 and the camera glides 20
    // degrees east; setCamera() wraps 190 back to -170.
    if (_animationFrom.longitude - _animationTo.longitude > 180) _animationTo.longitude += 360;
    _animation.start();
}

std::optional<WebMercator::Camera> TileMap::cameraFitting(const QList<QGeoCoordinate> &points, double padding,
                                                          double minZoom, double maxZoom) const {
    auto camera = WebMercator::fitBounds(points, size(), padding, minZoom, maxZoom);
    // The view's own limits win over the caller's: with a minimum of 2, a fit at zoom 1 comes back
    // as 2, and points near the edge may then fall outside the view.
    if (camera) camera->zoom = std::clamp(camera->zoom, _minZoom, _maxZoom);
    return camera;
}

bool TileMap::fitCoordinates(const QList<QGeoCoordinate> &points, double padding, double minZoom, double maxZoom,
                             bool animated) {
    const auto camera = cameraFitting(points, padding, minZoom, maxZoom);
    if (!camera) return false;
    if (animated)
        animateTo(camera->latitude, camera->longitude, camera->zoom);
    else
        moveTo(camera->latitude, camera->longitude, camera->zoom);
    return true;
}

QPointF TileMap::toView(double latitude, double longitude) const {
    return WebMercator::toView(_camera, size(), latitude, longitude);
}

QGeoCoordinate TileMap::toCoordinate(double x, double y) const {
    return WebMercator::fromView(_camera, size(), QPointF(x, y));
}

void TileMap::zoomAround(double steps, double x, double y) {
    _animation.stop();
    const QGeoCoordinate anchor = toCoordinate(x, y);
    const double zoom = std::clamp(_camera.zoom + steps, _minZoom, _maxZoom);
    // Keep the anchor under the same view pixel.
    const QPointF anchorWorld = WebMercator::project(anchor.latitude(), anchor.longitude(), zoom);
    // In an 800 by 600 view with the anchor at pixel (600, 300), the centre is the anchor's world
    // point minus (200, 0): 200 pixels to its west at the new zoom.
    const QPointF centreWorld = anchorWorld - QPointF(x, y) + QPointF(width() / 2, height() / 2);
    const QGeoCoordinate centre = WebMercator::unproject(centreWorld, zoom);
    setCamera({centre.latitude(), centre.longitude(), zoom});
}

void TileMap::panBy(const QPointF &delta) {
    // The centre moves against the drag: pulling the map 10 pixels right puts the centre 10 pixels
    // further west.
    const QPointF centre = WebMercator::project(_camera.latitude, _camera.longitude, _camera.zoom) - delta;
    const QGeoCoordinate position = WebMercator::unproject(centre, _camera.zoom);
    setCamera({position.latitude(), position.longitude(), _camera.zoom});
}

void TileMap::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A new size moves every view pixel although the camera stays equal, and setCamera() would
    // return early. The revision and signal are therefore raised here, so that items placed
    // through toView() follow.
    if (newGeometry.size() == oldGeometry.size()) return;
    ++_cameraRevision;
    Q_EMIT cameraChanged();
    requestVisibleTiles();
}

void TileMap::requestVisibleTiles() { _tiles.request(_camera, size()); }

void TileMap::paint(QPainter *painter) {
    painter->fillRect(QRectF(0, 0, width(), height()), _backgroundColor);
    _tiles.paint(painter, _camera, size());
}

void TileMap::mousePressEvent(QMouseEvent *event) {
    _animation.stop();
    _pressed = true;
    _dragging = false;
    _longPressFired = false;
    _pressPoint = event->position();
    _lastPoint = event->position();
    if (event->button() == Qt::LeftButton) _longPressTimer.start();
    event->accept();
}

void TileMap::mouseMoveEvent(QMouseEvent *event) {
    if (!_pressed) return;
    const QPointF point = event->position();
    // Small movements still count as a press. _lastPoint stays at the press point until the
    // threshold is passed, so the first pan covers the whole distance and the map does not lag
    // behind the pointer.
    if (!_dragging && QLineF(point, _pressPoint).length() < QGuiApplication::styleHints()->startDragDistance()) return;
    _dragging = true;
    _longPressTimer.stop();
    panBy(point - _lastPoint);
    _lastPoint = point;
    event->accept();
}

void TileMap::mouseReleaseEvent(QMouseEvent *event) {
    _longPressTimer.stop();
    // Read before the flags are reset below. A press that became a drag, a long press, a
    // double-click or a pinch is no tap.
    const bool wasTap = _pressed && !_dragging && !_longPressFired;
    _pressed = false;
    _dragging = false;
    event->accept();
    if (!wasTap) return;
    const QPointF point = event->position();
    const QGeoCoordinate position = toCoordinate(point.x(), point.y());
    if (event->button() == Qt::RightButton)
        Q_EMIT secondaryTapped(position, point);
    else if (event->button() == Qt::LeftButton)
        Q_EMIT tapped(position, point);
}

void TileMap::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    _longPressTimer.stop();
    // The release that follows a double-click then reports no further tap.
    _pressed = false;
    const QGeoCoordinate anchor = toCoordinate(event->position().x(), event->position().y());
    const double zoom = std::clamp(_camera.zoom + 1, _minZoom, _maxZoom);
    // The tapped place ends up where it was tapped.
    const QPointF anchorWorld = WebMercator::project(anchor.latitude(), anchor.longitude(), zoom);
    const QGeoCoordinate centre =
        WebMercator::unproject(anchorWorld - event->position() + QPointF(width() / 2, height() / 2), zoom);
    animateTo(centre.latitude(), centre.longitude(), zoom);
    event->accept();
}

void TileMap::wheelEvent(QWheelEvent *event) {
    // A usual wheel notch reports 120, which gives half a zoom level; finer devices give
    // proportionally less, 30 being an eighth. A purely horizontal scroll gives 0 and leaves the
    // camera alone.
    const double steps = event->angleDelta().y() / 120.0 * 0.5;
    if (steps != 0) zoomAround(steps, event->position().x(), event->position().y());
    event->accept();
}

void TileMap::touchEvent(QTouchEvent *event) {
    // Only two points make a pinch. A start distance of 0 means that none is running, so the next
    // two-point event starts afresh; other touches are left unaccepted.
    if (event->points().size() != 2) {
        _pinchStartDistance = 0;
        event->ignore();
        return;
    }
    const QPointF a = event->points()[0].position();
    const QPointF b = event->points()[1].position();
    const double distance = QLineF(a, b).length();
    const QPointF middle = (a + b) / 2;
    if (_pinchStartDistance <= 0 || event->type() == QEvent::TouchBegin) {
        // At least 1, so that the ratio below never divides by zero.
        _pinchStartDistance = std::max(1.0, distance);
        _pinchStartZoom = _camera.zoom;
        _lastPoint = middle;
        _longPressTimer.stop();
        _pressed = false;
    } else {
        // Pan first, so that the place between the fingers follows them, then zoom around that
        // same middle.
        panBy(middle - _lastPoint);
        _lastPoint = middle;
        // Measured from the start of the pinch, so errors do not add up: fingers going from 100 to
        // 200 pixels apart give one level above the starting zoom, and back at 100 the starting
        // zoom again.
        const double targetZoom = _pinchStartZoom + std::log2(std::max(1.0, distance) / _pinchStartDistance);
        zoomAround(targetZoom - _camera.zoom, middle.x(), middle.y());
    }
    if (event->type() == QEvent::TouchEnd) _pinchStartDistance = 0;
    event->accept();
}

void TileMap::mouseUngrabEvent() {
    // The mouse grab is lost, so no release may follow: the press is dropped without a tap.
    _longPressTimer.stop();
    _pressed = false;
    _dragging = false;
}
