/*
 * Paints lines and their direction arrows in pixels over a TileMap. Lines enter through
 * setPolylines(), which takes a typed list as it is or converts QML objects one by one with
 * fromVariant(), and both ways end in setPolylineList(), which ignores an equal list and otherwise
 * schedules a repaint. paint() projects the points anew through place(), so a camera change needs
 * only update() and there is no cached geometry to refresh.
 */
#include "map_polyline_layer.h"

#include "map/polyline_geometry.h"

#include <QJSValue>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Values from QML can arrive wrapped in a QJSValue, which would defeat the type checks and map or
// list conversions that follow, so they are unwrapped first.
QVariant plain(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

std::optional<QGeoCoordinate> coordinateOf(const QVariant &value) {
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<QGeoCoordinate>()) return v.value<QGeoCoordinate>();
    const QVariantMap map = v.toMap();
    // Both keys are required, because a missing one would read as 0, which is a real latitude or
    // longitude.
    if (!map.contains(QStringLiteral("latitude")) || !map.contains(QStringLiteral("longitude"))) return std::nullopt;
    return QGeoCoordinate(map.value(QStringLiteral("latitude")).toDouble(),
                          map.value(QStringLiteral("longitude")).toDouble());
}

// A missing value and a string that names no colour both give the fallback.
QColor colourOf(const QVariant &value, const QColor &fallback) {
    if (!value.isValid()) return fallback;
    if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>();
    const QColor colour(value.toString());
    return colour.isValid() ? colour : fallback;
}

// The navigation icon (an arrowhead pointing up) in its 24-unit box.
QPainterPath arrowPath() {
    QPainterPath path;
    path.moveTo(12, 2);
    path.lineTo(4.5, 20.29);
    path.lineTo(5.21, 21);
    path.lineTo(12, 18);
    path.lineTo(18.79, 21);
    path.lineTo(19.5, 20.29);
    path.closeSubpath();
    return path;
}

void drawArrow(QPainter *painter, const QPointF &at, double bearing, double size, const QColor &colour) {
    static const QPainterPath path = arrowPath();
    painter->save();
    // The transforms reach the path in reverse order: its box centre (12, 12) moves to the origin,
    // then it is scaled, turned and moved to the point. At size 32 the tip (12, 2) lands about
    // 13.3 pixels above the point for bearing 0, and as far to its right for bearing 90.
    painter->translate(at);
    painter->rotate(bearing);
    painter->scale(size / 24, size / 24);
    painter->translate(-12, -12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPath(path);
    painter->restore();
}
} // namespace

