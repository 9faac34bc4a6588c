#include "quick_message_list_model.h"

namespace {
enum Role { IdRole = Qt::UserRole + 1, TextRole, FavouriteRole };
}

QuickMessageListModel::QuickMessageListModel(QObject *parent) : QAbstractListModel(parent) {}

int QuickMessageListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant QuickMessageListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const QuickMessage &row = _rows[index.row()];
    switch (role) {
    case IdRole: return QVariant::fromValue(row.id);
    case TextRole: return row.text_;
    case FavouriteRole: return row.isFavourite;
    default: return {};
    }
}

QHash<int, QByteArray> QuickMessageListModel::roleNames() const {
    return {{IdRole, "quickMessageId"}, {TextRole, "text"}, {FavouriteRole, "isFavourite"}};
}

void QuickMessageListModel::setRows(const QList<QuickMessage> &rows) {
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
