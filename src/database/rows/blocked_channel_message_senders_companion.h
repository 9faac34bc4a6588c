/*
 * Builds a partial row of the sender blocks: a slot that is assigned gets written, and one left
 * alone stays absent. A new block starts from insert(), and an update starts from an empty
 * companion with just the changed slots assigned. The column list repeats the names and order of
 * BlockedChannelMessageSender::fields(), so a column that is added or renamed has to be changed in
 * both.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "blocked_channel_message_senders" sets; every slot absent by default.
struct BlockedChannelMessageSendersCompanion {
    static constexpr const char *recordName = "BlockedChannelMessageSendersCompanion";
    static constexpr const char *tableName = "blocked_channel_message_senders";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QByteArray> channelSecret;
    Value<QString> senderName;
    Value<int64_t> blockedMessagesCount;
    Value<int64_t> blockedAt;

    bool operator==(const BlockedChannelMessageSendersCompanion &) const = default;

    // A new block: the count starts at 0.
    static BlockedChannelMessageSendersCompanion insert(QByteArray channelSecret, QString senderName,
                                                        int64_t blockedAt) {
        // The id is not a parameter and stays absent; a caller that must fix it assigns the slot
        // on the returned companion.
        BlockedChannelMessageSendersCompanion companion;
        companion.channelSecret = std::move(channelSecret);
        companion.senderName = std::move(senderName);
        // The explicit 0 makes the slot present. Left alone it would be absent, which is not the
        // same as a count of zero.
        companion.blockedMessagesCount = int64_t(0);
        companion.blockedAt = blockedAt;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{
            column("id", &BlockedChannelMessageSendersCompanion::id),
            column("channel_secret", &BlockedChannelMessageSendersCompanion::channelSecret),
            column("sender_name", &BlockedChannelMessageSendersCompanion::senderName),
            column("blocked_messages_count", &BlockedChannelMessageSendersCompanion::blockedMessagesCount),
            column("blocked_at", &BlockedChannelMessageSendersCompanion::blockedAt)};
    }
};
