#include "channel_messages_screen_state.h"

#include "database/channel_message_list_query.h"
#include "logging/app_logger.h"
#include "manager/database_manager.h"

ChannelMessagesScreenState::ChannelMessagesScreenState(QObject *parent) : QObject(parent) {}

ChannelMessagesScreenState::~ChannelMessagesScreenState() = default;

void ChannelMessagesScreenState::open(qint64 channelIdx) {
    _database = DatabaseManager::currentDatabase();
    if (!_database) return;
    _database->runFor(
        this, [channelIdx](SqlSession &session) { return Database::getChannel(session, channelIdx); },
        [this](const std::optional<Channel> &channel) {
            if (!channel || !_database) return;
            _channelName = channel->name;
            _messages = std::make_unique<StoreListModel>(_database.get(),
                                                         std::make_shared<ChannelMessageListQuery>(channel->secret));
            Q_EMIT channelChanged();
        },
        [](const QString &message) {
            AppLogger::logDebug(QStringLiteral("[ChannelMessagesScreenState] the channel cannot be read: ") + message);
        });
}
