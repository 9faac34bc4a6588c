/*
 * Serves a list of role-to-value maps to a view. The position of a name in roles() fixes its role
 * number, and data() turns that number back into the name to look up in the row's map, so the maps
 * must use exactly these names as keys.
 */
#include "heard_path_list_model.h"

const QList<QByteArray> &HeardPathListModel::roles() {
    static const QList<QByteArray> names{
        "avatarText", "title", "knownRepeatersText", "manyRepeaters", "hopsText", "heardDirect", "snr", "pathHex"};
    return names;
}

HeardPathListModel::HeardPathListModel(QObject *parent) : KeyedListModel(parent) {}

int HeardPathListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant HeardPathListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Qt::UserRole + 1 gives column 0, "avatarText"; built-in roles such as Qt::DisplayRole come
    // out negative and get an empty value.
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= roles().size()) return {};
    return _rows[index.row()].value(QString::fromLatin1(roles()[column]));
}

QHash<int, QByteArray> HeardPathListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles().size(); ++i)
        names.insert(Qt::UserRole + 1 + i, roles()[i]);
    return names;
}

void HeardPathListModel::setRows(const QList<QVariantMap> &rows) {
    applyRows(_rows, rows, [](const QVariantMap &, qsizetype index) { return index; });
}
