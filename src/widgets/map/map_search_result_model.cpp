/*
 * Holds the search rows and answers role queries from them. setNodes() removes and inserts only
 * behind the rows that both lists begin with, so those leading rows cause no model signals.
 */
#include "map_search_result_model.h"

#include "database/rows/contact_util.h"

namespace {
// Covers each field that data() reads. A field newly shown there has to be compared here too, or a
// kept row would go on showing its old value.
bool sameRow(const MapViewNode &a, const MapViewNode &b) {
    return a.publicKey == b.publicKey && a.id == b.id && a.displayName == b.displayName && a.type == b.type &&
           a.advLat == b.advLat && a.advLon == b.advLon;
}
} // namespace

void MapSearchResultModel::setNodes(const QList<MapViewNode> &nodes) {
    // The common prefix stays; the rest is removed and inserted.
    int same = 0;
    while (same < _nodes.size() && same < nodes.size() && sameRow(_nodes[same], nodes[same]))
        ++same;
    // From A, B, C to A, B, D, E the prefix is 2: row 2 is removed, then rows 2 to 3 are inserted.
    // The checks avoid announcing an empty range.
    if (same < _nodes.size()) {
        beginRemoveRows({}, same, static_cast<int>(_nodes.size()) - 1);
        _nodes.resize(same);
        endRemoveRows();
    }
    if (same < nodes.size()) {
        beginInsertRows({}, same, static_cast<int>(nodes.size()) - 1);
        _nodes.append(nodes.mid(same));
        endInsertRows();
    }
}

int MapSearchResultModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(_nodes.size());
}

QVariant MapSearchResultModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _nodes.size()) return {};
    const MapViewNode &node = _nodes[index.row()];
    switch (role) {
    case NameRole: return node.displayName;
    case SubtitleRole: return ContactUtil::formatPublicKeyShort(node.publicKey);
    case ContactTypeRole: return node.type;
    case HasPositionRole: return ContactUtil::hasValidPosition(node.advLat, node.advLon);
    default: return {};
    }
}

QHash<int, QByteArray> MapSearchResultModel::roleNames() const {
    return {{NameRole, "name"},
            {SubtitleRole, "subtitle"},
            {ContactTypeRole, "contactType"},
            {HasPositionRole, "hasPosition"}};
}
