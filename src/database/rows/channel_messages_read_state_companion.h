/*
 * Builds a partial row that says how far one channel has been read. insert() sets the secret and
 * the time and leaves the id absent. To move the mark of an existing row, an empty companion with
 * lastReadTimestamp alone is enough, because the slots left alone are not written.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>

#include <cstdint>
#include <tuple>
#include <utility>

// The columns an insert or update of "channel_messages_read_state" sets; every slot absent by default.
struct ChannelMessagesReadStateCompanion {
    static constexpr const char *recordName = "ChannelMessagesReadStateCompanion";
    static constexpr const char *tableName = "channel_messages_read_state";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<QByteArray> channelSecret;
    Value<int64_t> lastReadTimestamp;

    bool operator==(const ChannelMessagesReadStateCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ChannelMessagesReadStateCompanion insert(QByteArray channelSecret, int64_t lastReadTimestamp) {
        ChannelMessagesReadStateCompanion companion;
        // The secret identifies the channel and must be the same bytes that its messages carry, or
        // the mark will not match them.
        companion.channelSecret = std::move(channelSecret);
        companion.lastReadTimestamp = lastReadTimestamp;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &ChannelMessagesReadStateCompanion::id),
                          column("channel_secret", &ChannelMessagesReadStateCompanion::channelSecret),
                          column("last_read_timestamp", &ChannelMessagesReadStateCompanion::lastReadTimestamp)};
    }
};
