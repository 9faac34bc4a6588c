/*
 * Carries the stored read mark of one channel, found by its secret rather than by the channel's
 * row id. ChannelMessagesReadStateCompanion writes the same three columns.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>

#include <cstdint>
#include <tuple>

// When the conversation of one channel (by secret) was last shown. One row of "channel_messages_read_state".
struct ChannelMessagesReadStateData {
    static constexpr const char *recordName = "ChannelMessagesReadStateData";
    static constexpr const char *tableName = "channel_messages_read_state";

    int64_t id = 0;
    QByteArray channelSecret;
    // A default-built value has 0 here, which cannot be told apart from a stored 0.
    int64_t lastReadTimestamp = 0;

    bool operator==(const ChannelMessagesReadStateData &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &ChannelMessagesReadStateData::id),
                          column("channel_secret", &ChannelMessagesReadStateData::channelSecret),
                          column("last_read_timestamp", &ChannelMessagesReadStateData::lastReadTimestamp)};
    }
};
