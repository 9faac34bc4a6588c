/*
 * Keeps a list of points over a map, paints each as a cached disc image and lets the keyboard step
 * through the ones in view. A new list is projected once into _world, which runs parallel to
 * _points; painting, hit tests and keyboard steps then turn those positions into view pixels with
 * a Projection built from the camera of the moment. A camera change therefore needs only a
 * repaint. Lists set directly and lists read from a source object both go through setPointList,
 * which also resets _current, an index into that list.
 */
#include "overlay_point_layer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>

OverlayPointLayer::OverlayPointLayer(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void OverlayPointLayer::setMap(TileMap *map) {
    if (map == _map) return;
    // Without this, camera changes of the old map would go on repainting the layer.
    if (_map) _map->disconnect(this);
    _map = map;
    if (_map) connect(_map, &TileMap::cameraChanged, this, [this]() { update(); });
    Q_EMIT mapChanged();
    update();
}

void OverlayPointLayer::setPoints(const QVariant &points) { setPointList(points.value<QList<Point>>()); }

void OverlayPointLayer::setPointSource(QObject *source) {
    if (source == _pointSource) return;
    if (_pointSource) _pointSource->disconnect(this);
    _pointSource = source;
    // The source is a plain QObject, so its signal is looked up by name. A source without it is
    // still read once below, but not followed.
    if (_pointSource && _pointSource->metaObject()->indexOfSignal("overlayPointsChanged()") >= 0)
        connect(_pointSource, SIGNAL(overlayPointsChanged()), this, SLOT(readPointSource()));
    Q_EMIT pointSourceChanged();
    readPointSource();
}

void OverlayPointLayer::readPointSource() {
    // A null source leaves the present points alone, while a source without the property yields an
    // empty list and so clears them.
    if (_pointSource) setPointList(_pointSource->property("overlayPoints").value<QList<Point>>());
}

void OverlayPointLayer::setPointList(const QList<Point> &points) {
    // An equal list stops here, so the keyboard keeps its disc and no signal goes out.
    if (points == _points) return;
    _points = points;
    // Must be rebuilt before setCurrent below, because nextShown walks _world.
    _world.clear();
    _world.reserve(_points.size());
    for (const Point &point : std::as_const(_points))
        _world.append(WebMercator::project(point.latitude, point.longitude, 0));
    // The keyboard starts again from the first disc of the new list.
    setCurrent(hasActiveFocus() ? nextShown(-1, true) : -1);
    Q_EMIT pointsChanged();
    update();
}

// The centre may lie up to one radius outside the view: with a 12 pixel disc, x = -6 still counts
// and x = -7 does not. Needs a map, which nextShown checks first.
bool OverlayPointLayer::isShown(qsizetype index, const Projection &toView) const {
    const double radius = diameter / 2;
    const QPointF at = toView(_world[index]);
    return at.x() >= -radius && at.y() >= -radius && at.x() <= _map->width() + radius &&
           at.y() <= _map->height() + radius;
}

int OverlayPointLayer::nextShown(int from, bool forward) const {
    if (!_map) return -1;
    const Projection toView = projection();
    const qsizetype count = _world.size();
    if (forward) {
        for (qsizetype i = std::max(from + 1, 0); i < count; ++i)
            if (isShown(i, toView)) return int(i);
    } else {
        // Going back from -1 starts at the end: with 5 points, -1 starts at index 4, 3 starts at
        // 2, and 0 leaves nothing to visit.
        for (qsizetype i = (from < 0 || from > count ? count : from) - 1; i >= 0; --i)
            if (isShown(i, toView)) return int(i);
    }
    return -1;
}

void OverlayPointLayer::setCurrent(int index) {
    if (index == _current) return;
    _current = index;
    Q_EMIT currentIndexChanged();
    update();
}

void OverlayPointLayer::keyPressEvent(QKeyEvent *event) {
    // Shift is left out of this test because Shift+Tab means a step back, which may arrive as
    // Backtab or as Tab with Shift.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backtab =
        event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (plain && (backtab || event->key() == Qt::Key_Tab)) {
        const int next = nextShown(_current, !backtab);
        // Past the last disc the event goes on, and the focus with it.
        if (next < 0) {
            // _current stays as it is; focusOutEvent resets it if the focus does move on.
            event->ignore();
            return;
        }
        setCurrent(next);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        if (_current >= 0) {
            event->accept();
            Q_EMIT activated(_current);
            return;
        }
        break;
    default: break;
    }
    event->ignore();
}

// Backtab enters at the last disc in view and Tab at the first. For other reasons the current disc
// is kept while its index is still valid.
void OverlayPointLayer::focusInEvent(QFocusEvent *event) {
    QQuickPaintedItem::focusInEvent(event);
    // Back from the disc's menu or from another window, the keyboard stays on it.
    if (event->reason() == Qt::BacktabFocusReason)
        setCurrent(nextShown(-1, false));
    else if (event->reason() == Qt::TabFocusReason || _current < 0 || _current >= _world.size())
        setCurrent(nextShown(-1, true));
    // The ring depends on focus as well as on the index, and setCurrent does not repaint when the
    // index is unchanged.
    update();
}

void OverlayPointLayer::focusOutEvent(QFocusEvent *event) {
    QQuickPaintedItem::focusOutEvent(event);
    // A menu opened over the disc, or another window, takes the focus for a while.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) setCurrent(-1);
    update();
}

// The centre is in pixels at the camera's zoom and _world at zoom 0, hence the factor 2^zoom: at
// zoom 3 a world x of 100 becomes 800 before the centre is subtracted. Callers check _map first.
OverlayPointLayer::Projection OverlayPointLayer::projection() const {
    const WebMercator::Camera camera = _map->camera();
    const QPointF centre = WebMercator::project(camera.latitude, camera.longitude, camera.zoom);
    return {std::exp2(camera.zoom), centre, QPointF(_map->width() / 2, _map->height() / 2)};
}

int OverlayPointLayer::pointAt(double x, double y) const {
    if (!_map) return -1;
    const Projection toView = projection();
    const double radius = diameter / 2;
    // Later points are painted over earlier ones, so the first hit from the end is the topmost.
    for (qsizetype i = _world.size() - 1; i >= 0; --i) {
        const QPointF offset = toView(_world[i]) - QPointF(x, y);
        // Squared distances avoid a root: an offset of (3, 4) gives 25, within 36, and (5, 5)
        // gives 50, a miss.
        if (offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius) return int(i);
    }
    return -1;
}

QPointF OverlayPointLayer::placeOf(int index) const {
    if (!_map || index < 0 || index >= _world.size()) return {};
    return projection()(_world[index]);
}

// Holds one image per colour; a changed pixel ratio replaces it. The reference points into the
// hash, so use it before the next call, which may insert.
const QImage &OverlayPointLayer::disc(QRgb colour, qreal pixelRatio) {
    auto found = _discs.find(colour);
    if (found != _discs.end() && found->devicePixelRatio() == pixelRatio) return *found;
    // Rounded up so that a fractional ratio cuts nothing off: 12 at 1.1 is 13.2, so 14 pixels.
    const int side = int(std::ceil(diameter * pixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    painter.setBrush(QColor::fromRgba(colour));
    // Covers the white disc except for its rim: 12 - 2 * 2 leaves a coloured disc 8 wide.
    painter.drawEllipse(QRectF(rimWidth, rimWidth, diameter - 2 * rimWidth, diameter - 2 * rimWidth));
    painter.end();
    return *_discs.insert(colour, image);
}

void OverlayPointLayer::paint(QPainter *painter) {
    // Reset before the early return, so drawnCount() gives 0 when there is nothing to paint.
    _drawn = 0;
    if (!_map || _points.isEmpty()) return;
    const qreal pixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const Projection toView = projection();
    // The map's view pixels in this item's own.
    const QPointF shift = mapFromItem(_map, QPointF(0, 0));
    const double radius = diameter / 2;
    // Tested against disc centres, so the bounds grow by a radius to keep discs that are partly
    // visible at the edge.
    const QRectF shown = boundingRect().adjusted(-radius, -radius, radius, radius);
    for (qsizetype i = 0; i < _points.size(); ++i) {
        const QPointF at = toView(_world[i]) + shift;
        if (!shown.contains(at)) continue;
        painter->drawImage(at - QPointF(radius, radius), disc(_points[i].colour, pixelRatio));
        ++_drawn;
    }
    // Drawn after the loop to lie above all discs. The radius is 6 + 2 = 8 and the pen 2 wide, so
    // the ring covers 7 to 9 and leaves a gap of 1 around the disc.
    if (hasActiveFocus() && _current >= 0 && _current < _world.size()) {
        const double ringRadius = radius + focusRingWidth;
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor::fromRgba(focusRingColour), focusRingWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(toView(_world[_current]) + shift, ringRadius, ringRadius);
    }
}
