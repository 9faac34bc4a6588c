// Queries of the table "channel_messages": the group messages of every
// channel, sent or received, each tied to its channel by the channel's secret.
#include "database/database.h"
#include "database/rows/channel_messages_companion.h"
#include "database/rows/channel_util.h"
#include "database/rows/channels_companion.h"
#include "database/table_statements.h"
#include "packets/channel_message_recv_response.h"
#include "utils/app_logger.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <limits>

namespace {
constexpr int64_t kMillisecondsPerSecond = 1000;

// Secret, sender time, type and text of one message; the direction is added by the caller.
const QString sameMessage =
    QStringLiteral("\"channel_secret\" = ? AND \"sender_timestamp\" = ? AND \"txt_type\" = ? AND \"text\" = ?");
} // namespace

QCoro::Task<int64_t> Database::insertOutgoingChannelMessage(QByteArray channelSecret, QByteArray ownPublicKey,
                                                            int64_t senderTimestamp, QString text) {
    auto message = ChannelMessagesCompanion::insert(0, senderTimestamp, std::move(text),
                                                    TimeUtil::getCurrentTimestampMilliseconds());
    message.channelSecret = std::optional(channelSecret);
    message.from = std::optional(HexUtil::bytesToHex(ownPublicKey));
    message.regionScopeName = std::optional<QString>();
    message.regionScopeKey = std::optional<QString>();
    return run([message](SqlSession &session) { return insertRow(session, message); });
}

namespace {
ChannelMessagesCompanion incomingMessage(const Channel &channel, const ChannelMessageRecvResponse &received,
                                         int64_t now) {
    auto message = ChannelMessagesCompanion::insert(received.txtType, received.senderTimestamp, received.text, now);
    message.channelSecret = std::optional(channel.secret);
    message.from = std::optional<QString>();
    message.pathLen = std::optional<int64_t>(received.pathLen);
    message.snr = received.snr;
    return message;
}
} // namespace

QCoro::Task<int64_t> Database::insertIncomingChannelMessage(Channel channel, ChannelMessageRecvResponse received) {
    const auto message = incomingMessage(channel, received, TimeUtil::getCurrentTimestampMilliseconds());
    return run([message](SqlSession &session) { return insertRow(session, message); });
}

QCoro::Task<ReceivedMessage<Channel>> Database::storeReceivedChannelMessage(ChannelMessageRecvResponse received) {
    const int64_t now = TimeUtil::getCurrentTimestampMilliseconds();
    const QString senderName = ChannelUtil::getChannelMessageSenderName(received.text);
    return run([received, now, senderName](SqlSession &session) {
        using Outcome = ReceivedMessage<Channel>::Outcome;
        // The lookups, the insert (or the count) and the channel's last-message time share one transaction.
        return session.transaction([&] {
            ReceivedMessage<Channel> result;
            result.conversation = getChannel(session, received.channelIdx);
            // A slot the radio reports unused holds no channel, whatever its row says.
            if (result.conversation && ChannelUtil::isUnusedDatabaseChannel(*result.conversation))
                result.conversation.reset();
            if (!result.conversation) return result;
            const QByteArray &secret = result.conversation->secret;
            if (getBlockedChannelMessageSender(session, secret, senderName)) {
                result.outcome = Outcome::blocked;
                incrementBlockedChannelMessagesCount(session, secret, senderName);
                return result;
            }
            insertRow(session, incomingMessage(*result.conversation, received, now));
            updateChannelLastMessageSentOrReceivedAt(session, secret, now);
            result.outcome = Outcome::stored;
            return result;
        });
    });
}

QCoro::Task<std::optional<ChannelMessage>> Database::getChannelMessageByParams(QByteArray channelSecret,
                                                                               QByteArray ownPublicKey,
                                                                               int64_t senderTimestamp, QString text,
                                                                               int64_t txtType) {
    const QString from = HexUtil::bytesToHex(ownPublicKey);
    return run([=](SqlSession &session) {
        // The same text sent twice in one second gives two rows: the first one answers.
        return selectFirstRow<ChannelMessage>(
            session, QStringLiteral("WHERE %1 AND \"from\" = ? ORDER BY \"id\"").arg(sameMessage),
            {channelSecret, senderTimestamp, txtType, text, from});
    });
}

