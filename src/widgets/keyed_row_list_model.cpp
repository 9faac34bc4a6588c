#include "widgets/keyed_row_list_model.h"

#include "widgets/keyed_row_diff.h"

#include <algorithm>

KeyedRowListModel::KeyedRowListModel(QList<QByteArray> roles, QObject *parent)
    : QAbstractListModel(parent), _roles(std::move(roles)) {}

int KeyedRowListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant KeyedRowListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const qsizetype column = role - (Qt::UserRole + 1);
    const QVariantList &values = _rows.at(index.row()).values;
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

QHash<int, QByteArray> KeyedRowListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < _roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), _roles.at(i));
    return names;
}

QVariant KeyedRowListModel::value(int row, const QByteArray &role) const {
    const qsizetype column = _roles.indexOf(role);
    if (row < 0 || row >= _rows.size() || column < 0) return {};
    return _rows.at(row).values.value(column);
}

void KeyedRowListModel::replace(const QList<Row> &next) {
    QList<int64_t> ids;
    ids.reserve(_rows.size());
    for (const Row &row : std::as_const(_rows))
        ids.append(row.id);
    QList<int64_t> nextIds;
    nextIds.reserve(next.size());
    for (const Row &row : next)
        nextIds.append(row.id);
    using Kind = KeyedRowDiff::Step::Kind;
    for (const KeyedRowDiff::Step &step : KeyedRowDiff::between(ids, nextIds)) {
        switch (step.kind) {
        case Kind::remove:
            beginRemoveRows({}, int(step.first), int(step.last));
            _rows.remove(step.first, step.last - step.first + 1);
            endRemoveRows();
            break;
        case Kind::insert:
            beginInsertRows({}, int(step.first), int(step.last));
            _rows.insert(step.first, step.last - step.first + 1, Row());
            std::copy(next.cbegin() + step.source, next.cbegin() + step.source + (step.last - step.first + 1),
                      _rows.begin() + step.first);
            endInsertRows();
            break;
        case Kind::move:
            // The destination counts the rows before the move.
            beginMoveRows({}, int(step.source), int(step.source), {},
                          int(step.first > step.source ? step.first + 1 : step.first));
            _rows.move(step.source, step.first);
            endMoveRows();
            break;
        }
    }
    // Every row is in its place: one change for each run of rows whose values differ.
    for (qsizetype first = 0; first < next.size(); ++first) {
        if (_rows.at(first).values == next.at(first).values) continue;
        qsizetype last = first;
        while (last + 1 < next.size() && _rows.at(last + 1).values != next.at(last + 1).values)
            ++last;
        for (qsizetype i = first; i <= last; ++i)
            _rows[i].values = next.at(i).values;
        Q_EMIT dataChanged(index(int(first)), index(int(last)));
        first = last;
    }
}
