/*
 * Presents quick messages to a view as three named roles: id, text and favourite flag. setRows()
 * replaces the content through the shared applyRows() helper.
 */
#include "quick_message_list_model.h"

namespace {
// Numbering starts above Qt::UserRole to stay clear of Qt's built-in roles; data() and roleNames()
// must both cover each value.
enum Role { IdRole = Qt::UserRole + 1, TextRole, FavouriteRole };
}

QuickMessageListModel::QuickMessageListModel(QObject *parent) : KeyedListModel(parent) {}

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
    // The key is the position, not the message id, so a reordered list counts as changed rows
    // rather than moved ones.
    applyRows(_rows, rows, [](const QuickMessage &, qsizetype index) { return index; });
}
