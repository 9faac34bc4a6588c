#pragma once

#include "database/store_list_model.h"

#include <QByteArray>

// The messages of one conversation (a channel, or a direct conversation),
// newest first, as a StoreListModel with one more role: "showDateDivider" is
// true on the oldest message and on the first message of each later local
// calendar day (the next older message was stored on another day), judged by
// the query's role `timestampRole` (Unix milliseconds).
class ConversationListModel : public StoreListModel {
    Q_OBJECT
public:
    // `around`: as StoreListModel's.
    ConversationListModel(Database *database, std::shared_ptr<const StoreListQuery> query,
                          const QByteArray &timestampRole, int pageSize = defaultPageSize, QObject *parent = nullptr,
                          std::optional<int64_t> around = std::nullopt);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int showDateDividerRole() const { return _dividerRole; }

private:
    bool showsDateDivider(int row) const;
    // The rows whose older neighbour changed show their divider again. Sent
    // on the next turn of the event loop: a view that hears of a change of
    // rows after this model has would otherwise apply the new value to the
    // row that stood at that index before the change.
    void refreshDivider(int row);

    int _timestampColumn = -1;
    int _dividerRole = 0;
};
