/*
 * Keeps the packet log as list rows keyed by running number and turns each new log list into row
 * removals and inserts. _entries and _keys run in parallel, so each step changes both. Decoded
 * text is built through row() on the first request and cached by key, which stays valid when rows
 * above are removed; setChannels() drops the cached group texts and tells views to ask again.
 */
#include "screens/tools/rx_log_list_model.h"

#include "utils/hex_util.h"
#include "widgets/keyed_row_diff.h"

RxLogListModel::RxLogListModel(QObject *parent) : QAbstractListModel(parent) {}

int RxLogListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_entries.size()); }

QHash<int, QByteArray> RxLogListModel::roleNames() const {
    return {{TitleRole, "title"}, {RouteLetterRole, "routeLetter"},
            {FloodRole, "flood"}, {SnrRole, "snr"},
            {LinesRole, "lines"}, {RawHexRole, "rawHex"}};
}

// The reference points into _built, so it is good only until the hash next changes; data() copies
// out of it at once.
const RxLogRow &RxLogListModel::row(int index) const {
    const qint64 key = _keys.at(index);
    auto built = _built.find(key);
    if (built == _built.end()) built = _built.insert(key, RxLogRow::build(_entries.at(index), _channels));
    return *built;
}

QVariant RxLogListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const RxLogEntry &entry = _entries.at(index.row());
    switch (role) {
    case TitleRole: return row(index.row()).title;
    case LinesRole: return row(index.row()).lines.join(QLatin1Char('\n'));
    case RouteLetterRole: return entry.packet.getRouteTypeString().left(1);
    case FloodRole: return entry.packet.getRouteType() <= Packet::routeTypeFlood;
    case SnrRole: return entry.push.snr;
    case RawHexRole: return HexUtil::bytesToHex(entry.packet.raw());
    default: return {};
    }
}

void RxLogListModel::setEntries(const QList<RxLogEntry> &entries, qint64 loggedCount) {
    QList<qint64> keys;
    keys.reserve(entries.size());
    // Numbers count back from the total: 3 entries at loggedCount 10 get keys 7, 8 and 9. If 6, 7
    // and 8 were held before, row 0 goes and 9 is appended.
    for (qint64 key = loggedCount - entries.size(); key < loggedCount; ++key)
        keys.append(key);
    // The logger only appends and drops from the top, so the steps are one
    // removal at the top and one insert at the end.
    for (const KeyedRowDiff::Step &step : KeyedRowDiff::between(_keys, keys)) {
        switch (step.kind) {
        case KeyedRowDiff::Step::Kind::remove:
            beginRemoveRows({}, int(step.first), int(step.last));
            // Cached rows go first, while _keys still tells which key each row had.
            for (qsizetype i = step.last; i >= step.first; --i)
                _built.remove(_keys.at(i));
            _entries.remove(step.first, step.last - step.first + 1);
            _keys.remove(step.first, step.last - step.first + 1);
            endRemoveRows();
            break;
        case KeyedRowDiff::Step::Kind::insert:
            beginInsertRows({}, int(step.first), int(step.last));
            for (qsizetype i = 0; i <= step.last - step.first; ++i) {
                // step.source is a position in the new list, step.first one in this model.
                _entries.insert(step.first + i, entries.at(step.source + i));
                _keys.insert(step.first + i, keys.at(step.source + i));
            }
            endInsertRows();
            break;
        case KeyedRowDiff::Step::Kind::move:
        case KeyedRowDiff::Step::Kind::reorder:
            // Numbers only grow: rows never change places.
            break;
        }
    }
}

void RxLogListModel::setChannels(QList<Channel> channels) {
    _channels = std::move(channels);
    for (int i = 0; i < _entries.size(); ++i) {
        // A group text that was not built yet is skipped: it will use the new channels when first
        // asked for, so no change needs announcing.
        if (!RxLogRow::usesChannels(_entries.at(i)) || !_built.remove(_keys.at(i))) continue;
        Q_EMIT dataChanged(index(i), index(i), {TitleRole, LinesRole});
    }
}
