/*
 * Builds a partial row for a channel message. insert() fills the type, text and two times, and the
 * caller then assigns what applies to this message, such as the channel secret, sender, path
 * length or region. An update uses the same type with just the changed slots assigned. The column
 * list matches ChannelMessage::fields() in names and order.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "channel_messages" sets; every slot absent by default.
struct ChannelMessagesCompanion {
    static constexpr const char *recordName = "ChannelMessagesCompanion";
    static constexpr const char *tableName = "channel_messages";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    // Absent means the column is not part of the write; present but empty means the message is
    // written without a channel. The other slots that wrap an optional work the same way.
    Value<std::optional<QByteArray>> channelSecret;
    Value<std::optional<QString>> from;
    Value<std::optional<int64_t>> pathLen;
    Value<int64_t> txtType;
    Value<int64_t> senderTimestamp;
    Value<QString> text_;
    Value<int64_t> timestamp;
    Value<std::optional<double>> snr;
    // insert() leaves this absent rather than 0, so the 0 that a default ChannelMessage starts
    // with does not come from here.
    Value<int64_t> repeatsHeardCount;
    Value<std::optional<QString>> regionScopeName;
    Value<std::optional<QString>> regionScopeKey;
    Value<std::optional<int64_t>> transportCode1;
    Value<std::optional<int64_t>> transportCode2;

    bool operator==(const ChannelMessagesCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ChannelMessagesCompanion insert(int64_t txtType, int64_t senderTimestamp, QString text_, int64_t timestamp) {
        // Both times are plain integers, and so is the type, so the compiler cannot notice swapped
        // arguments. The sender's time comes before the text and the row's own timestamp after it.
        ChannelMessagesCompanion companion;
        companion.txtType = txtType;
        companion.senderTimestamp = senderTimestamp;
        // The text was passed by value, so moving it avoids a second copy; the parameter must not
        // be read after this.
        companion.text_ = std::move(text_);
        companion.timestamp = timestamp;
        return companion;
    }

    static constexpr auto fields() {
        // The slot text_ maps to the column "text", and "from" needs quoting in SQL because it is
        // a reserved word.
        return std::tuple{column("id", &ChannelMessagesCompanion::id),
                          column("channel_secret", &ChannelMessagesCompanion::channelSecret),
                          column("from", &ChannelMessagesCompanion::from),
                          column("path_len", &ChannelMessagesCompanion::pathLen),
                          column("txt_type", &ChannelMessagesCompanion::txtType),
                          column("sender_timestamp", &ChannelMessagesCompanion::senderTimestamp),
                          column("text", &ChannelMessagesCompanion::text_),
                          column("timestamp", &ChannelMessagesCompanion::timestamp),
                          column("snr", &ChannelMessagesCompanion::snr),
                          column("repeats_heard_count", &ChannelMessagesCompanion::repeatsHeardCount),
                          column("region_scope_name", &ChannelMessagesCompanion::regionScopeName),
                          column("region_scope_key", &ChannelMessagesCompanion::regionScopeKey),
                          column("transport_code1", &ChannelMessagesCompanion::transportCode1),
                          column("transport_code2", &ChannelMessagesCompanion::transportCode2)};
    }
};
