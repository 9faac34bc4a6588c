#pragma once

#include "database/conversation_list_model.h"

#include <QByteArray>
#include <QString>

// A channel's messages as its conversation shows them, newest first: the
// newest page, older pages by id as the list is scrolled up, and every
// committed change of the channel's messages applied to the rows it holds.
// Roles: those of ChannelMessageListQuery and "showDateDivider"
// (ConversationListModel).
class ChannelMessageListModel : public ConversationListModel {
    Q_OBJECT
public:
    // The channel's messages; `around` as StoreListModel's.
    ChannelMessageListModel(Database *database, const QByteArray &channelSecret, int pageSize = defaultPageSize,
                            QObject *parent = nullptr, std::optional<int64_t> around = std::nullopt);
    // Those of its messages whose text contains `searchText`, letter case ignored.
    ChannelMessageListModel(Database *database, const QByteArray &channelSecret, const QString &searchText,
                            int pageSize = defaultPageSize, QObject *parent = nullptr);
};
