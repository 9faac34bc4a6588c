#pragma once

#include "database/store_list_model.h"

#include <QByteArray>
#include <QString>

// A channel's messages as its conversation shows them, newest first: the
// newest page, older pages by id as the list is scrolled up, and every
// committed change of the channel's messages applied to the rows it holds.
// Besides the roles of ChannelMessageListQuery, "showDateDivider" is true on
// the oldest message and on the first message of each later local calendar
// day (the next older message was stored on another day).
class ChannelMessageListModel : public StoreListModel {
    Q_OBJECT
public:
    // The channel's messages.
    ChannelMessageListModel(Database *database, const QByteArray &channelSecret, int pageSize = defaultPageSize,
                            QObject *parent = nullptr);
    // Those of its messages whose text contains `searchText`, letter case ignored.
    ChannelMessageListModel(Database *database, const QByteArray &channelSecret, const QString &searchText,
                            int pageSize = defaultPageSize, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int showDateDividerRole() const { return _dividerRole; }

private:
    void connectNeighbours();
    bool showsDateDivider(int row) const;
    // The rows whose older neighbour changed show their divider again.
    void refreshDivider(int row);

    int _timestampColumn = -1;
    int _dividerRole = 0;
};
