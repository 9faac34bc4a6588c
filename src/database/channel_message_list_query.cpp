#include "database/channel_message_list_query.h"

namespace {
QVariantList roleValues(const ChannelMessage &message) {
    return {QVariant::fromValue(message.id), message.text_, QVariant::fromValue(message.timestamp),
            QVariant::fromValue(message.senderTimestamp),
            // Only the messages sent from here carry the sender's key.
            message.from.has_value(), QVariant::fromValue(message.pathLen.value_or(-1)),
            message.snr ? QVariant(*message.snr) : QVariant(), QVariant::fromValue(message.repeatsHeardCount)};
}
} // namespace

ChannelMessageListQuery::ChannelMessageListQuery(const QByteArray &channelSecret)
    : RecordListQuery<ChannelMessage>({
          .roles = {"messageId", "text", "timestamp", "senderTimestamp", "isOutgoing", "pathLen", "snr",
                    "repeatsHeardCount"},
          .values = roleValues,
          .filter = QStringLiteral("\"channel_secret\" = ?"),
          .filterArgs = {channelSecret},
          .conversationKey = SqlValue(channelSecret),
      }) {}
