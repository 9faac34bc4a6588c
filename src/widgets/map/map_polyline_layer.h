#pragma once

#include "widgets/map/map_polyline.h"
#include "widgets/map/tile_map.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The lines of a map, drawn over the tiles and under the markers: a child of
// the tile map (anchors.fill: parent) that follows its camera. Lines come as
// a QList<MapPolyline> from C++, or from QML as a list of objects with the
// same member names ({points: [QtPositioning.coordinate(...), ...],
// colour: "red", dashed: true, arrows: true}); members left out keep the
// defaults of MapPolyline. All lines are drawn first, then all arrows. The
// layer takes no input: gestures go to the map.
class MapPolylineLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    Q_PROPERTY(QVariant polylines READ polylines WRITE setPolylines NOTIFY polylinesChanged)
    Q_PROPERTY(int count READ count NOTIFY polylinesChanged)
public:
    // The arrow's outline and fill, in logical pixels.
    static constexpr double arrowOuterSize = 32;
    static constexpr double arrowInnerSize = 28;

    explicit MapPolylineLayer(QQuickItem *parent = nullptr);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    QVariant polylines() const { return QVariant::fromValue(_lines); }
    void setPolylines(const QVariant &polylines);
    void setPolylineList(const QList<MapPolyline> &lines);
    const QList<MapPolyline> &polylineList() const { return _lines; }
    int count() const { return static_cast<int>(_lines.size()); }

    // Reads one line from a QML object (a QVariantMap); nullopt when it has
    // no list of points.
    static std::optional<MapPolyline> fromVariant(const QVariant &value);
    // The line as a QML object, as fromVariant reads it.
    static QVariantMap toVariant(const MapPolyline &line);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void mapChanged();
    void polylinesChanged();

private:
    QPointF place(const QGeoCoordinate &position) const;

    QPointer<TileMap> _map;
    QList<MapPolyline> _lines;
};
