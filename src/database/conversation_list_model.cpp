#include "database/conversation_list_model.h"

#include "utils/time_util.h"

#include <QDateTime>
#include <QPersistentModelIndex>

namespace {
QDate localDate(const QVariant &timestamp) { return TimeUtil::toLocal(timestamp.toLongLong()).date(); }
} // namespace

ConversationListModel::ConversationListModel(Database *database, std::shared_ptr<const StoreListQuery> query,
                                             const QByteArray &timestampRole, int pageSize, QObject *parent,
                                             std::optional<int64_t> around)
    : StoreListModel(database, query, pageSize, parent, around) {
    const QList<QByteArray> roles = query->roleNames();
    _timestampColumn = int(roles.indexOf(timestampRole));
    _dividerRole = Qt::UserRole + 1 + int(roles.size());
    // Row i shows a divider by its older neighbour, row i + 1.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        refreshDivider(first - 1);
        refreshDivider(last);
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { refreshDivider(first - 1); });
    connect(this, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                refreshDivider(first - 1);
                refreshDivider(destination - 1);
                refreshDivider(destination + (last - first));
            });
}

QHash<int, QByteArray> ConversationListModel::roleNames() const {
    QHash<int, QByteArray> names = StoreListModel::roleNames();
    names.insert(_dividerRole, "showDateDivider");
    return names;
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const {
    if (role != _dividerRole) return StoreListModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return showsDateDivider(index.row());
}

bool ConversationListModel::showsDateDivider(int row) const {
    const QVariant timestamp = rowAt(row).values.value(_timestampColumn);
    const Row *older = row + 1 < rowCount() ? &rowAt(row + 1) : nextOlderRow();
    if (!older) return true;
    return localDate(older->values.value(_timestampColumn)) != localDate(timestamp);
}

void ConversationListModel::refreshDivider(int row) {
    if (row < 0 || row >= rowCount()) return;
    QMetaObject::invokeMethod(
        this,
        [this, changed = QPersistentModelIndex(index(row))] {
            if (changed.isValid()) Q_EMIT dataChanged(changed, changed, {_dividerRole});
        },
        Qt::QueuedConnection);
}
