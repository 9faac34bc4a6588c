#include "heard_path_list_model.h"

const QList<QByteArray> &HeardPathListModel::roles() {
    static const QList<QByteArray> names{
        "avatarText", "title", "knownRepeatersText", "manyRepeaters", "hopsText", "heardDirect", "snr", "pathHex"};
    return names;
}

HeardPathListModel::HeardPathListModel(QObject *parent) : QAbstractListModel(parent) {}

int HeardPathListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant HeardPathListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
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
    const int shared = int(std::min(_rows.size(), rows.size()));
    if (rows.size() < _rows.size()) {
        beginRemoveRows({}, shared, int(_rows.size()) - 1);
        _rows.resize(shared);
        endRemoveRows();
    }
    for (int row = 0; row < shared; ++row) {
        if (_rows[row] == rows[row]) continue;
        _rows[row] = rows[row];
        Q_EMIT dataChanged(index(row), index(row));
    }
    if (rows.size() > _rows.size()) {
        beginInsertRows({}, shared, int(rows.size()) - 1);
        _rows.append(rows.mid(shared));
        endInsertRows();
    }
}
