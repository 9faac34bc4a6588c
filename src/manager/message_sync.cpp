#include "manager/message_sync.h"

#include "logging/app_logger.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "utils/channel_util.h"

#include <variant>

QCoro::Task<int> MessageSync::syncMessages(bool isInitialSync) {
    auto guard = co_await RequestManager::messagesSyncMutex().lock();
    const bool followUp = !isInitialSync;
    int fetched = 0;
    try {
        while (ConnectionManager::isConnected()) {
            const std::optional<Connection::WaitingMessage> next =
                co_await ConnectionManager::connection().syncNextMessage();
            if (!next) break;
            if (const auto *message = std::get_if<ContactMessageRecvResponse>(&*next)) {
                ++fetched;
                co_await onContactMessageReceived(*message, followUp, followUp);
            } else if (const auto *message = std::get_if<ChannelMessageRecvResponse>(&*next)) {
                ++fetched;
                co_await onChannelMessageReceived(*message, followUp);
            } else if (const auto *data = std::get_if<ChannelDataRecvResponse>(&*next)) {
                AppLogger::logDebug(
                    QStringLiteral("Unhandled ChannelDataRecvResponse{channelIdx=%1, dataType=%2, dataLen=%3}")
                        .arg(data->channelIdx)
                        .arg(data->dataType)
                        .arg(data->dataLen));
            }
        }
    } catch (...) {
        // Whatever still waits is fetched by the next sync.
    }
    co_return fetched;
}

QCoro::Task<void> MessageSync::onContactMessageReceived(ContactMessageRecvResponse message, bool refreshContact,
                                                        bool notify) {
    const auto selfInfo = ConnectionManager::currentSelfInfo();
    const auto database = DatabaseManager::currentDatabase();
    if (!selfInfo || !database) co_return;
    const std::optional<Contact> contact = co_await database->getContactByPubKeyPrefix(message.pubKeyPrefix);
    if (!contact) {
        AppLogger::logDebug(QStringLiteral("[MainScreen] couldn't find contact, received message has been dropped"));
        co_return;
    }
    if (co_await database->hasAlreadyReceivedIncomingContactMessage(selfInfo->publicKey, *contact, message)) {
        AppLogger::logDebug(QStringLiteral(
            "[MainScreen] duplicate message already exists in database, received message has been dropped"));
        co_return;
    }
    co_await database->insertIncomingContactMessage(selfInfo->publicKey, *contact, message);
    co_await database->updateContactLastMessageSentOrReceivedAt(contact->publicKey);
    if (notify && notifyContactMessage) notifyContactMessage(*contact, message);
    if (refreshContact) co_await RequestManager::syncContact(contact->publicKey);
}

QCoro::Task<void> MessageSync::onChannelMessageReceived(ChannelMessageRecvResponse message, bool notify) {
    const auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    const std::optional<Channel> channel = co_await database->getChannel(message.channelIdx);
    if (!channel) {
        AppLogger::logDebug(QStringLiteral("[MainScreen] couldn't find channel, received message has been dropped"));
        co_return;
    }
    const QString senderName = ChannelUtil::getChannelMessageSenderName(message.text);
    if (co_await database->getBlockedChannelMessageSender(channel->secret, senderName)) {
        AppLogger::logDebug(QStringLiteral("[MainScreen] channel message blocked: ") + message.text);
        co_await database->incrementBlockedChannelMessagesCount(channel->secret, senderName);
        co_return;
    }
    co_await database->insertIncomingChannelMessage(*channel, message);
    co_await database->updateChannelLastMessageSentOrReceivedAt(channel->secret);
    if (notify && notifyChannelMessage) notifyChannelMessage(*channel, message);
}
