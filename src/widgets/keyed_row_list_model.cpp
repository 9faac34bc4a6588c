/*
 * A role's place in `_roles` gives both its number, counted from Qt::UserRole + 1, and the index
 * of its value in a row; data() looks values up by number, value() by name. Content changes only
 * through replace(), which passes the old and new rows to applyRows() with the row id as the key.
 */
#include "widgets/keyed_row_list_model.h"

KeyedRowListModel::KeyedRowListModel(QList<QByteArray> roles, QObject *parent)
    : KeyedListModel(parent), _roles(std::move(roles)) {}

int KeyedRowListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant KeyedRowListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Role Qt::UserRole + 3 gives column 2; Qt::DisplayRole gives a negative column and so an
    // invalid QVariant.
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
    applyRows(_rows, next, [](const Row &row, qsizetype) { return row.id; });
}
