/*
 * Holds one blocked sender of one channel as a plain value, with a list that pairs each column
 * name with its member so that database code can walk the record without naming its fields. The
 * block is tied to its channel by secret, not by a row id or radio slot.
 * BlockedChannelMessageSendersCompanion is the writing counterpart and names the same table.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>

// A sender name whose messages are dropped on one channel. One row of "blocked_channel_message_senders".
struct BlockedChannelMessageSender {
    static constexpr const char *recordName = "BlockedChannelMessageSender";
    static constexpr const char *tableName = "blocked_channel_message_senders";

    int64_t id = 0;
    QByteArray channelSecret;
    QString senderName;
    int64_t blockedMessagesCount = 0;
    int64_t blockedAt = 0;

    // Compares the id and the count too, so one block read before and after its count rises gives
    // two unequal values.
    bool operator==(const BlockedChannelMessageSender &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &BlockedChannelMessageSender::id),
                          column("channel_secret", &BlockedChannelMessageSender::channelSecret),
                          column("sender_name", &BlockedChannelMessageSender::senderName),
                          column("blocked_messages_count", &BlockedChannelMessageSender::blockedMessagesCount),
                          column("blocked_at", &BlockedChannelMessageSender::blockedAt)};
    }
};
