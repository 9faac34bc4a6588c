#include "marker_clusterer.h"

#include "map/web_mercator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// The grid cell of a world pixel coordinate, cells as large as the cluster radius.
int64_t cellOf(double pixel) { return static_cast<int64_t>(std::floor(pixel / MarkerClusterer::clusterRadius)); }

// A marker's place in the grid, sorted by row, column and index.
struct GridEntry {
    int64_t row;
    int64_t column;
    int index;
    bool operator<(const GridEntry &other) const {
        return std::tie(row, column, index) < std::tie(other.row, other.column, other.index);
    }
};

// A cell holding markers: its markers are grid entries [first, end), and
// `rowStarts` are the first cells of the rows above, of its own row and below
// at or right of its left neighbour. In that order the cells of the 3 x 3
// block around it lie side by side in each row, and their markers in the
// order in which a cluster takes them in.
struct GridCell {
    int64_t row;
    int64_t column;
    int first;
    int end;
    std::array<int, 3> rowStarts;
};

std::vector<GridCell> cellsOf(const std::vector<GridEntry> &grid, std::vector<int> &cellOfMarker) {
    std::vector<GridCell> cells;
    cells.reserve(grid.size());
    for (int i = 0; i < static_cast<int>(grid.size()); ++i) {
        const GridEntry &entry = grid[i];
        if (cells.empty() || cells.back().row != entry.row || cells.back().column != entry.column)
            cells.push_back({entry.row, entry.column, i, i, {}});
        cells.back().end = i + 1;
        cellOfMarker[entry.index] = static_cast<int>(cells.size()) - 1;
    }
    // The cells are in order, and so are the places looked for: one sweep per row offset.
    for (int offset = -1; offset <= 1; ++offset) {
        size_t found = 0;
        for (GridCell &cell : cells) {
            const auto wanted = std::make_pair(cell.row + offset, cell.column - 1);
            while (found < cells.size() && std::make_pair(cells[found].row, cells[found].column) < wanted)
                ++found;
            cell.rowStarts[offset + 1] = static_cast<int>(found);
        }
    }
    return cells;
}
} // namespace

QList<MarkerClusterer::Cluster> MarkerClusterer::cluster(const QList<QGeoCoordinate> &positions, int zoom,
                                                         bool clusteringEnabled) {
    QList<Cluster> result;
    const auto count = static_cast<int>(positions.size());
    const bool merging = clusteringEnabled || zoom <= maxZoomWithClusteringOff;
    if (!merging) {
        result.reserve(count);
        for (int i = 0; i < count; ++i)
            result.append({{i}, positions[i]});
        return result;
    }
    std::vector<QPointF> pixels(count);
    std::vector<GridEntry> grid(count);
    for (int i = 0; i < count; ++i) {
        const QGeoCoordinate &position = positions[i];
        pixels[i] = WebMercator::project(position.latitude(), position.longitude(), zoom);
        grid[i] = {cellOf(pixels[i].y()), cellOf(pixels[i].x()), i};
    }
    std::sort(grid.begin(), grid.end());
    std::vector<int> cellOfMarker(count);
    const std::vector<GridCell> cells = cellsOf(grid, cellOfMarker);

    // Each marker not yet in a cluster, in input order, takes in every free
    // marker closer than the radius, from the 3 x 3 cells around its own.
    std::vector<char> taken(count, 0);
    std::vector<int> members;
    result.reserve(count);
    const double radiusSquared = clusterRadius * clusterRadius;
    for (int seed = 0; seed < count; ++seed) {
        if (taken[seed]) continue;
        members.clear();
        QPointF sum;
        const QPointF centre = pixels[seed];
        const GridCell &home = cells[cellOfMarker[seed]];
        for (int offset = -1; offset <= 1; ++offset) {
            for (int c = home.rowStarts[offset + 1]; c < static_cast<int>(cells.size()); ++c) {
                const GridCell &cell = cells[c];
                if (cell.row != home.row + offset || cell.column > home.column + 1) break;
                for (int e = cell.first; e < cell.end; ++e) {
                    const int other = grid[e].index;
                    if (taken[other]) continue;
                    const QPointF delta = pixels[other] - centre;
                    if (QPointF::dotProduct(delta, delta) >= radiusSquared) continue;
                    taken[other] = 1;
                    members.push_back(other);
                    sum += pixels[other];
                }
            }
        }
        if (members.size() == 1) {
            result.append({{seed}, positions[seed]});
            continue;
        }
        std::sort(members.begin(), members.end());
        result.append(
            {QList<int>(members.cbegin(), members.cend()), WebMercator::unproject(sum / double(members.size()), zoom)});
    }
    result.squeeze();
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
