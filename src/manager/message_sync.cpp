/*
 * Pulls waiting messages off the radio one at a time and hands each to the handler for its kind,
 * which stores it and then decides whether to notify. The whole drain runs under one shared lock,
 * so two syncs never interleave their fetches. The connect sequence and later pushes use separate
 * instances of the class, so coordination rests on that lock and not on the object.
 */
#include "manager/message_sync.h"

#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "utils/app_logger.h"

#include <variant>

QCoro::Task<int> MessageSync::syncMessages(bool isInitialSync) {
    auto guard = co_await RequestManager::messagesSyncMutex().lock();
    const bool followUp = !isInitialSync;
    int fetched = 0;
    try {
        // The link is checked again on each round, because the handlers suspend and the radio may
        // be gone by then.
        while (ConnectionManager::isConnected()) {
            const std::optional<Connection::WaitingMessage> next =
                co_await ConnectionManager::connection().syncNextMessage();
            if (!next) break;
            if (const auto *message = std::get_if<ContactMessageRecvResponse>(&*next)) {
                // Counted before handling, so a message that is then dropped, blocked or fails to
                // store still counts. Two contact messages and one channel data record give 2.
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
    using Outcome = ReceivedMessage<Contact>::Outcome;
    const ReceivedMessage<Contact> received =
        co_await database->storeReceivedContactMessage(selfInfo->publicKey, message);
    switch (received.outcome) {
    case Outcome::noConversation:
        AppLogger::logDebug(QStringLiteral("[MessageSync] couldn't find contact, received message has been dropped"));
        co_return;
    case Outcome::duplicate:
        AppLogger::logDebug(QStringLiteral(
            "[MessageSync] duplicate message already exists in database, received message has been dropped"));
        co_return;
    case Outcome::stored:
    case Outcome::blocked: break;
    }
    // Storing must supply the conversation for these outcomes, as it is used unchecked. The
    // reference stays valid across the wait below because received lives in the coroutine frame.
    const Contact &contact = *received.conversation;
    if (notify && notifyContactMessage) notifyContactMessage(contact, message);
    // A failure here passes to the caller; in syncMessages it ends the drain.
    if (refreshContact) co_await RequestManager::syncContact(contact.publicKey);
}

QCoro::Task<void> MessageSync::onChannelMessageReceived(ChannelMessageRecvResponse message, bool notify) {
    const auto database = DatabaseManager::currentDatabase();
    if (!database) co_return;
    using Outcome = ReceivedMessage<Channel>::Outcome;
    const ReceivedMessage<Channel> received = co_await database->storeReceivedChannelMessage(message);
    switch (received.outcome) {
    case Outcome::noConversation:
        AppLogger::logDebug(QStringLiteral("[MessageSync] couldn't find channel, received message has been dropped"));
        co_return;
    case Outcome::blocked:
        AppLogger::logDebug(QStringLiteral("[MessageSync] channel message blocked: ") + message.text);
        co_return;
    case Outcome::stored:
    case Outcome::duplicate: break;
    }
    // The hook is called synchronously and gets references into this frame, so it must copy what
    // it keeps.
    if (notify && notifyChannelMessage) notifyChannelMessage(*received.conversation, message);
}
