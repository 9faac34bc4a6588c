#pragma once

#include "map/web_mercator.h"
#include "widgets/map/tile_map.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRgb>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cmath>

// Imported points over a map: each a 12 x 12 disc of its colour with a white
// rim, all drawn in one pass, so that tens of thousands of them follow the
// camera without an item each. A child of the tile map (anchors.fill:
// parent); it takes no pointer input, gestures go to the map, and pointAt()
// tells which point lies under a tap the map reports.
//
// With activeFocusOnTab set, each disc inside the view is a keyboard stop of
// its own: Tab and Backtab step through them in list order, the disc stepped
// on (currentIndex) ringed, and leave the layer after the last (before the
// first); Enter, Return or Space emit activated() for it.
class OverlayPointLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TileMap *map READ map WRITE setMap NOTIFY mapChanged)
    // A QList<OverlayPointLayer::Point>, drawn in order: the last on top.
    Q_PROPERTY(QVariant points READ points WRITE setPoints NOTIFY pointsChanged)
    // An object whose `overlayPoints` property (with its overlayPointsChanged
    // signal) gives the points, followed instead of `points`: the list stays
    // in C++, never a script array of thousands of values.
    Q_PROPERTY(QObject *pointSource READ pointSource WRITE setPointSource NOTIFY pointSourceChanged)
    Q_PROPERTY(int count READ count NOTIFY pointsChanged)
    // The disc the keyboard is on, or -1.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
public:
    struct Point {
        double latitude = 0;
        double longitude = 0;
        QRgb colour = 0xFF000000;
        bool operator==(const Point &) const = default;
    };
    static constexpr double diameter = 12;
    static constexpr double rimWidth = 2;
    // The ring around the disc the keyboard is on.
    static constexpr double focusRingWidth = 2;
    static constexpr QRgb focusRingColour = 0xFF2196F3;

    explicit OverlayPointLayer(QQuickItem *parent = nullptr);

    TileMap *map() const { return _map; }
    void setMap(TileMap *map);
    QVariant points() const { return QVariant::fromValue(_points); }
    void setPoints(const QVariant &points);
    void setPointList(const QList<Point> &points);
    QObject *pointSource() const { return _pointSource; }
    void setPointSource(QObject *source);
    const QList<Point> &pointList() const { return _points; }
    int count() const { return static_cast<int>(_points.size()); }
    // Points inside the view on the last paint (tests and benchmarks).
    int drawnCount() const { return _drawn; }
    int currentIndex() const { return _current; }

    // The topmost point whose disc holds the view pixel (x, y) of the map, or -1.
    Q_INVOKABLE int pointAt(double x, double y) const;
    // Where the point at `index` lies in the map's view.
    Q_INVOKABLE QPointF placeOf(int index) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void mapChanged();
    void pointsChanged();
    void pointSourceChanged();
    void currentIndexChanged();
    // Enter, Return or Space on the disc at `index`.
    void activated(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void readPointSource();

private:
    // The view pixel of a world pixel at zoom 0 under the map's camera now: of
    // its copy nearest the camera, as TileMap::toView places it.
    struct Projection {
        double scale = 1;
        QPointF centre;
        QPointF halfView;
        QPointF operator()(const QPointF &world) const {
            QPointF offset = world * scale - centre;
            offset.setX(std::remainder(offset.x(), WebMercator::tileSize * scale));
            return offset + halfView;
        }
    };
    Projection projection() const;
    // Whether the disc at `index` lies inside the view.
    bool isShown(qsizetype index, const Projection &toView) const;
    // The next disc inside the view after `from` (before it when not
    // `forward`), or -1.
    int nextShown(int from, bool forward) const;
    void setCurrent(int index);
    const QImage &disc(QRgb colour, qreal pixelRatio);

    QPointer<TileMap> _map;
    QPointer<QObject> _pointSource;
    QList<Point> _points;
    // Each point's world pixel at zoom 0, made once per list.
    QList<QPointF> _world;
    QHash<QRgb, QImage> _discs;
    int _drawn = 0;
    int _current = -1;
};

Q_DECLARE_METATYPE(OverlayPointLayer::Point)
Q_DECLARE_METATYPE(QList<OverlayPointLayer::Point>)