QCoro::Task<std::optional<ChannelMessage>> Database::getInboundChannelMessageByParams(QByteArray channelSecret,
                                                                                      QByteArray ownPublicKey,
                                                                                      int64_t senderTimestamp,
                                                                                      QString text, int64_t txtType) {
    const QString from = HexUtil::bytesToHex(ownPublicKey);
    return run([=](SqlSession &session) {
        return selectFirstRow<ChannelMessage>(
            session, QStringLiteral("WHERE %1 AND \"from\" IS NOT ? ORDER BY \"id\" DESC").arg(sameMessage),
            {channelSecret, senderTimestamp, txtType, text, from});
    });
}

QCoro::Task<int64_t> Database::setChannelMessageTransportCodes(int64_t id, std::optional<QString> regionScopeName,
                                                               std::optional<int64_t> transportCode1,
                                                               std::optional<int64_t> transportCode2) {
    ChannelMessagesCompanion codes;
    codes.regionScopeName = regionScopeName;
    codes.transportCode1 = transportCode1;
    codes.transportCode2 = transportCode2;
    return run(
        [codes, id](SqlSession &session) { return updateRows(session, codes, QStringLiteral("\"id\" = ?"), {id}); });
}

std::unique_ptr<WatchedQuery<QList<ChannelMessage>>> Database::watchChannelMessages(QByteArray channelSecret) {
    return watch<QList<ChannelMessage>>({QStringLiteral("channel_messages")}, [channelSecret](SqlSession &session) {
        return selectRows<ChannelMessage>(session, QStringLiteral("WHERE \"channel_secret\" = ? ORDER BY \"id\" DESC"),
                                          {channelSecret});
    });
}

QCoro::Task<void> Database::deleteChannelMessageById(int64_t id) {
    return run([id](SqlSession &session) {
        deleteRows(session, QStringLiteral("channel_messages"), QStringLiteral("\"id\" = ?"), {id});
    });
}

QCoro::Task<void> Database::deleteChannelMessageHistory(QByteArray channelSecret) {
    // One transaction: the channel never keeps a last-message time for a history that is gone.
    return transaction([channelSecret](SqlSession &session) {
        deleteRows(session, QStringLiteral("channel_messages"), QStringLiteral("\"channel_secret\" = ?"),
                   {channelSecret});
        updateRows(session, ChannelsCompanion{.lastMessageSentOrReceivedAt = std::optional<int64_t>()},
                   QStringLiteral("\"secret\" = ?"), {channelSecret});
    });
}

bool Database::isValidMessageRetention(int64_t seconds) {
    return seconds > 0 && seconds <= std::numeric_limits<int64_t>::max() / kMillisecondsPerSecond;
}

std::optional<int64_t> Database::messageRetentionCutOff(int64_t seconds, int64_t nowMilliseconds) {
    if (!isValidMessageRetention(seconds)) return std::nullopt;
    const int64_t milliseconds = seconds * kMillisecondsPerSecond;
    if (nowMilliseconds < std::numeric_limits<int64_t>::min() + milliseconds) return std::nullopt;
    return nowMilliseconds - milliseconds;
}

QCoro::Task<void> Database::deleteMessagesOlderThanChannelMessageRetentionDuration(int64_t seconds,
                                                                                   QByteArray channelSecret) {
    const std::optional<int64_t> cutOff = messageRetentionCutOff(seconds, TimeUtil::getCurrentTimestampMilliseconds());
    if (!cutOff) {
        AppLogger::logDebug(
            QStringLiteral("[Database] channel message retention of %1 s has no cut-off: nothing deleted")
                .arg(seconds));
        return run([](SqlSession &) {});
    }
    return run([channelSecret, cutOff = *cutOff](SqlSession &session) {
        deleteRows(session, QStringLiteral("channel_messages"),
                   QStringLiteral("\"channel_secret\" = ? AND \"timestamp\" < ?"), {channelSecret, cutOff});
    });
}
