#include "widgets/keyed_row_list_model.h"

#include <QSet>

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

void KeyedRowListModel::removeMissing(const QList<Row> &next) {
    QSet<int64_t> kept;
    for (const Row &row : next)
        kept.insert(row.id);
    // From the end, one removal per run of neighbouring rows.
    for (qsizetype last = _rows.size() - 1; last >= 0; --last) {
        if (kept.contains(_rows.at(last).id)) continue;
        qsizetype first = last;
        while (first > 0 && !kept.contains(_rows.at(first - 1).id))
            --first;
        beginRemoveRows({}, int(first), int(last));
        _rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void KeyedRowListModel::replace(const QList<Row> &next) {
    removeMissing(next);
    QSet<int64_t> present;
    for (const Row &row : std::as_const(_rows))
        present.insert(row.id);
    // Every row left is in `next`; walk it and put each row in its place.
    for (qsizetype i = 0; i < next.size(); ++i) {
        const Row &wanted = next.at(i);
        if (!present.contains(wanted.id)) {
            // A run of new rows goes in at once.
            qsizetype end = i + 1;
            while (end < next.size() && !present.contains(next.at(end).id))
                ++end;
            beginInsertRows({}, int(i), int(end - 1));
            for (qsizetype k = i; k < end; ++k)
                _rows.insert(k, next.at(k));
            endInsertRows();
            for (qsizetype k = i; k < end; ++k)
                present.insert(next.at(k).id);
            i = end - 1;
            continue;
        }
        if (_rows.at(i).id != wanted.id) {
            qsizetype from = i + 1;
            while (_rows.at(from).id != wanted.id)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(i));
            _rows.move(from, i);
            endMoveRows();
        }
        if (_rows.at(i).values != wanted.values) {
            _rows[i].values = wanted.values;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}
