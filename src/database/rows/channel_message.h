/*
 * Carries one stored channel message in memory, whether it was sent or heard. The channel is found
 * through its secret, and the sender's name has no column of its own: ChannelUtil cuts it from the
 * start of the text. ChannelMessageHeardRepeat rows hold the single copies that were heard, while
 * this row keeps a count of them.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A group message on a channel, sent or received; the channel is its secret. One row of "channel_messages".
struct ChannelMessage {
    static constexpr const char *recordName = "ChannelMessage";
    static constexpr const char *tableName = "channel_messages";

    int64_t id = 0;
    std::optional<QByteArray> channelSecret;
    // ChannelUtil::getUniqueSenderNames() compares this with the radio's own key in hex. A message
    // without a value never equals that key, so it counts as someone else's.
    std::optional<QString> from;
    std::optional<int64_t> pathLen;
    int64_t txtType = 0;
    int64_t senderTimestamp = 0;
    // The member has a trailing underscore but its column is plain "text", so the two names must
    // not be derived from each other.
    QString text_;
    int64_t timestamp = 0;
    std::optional<double> snr;
    int64_t repeatsHeardCount = 0;
    std::optional<QString> regionScopeName;
    std::optional<QString> regionScopeKey;
    std::optional<int64_t> transportCode1;
    std::optional<int64_t> transportCode2;

    bool operator==(const ChannelMessage &) const = default;

    // The column "from" is a reserved word in SQL and has to be quoted wherever it is written into
    // a statement.
    static constexpr auto fields() {
        return std::tuple{column("id", &ChannelMessage::id),
                          column("channel_secret", &ChannelMessage::channelSecret),
                          column("from", &ChannelMessage::from),
                          column("path_len", &ChannelMessage::pathLen),
                          column("txt_type", &ChannelMessage::txtType),
                          column("sender_timestamp", &ChannelMessage::senderTimestamp),
                          column("text", &ChannelMessage::text_),
                          column("timestamp", &ChannelMessage::timestamp),
                          column("snr", &ChannelMessage::snr),
                          column("repeats_heard_count", &ChannelMessage::repeatsHeardCount),
                          column("region_scope_name", &ChannelMessage::regionScopeName),
                          column("region_scope_key", &ChannelMessage::regionScopeKey),
                          column("transport_code1", &ChannelMessage::transportCode1),
                          column("transport_code2", &ChannelMessage::transportCode2)};
    }
};
