#include "database/channel_message_list_query.h"

#include "database/rows/channel_util.h"

QList<QByteArray> ChannelMessageListQuery::roles() {
    return {"messageId",         "text",       "timestamp",       "senderTimestamp", "isOutgoing", "pathLen", "snr",
            "repeatsHeardCount", "senderName", "regionScopeName", "message"};
}

QVariantList ChannelMessageListQuery::roleValues(const ChannelMessage &message) {
    // Only the messages sent from here carry the sender's key.
    const bool outgoing = message.from.has_value();
    return {QVariant::fromValue(message.id),
            message.text_,
            QVariant::fromValue(message.timestamp),
            QVariant::fromValue(message.senderTimestamp),
            outgoing,
            QVariant::fromValue(message.pathLen.value_or(-1)),
            message.snr ? QVariant(*message.snr) : QVariant(),
            QVariant::fromValue(message.repeatsHeardCount),
            outgoing ? QString() : ChannelUtil::getChannelMessageSenderName(message.text_),
            message.regionScopeName.value_or(QString()),
            QVariant::fromValue(message)};
}

ChannelMessageListQuery::ChannelMessageListQuery(const QByteArray &channelSecret)
    : RecordListQuery<ChannelMessage>({
          .roles = roles(),
          .values = roleValues,
          .filter = QStringLiteral("\"channel_secret\" = ?"),
          .filterArgs = {channelSecret},
          .conversationKey = SqlValue(channelSecret),
      }) {}
