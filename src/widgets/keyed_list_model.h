#pragma once

#include "widgets/keyed_row_diff.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

// A list model whose rows are told apart by a key. applyRows() brings the
// rows to new content with row removals, inserts, moves, layout changes and
// data changes (KeyedRowDiff's steps), so the views keep their items, scroll
// position and focus; it never resets.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Brings `rows`, the model's rows, to `next`. `keyOf(row, index)` gives
    // a row's key (unique within each list); the index as the key keeps the
    // rows in place and changes them where they differ, only the difference
    // in length being inserted or removed. Rows equal under == are left
    // alone; one change is announced for each run of rows that differ. Past
    // `limits` the change goes in larger pieces (KeyedRowDiff): a reorder is
    // one layout change, the keys saying each row's new place.
    template <typename Row, typename KeyOf>
    void applyRows(QList<Row> &rows, const QList<Row> &next, KeyOf keyOf, KeyedRowDiff::Limits limits = {}) {
        using Key = decltype(keyOf(next.first(), qsizetype(0)));
        QList<Key> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.append(keyOf(rows.at(i), i));
        QList<Key> nextKeys;
        nextKeys.reserve(next.size());
        for (qsizetype i = 0; i < next.size(); ++i)
            nextKeys.append(keyOf(next.at(i), i));
        using Kind = KeyedRowDiff::Step::Kind;
        for (const KeyedRowDiff::Step &step : KeyedRowDiff::between(keys, nextKeys, limits)) {
            switch (step.kind) {
            case Kind::remove:
                beginRemoveRows({}, int(step.first), int(step.last));
                if (step.first == 0 && step.last == rows.size() - 1)
                    rows.clear();
                else
                    rows.remove(step.first, step.last - step.first + 1);
                endRemoveRows();
                break;
            case Kind::insert:
                beginInsertRows({}, int(step.first), int(step.last));
                if (rows.isEmpty() && step.last - step.first + 1 == next.size()) {
                    // The whole new list: shared, not copied row by row.
                    rows = next;
                } else {
                    rows.insert(step.first, step.last - step.first + 1, Row());
                    std::copy(next.cbegin() + step.source, next.cbegin() + step.source + (step.last - step.first + 1),
                              rows.begin() + step.first);
                }
                endInsertRows();
                break;
            case Kind::reorder: reorderRows(rows, nextKeys, keyOf); break;
            case Kind::move:
                // The destination counts the rows before the move.
                beginMoveRows({}, int(step.source), int(step.source), {},
                              int(step.first > step.source ? step.first + 1 : step.first));
                rows.move(step.source, step.first);
                endMoveRows();
                break;
            }
        }
        // Every row is in its place: one change for each run of rows that differ.
        for (qsizetype first = 0; first < next.size(); ++first) {
            if (rows.at(first) == next.at(first)) continue;
            qsizetype last = first;
            while (last + 1 < next.size() && !(rows.at(last + 1) == next.at(last + 1)))
                ++last;
            std::copy(next.cbegin() + first, next.cbegin() + last + 1, rows.begin() + first);
            Q_EMIT dataChanged(index(int(first)), index(int(last)));
            first = last;
        }
    }

private:
    // Puts every row of `rows` (each of them in the new list) in its place in
    // `nextKeys`' order, as one layout change; the persistent indexes follow
    // their rows.
    template <typename Row, typename Key, typename KeyOf>
    void reorderRows(QList<Row> &rows, const QList<Key> &nextKeys, KeyOf keyOf) {
        QHash<Key, qsizetype> places;
        places.reserve(nextKeys.size());
        for (qsizetype i = 0; i < nextKeys.size(); ++i)
            places.insert(nextKeys.at(i), i);
        std::vector<std::pair<qsizetype, qsizetype>> order; // new place, current row
        order.reserve(size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            order.emplace_back(places.value(keyOf(rows.at(i), i)), i);
        std::sort(order.begin(), order.end());
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<Row> reordered;
        reordered.reserve(rows.size());
        QList<int> newRow(rows.size());
        for (const auto &[place, from] : order) {
            newRow[from] = int(reordered.size());
            reordered.append(std::move(rows[from]));
        }
        rows = std::move(reordered);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(this->index(newRow.at(index.row())));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
};
