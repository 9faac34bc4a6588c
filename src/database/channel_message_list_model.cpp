#include "database/channel_message_list_model.h"

#include "database/channel_message_list_query.h"
#include "database/channel_message_search_query.h"

ChannelMessageListModel::ChannelMessageListModel(Database *database, const QByteArray &channelSecret, int pageSize,
                                                 QObject *parent, std::optional<int64_t> around)
    : ConversationListModel(database, std::make_shared<ChannelMessageListQuery>(channelSecret), "timestamp", pageSize,
                            parent, around) {}

ChannelMessageListModel::ChannelMessageListModel(Database *database, const QByteArray &channelSecret,
                                                 const QString &searchText, int pageSize, QObject *parent)
    : ConversationListModel(database, std::make_shared<ChannelMessageSearchQuery>(channelSecret, searchText),
                            "timestamp", pageSize, parent) {}