MapPolylineLayer::MapPolylineLayer(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void MapPolylineLayer::setMap(TileMap *map) {
    if (map == _map) return;
    // Without this the former map would go on triggering repaints. The QPointer is null if that
    // map has been destroyed already.
    if (_map) _map->disconnect(this);
    _map = map;
    if (_map) connect(_map, &TileMap::cameraChanged, this, [this]() { update(); });
    Q_EMIT mapChanged();
    update();
}

std::optional<MapPolyline> MapPolylineLayer::fromVariant(const QVariant &value) {
    const QVariantMap map = plain(value).toMap();
    const QVariant points = plain(map.value(QStringLiteral("points")));
    if (!points.canConvert<QVariantList>()) return std::nullopt;
    MapPolyline line;
    for (const QVariant &point : points.toList()) {
        const auto coordinate = coordinateOf(point);
        // One unreadable point rejects the whole line; skipping it would join its neighbours by a
        // segment that was not asked for.
        if (!coordinate) return std::nullopt;
        line.points.append(*coordinate);
    }
    // The fallback stands in only for a missing key, so an explicit 0 is kept, for example to draw
    // no border.
    const auto number = [&](const char *key, double fallback) {
        const QVariant v = map.value(QLatin1String(key));
        return v.isValid() ? v.toDouble() : fallback;
    };
    line.colour = colourOf(map.value(QStringLiteral("colour")), line.colour);
    line.width = number("width", line.width);
    line.borderColour = colourOf(map.value(QStringLiteral("borderColour")), line.borderColour);
    line.borderWidth = number("borderWidth", line.borderWidth);
    line.dashed = map.value(QStringLiteral("dashed"), line.dashed).toBool();
    line.dash = number("dash", line.dash);
    line.gap = number("gap", line.gap);
    line.arrows = map.value(QStringLiteral("arrows"), line.arrows).toBool();
    line.arrowColour = colourOf(map.value(QStringLiteral("arrowColour")), line.arrowColour);
    return line;
}

QVariantMap MapPolylineLayer::toVariant(const MapPolyline &line) {
    QVariantList points;
    points.reserve(line.points.size());
    for (const QGeoCoordinate &point : line.points)
        points.append(QVariant::fromValue(point));
    return QVariantMap{{QStringLiteral("points"), points},
                       {QStringLiteral("colour"), line.colour},
                       {QStringLiteral("width"), line.width},
                       {QStringLiteral("borderColour"), line.borderColour},
                       {QStringLiteral("borderWidth"), line.borderWidth},
                       {QStringLiteral("dashed"), line.dashed},
                       {QStringLiteral("dash"), line.dash},
                       {QStringLiteral("gap"), line.gap},
                       {QStringLiteral("arrows"), line.arrows},
                       {QStringLiteral("arrowColour"), line.arrowColour}};
}

void MapPolylineLayer::setPolylines(const QVariant &polylines) {
    // polylines() returns this same type, so a value read from the property can be assigned back
    // without conversion.
    if (polylines.metaType() == QMetaType::fromType<QList<MapPolyline>>()) {
        setPolylineList(polylines.value<QList<MapPolyline>>());
        return;
    }
    QList<MapPolyline> lines;
    // Entries that fromVariant() cannot read are dropped, so count can be lower than the number of
    // entries passed in.
    for (const QVariant &entry : plain(polylines).toList())
        if (const auto line = fromVariant(entry)) lines.append(*line);
    setPolylineList(lines);
}

void MapPolylineLayer::setPolylineList(const QList<MapPolyline> &lines) {
    if (lines == _lines) return;
    _lines = lines;
    Q_EMIT polylinesChanged();
    update();
}

// Needs a map, which paint() checks beforehand. toView() answers in the map's own coordinates, so
// the result is mapped into this item in case the two do not coincide.
QPointF MapPolylineLayer::place(const QGeoCoordinate &position) const {
    const QPointF onMap = _map->toView(position.latitude(), position.longitude());
    return mapFromItem(_map, onMap);
}

void MapPolylineLayer::paint(QPainter *painter) {
    if (!_map) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const MapPolyline &line : std::as_const(_lines)) {
        if (line.points.size() < 2) continue;
        QPainterPath path;
        path.moveTo(place(line.points.first()));
        for (qsizetype i = 1; i < line.points.size(); ++i)
            path.lineTo(place(line.points[i]));
        // Uses the length on screen, so the dashes are fitted again at each zoom level. A scale of
        // 0 leaves the pen solid.
        const double scale = line.dashed ? PolylineGeometry::dashScale(path.length(), line.dash, line.gap) : 0;
        // The border is the same stroke, wider and underneath; both share the
        // dash pattern in pixels (Qt counts it in pen widths).
        const auto stroke = [&](const QColor &colour, double width) {
            // The dash pattern divides by the width, and Qt would draw a pen of width 0 as a
            // one-pixel line.
            if (width <= 0) return;
            QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            // With dash and gap 8 and scale 1, the line of width 5 gets 1.6 and the border of
            // width 9 about 0.89; both come to 8 pixels, so the dashes lie on each other.
            if (scale > 0) pen.setDashPattern({line.dash * scale / width, line.gap * scale / width});
            painter->strokePath(path, pen);
        };
        // The default line of 5 with a border of 2 is stroked 9 wide here, leaving 2 visible on
        // each side of the line drawn over it.
        stroke(line.borderColour, line.width + 2 * line.borderWidth);
        stroke(line.colour, line.width);
    }
    for (const MapPolyline &line : std::as_const(_lines)) {
        if (!line.arrows) continue;
        for (const auto &arrow : PolylineGeometry::arrows(line.points)) {
            const QPointF at = place(arrow.position);
            // The larger arrow goes first and the smaller one covers its middle, which leaves a
            // rim in the border colour.
            drawArrow(painter, at, arrow.bearing, arrowOuterSize, line.borderColour);
            drawArrow(painter, at, arrow.bearing, arrowInnerSize, line.arrowColour);
        }
    }
}
