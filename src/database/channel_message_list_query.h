#pragma once

#include "database/record_list_query.h"
#include "database/rows/channel_message.h"

#include <QByteArray>

// The messages of one channel, newest first, for its message list. Roles:
// "messageId", "text", "timestamp" (stored, Unix milliseconds),
// "senderTimestamp" (Unix seconds), "isOutgoing", "pathLen" (-1 when not
// known), "snr" (undefined when not known), "repeatsHeardCount",
// "senderName" (the text before the first ": "; empty for an own message) and
// "regionScopeName" (empty when none), and "message", the whole ChannelMessage
// row, for the bubble.
class ChannelMessageListQuery : public RecordListQuery<ChannelMessage> {
public:
    explicit ChannelMessageListQuery(const QByteArray &channelSecret);

    static QList<QByteArray> roles();
    static QVariantList roleValues(const ChannelMessage &message);
};
