/*
 * Records a single hearing of a channel message that came back over some path, with its signal
 * figure and time. Several of these can point at one ChannelMessage through channelMessageId, each
 * with an id of its own.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <tuple>

// One path over which a copy of a stored channel message was heard. One row of "channel_message_heard_repeats".
struct ChannelMessageHeardRepeat {
    static constexpr const char *recordName = "ChannelMessageHeardRepeat";
    static constexpr const char *tableName = "channel_message_heard_repeats";

    int64_t id = 0;
    int64_t channelMessageId = 0;
    QByteArray path;
    // Kept apart from the size of path and possibly without a value; nothing here derives one from
    // the other, so code that sets path must decide on this field itself.
    std::optional<int64_t> pathLen;
    double snr = 0.0;
    int64_t heardAt = 0;

    bool operator==(const ChannelMessageHeardRepeat &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &ChannelMessageHeardRepeat::id),
                          column("channel_message_id", &ChannelMessageHeardRepeat::channelMessageId),
                          column("path", &ChannelMessageHeardRepeat::path),
                          column("path_len", &ChannelMessageHeardRepeat::pathLen),
                          column("snr", &ChannelMessageHeardRepeat::snr),
                          column("heard_at", &ChannelMessageHeardRepeat::heardAt)};
    }
};
