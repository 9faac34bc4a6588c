#include "marker_clusterer.h"

#include "map/web_mercator.h"

#include <QHash>

#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Grid cell of a pixel, cells as large as the cluster radius.
struct Cell {
    int64_t x;
    int64_t y;
    bool operator==(const Cell &) const = default;
};
size_t qHash(const Cell &cell, size_t seed = 0) { return qHashMulti(seed, cell.x, cell.y); }

Cell cellOf(const QPointF &pixel) {
    return {static_cast<int64_t>(std::floor(pixel.x() / MarkerClusterer::clusterRadius)),
            static_cast<int64_t>(std::floor(pixel.y() / MarkerClusterer::clusterRadius))};
}
} // namespace

QList<MarkerClusterer::Cluster> MarkerClusterer::cluster(const QList<QGeoCoordinate> &positions, int zoom,
                                                         bool clusteringEnabled) {
    QList<Cluster> result;
    const bool merging = clusteringEnabled || zoom <= maxZoomWithClusteringOff;
    if (!merging) {
        result.reserve(positions.size());
        for (int i = 0; i < positions.size(); ++i)
            result.append({{i}, positions[i]});
        return result;
    }
    std::vector<QPointF> pixels;
    pixels.reserve(positions.size());
    QHash<Cell, QList<int>> grid;
    grid.reserve(positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        pixels.push_back(WebMercator::project(positions[i].latitude(), positions[i].longitude(), zoom));
        grid[cellOf(pixels.back())].append(i);
    }
    std::vector<char> taken(positions.size(), 0);
    const double radiusSquared = clusterRadius * clusterRadius;
    for (int seed = 0; seed < positions.size(); ++seed) {
        if (taken[seed]) continue;
        Cluster cluster;
        QPointF sum;
        const Cell centre = cellOf(pixels[seed]);
        for (int64_t dy = -1; dy <= 1; ++dy) {
            for (int64_t dx = -1; dx <= 1; ++dx) {
                const auto found = grid.constFind(Cell{centre.x + dx, centre.y + dy});
                if (found == grid.constEnd()) continue;
                for (int other : *found) {
                    if (taken[other]) continue;
                    const QPointF delta = pixels[other] - pixels[seed];
                    if (QPointF::dotProduct(delta, delta) >= radiusSquared) continue;
                    taken[other] = 1;
                    cluster.members.append(other);
                    sum += pixels[other];
                }
            }
        }
        std::sort(cluster.members.begin(), cluster.members.end());
        cluster.position =
            cluster.members.size() == 1 ? positions[seed] : WebMercator::unproject(sum / cluster.members.size(), zoom);
        result.append(std::move(cluster));
    }
    return result;
}

QString MarkerClusterer::label(int count) {
    if (count > 1'000'000) return QString::number(count / 1'000'000.0, 'f', 0) + QLatin1Char('M');
    if (count > 1000) {
        const double thousands = count / 1000.0;
        // One decimal up to 10000, none above.
        return QString::number(thousands, 'f', count <= 10000 ? 1 : 0) + QLatin1Char('K');
    }
    return QString::number(count);
}

uint32_t MarkerClusterer::colour(int count) {
    constexpr uint32_t alpha = 210u << 24;
    if (count < 10) return alpha | 0x4CAF50;    // green
    if (count < 100) return alpha | 0xFFEB3B;   // yellow
    if (count < 1000) return alpha | 0xFFC107;  // amber
    if (count < 10000) return alpha | 0xFF9800; // orange
    return alpha | 0xEF6C00;                    // orange 800
}

QList<QPointF> MarkerClusterer::spreadOffsets(int count) {
    QList<QPointF> offsets;
    if (count <= 0) return offsets;
    if (count <= maxCircleCount) {
        const double step = 2 * std::numbers::pi / count;
        for (int i = 0; i < count; ++i)
            offsets.append({spreadCircleRadius * std::cos(i * step), spreadCircleRadius * std::sin(i * step)});
        return offsets;
    }
    // An Archimedean spiral whose legs keep the markers about a marker apart.
    constexpr double separation = 40;
    double legLength = spreadCircleRadius / 2;
    double angle = 0;
    for (int i = 0; i < count; ++i) {
        angle += separation / legLength + i * 0.0005;
        offsets.append({legLength * std::cos(angle), legLength * std::sin(angle)});
        legLength += 2 * std::numbers::pi * 5 / angle;
    }
    return offsets;
}
