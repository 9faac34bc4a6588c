/*
 * Builds a partial row for one heard copy of a channel message. The caller needs the id of the
 * stored message first, since insert() takes it as the link to that message. The slots and column
 * names follow ChannelMessageHeardRepeat::fields() in the same order, and both lists must change
 * together.
 */
#pragma once

#include "database/record_support.h"
#include "database/value.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

// The columns an insert or update of "channel_message_heard_repeats" sets; every slot absent by default.
struct ChannelMessageHeardRepeatsCompanion {
    static constexpr const char *recordName = "ChannelMessageHeardRepeatsCompanion";
    static constexpr const char *tableName = "channel_message_heard_repeats";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<int64_t> channelMessageId;
    Value<QByteArray> path;
    // Has three states: absent, present without a value, and present with a number. Assigning an
    // empty optional is therefore a write, while leaving the slot alone is not.
    Value<std::optional<int64_t>> pathLen;
    Value<double> snr;
    Value<int64_t> heardAt;

    bool operator==(const ChannelMessageHeardRepeatsCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ChannelMessageHeardRepeatsCompanion insert(int64_t channelMessageId, QByteArray path, double snr,
                                                      int64_t heardAt) {
        ChannelMessageHeardRepeatsCompanion companion;
        // The path length is not set from path here. A caller that knows it assigns pathLen on the
        // returned companion before writing.
        companion.channelMessageId = channelMessageId;
        companion.path = std::move(path);
        companion.snr = snr;
        companion.heardAt = heardAt;
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{column("id", &ChannelMessageHeardRepeatsCompanion::id),
                          column("channel_message_id", &ChannelMessageHeardRepeatsCompanion::channelMessageId),
                          column("path", &ChannelMessageHeardRepeatsCompanion::path),
                          column("path_len", &ChannelMessageHeardRepeatsCompanion::pathLen),
                          column("snr", &ChannelMessageHeardRepeatsCompanion::snr),
                          column("heard_at", &ChannelMessageHeardRepeatsCompanion::heardAt)};
    }
};
