/*
 * Builds a partial row for a channel. insert() takes what identifies the slot on the radio, namely
 * index, name and secret, and leaves the application's settings absent. A change to one setting
 * uses an empty companion with that slot assigned, so the other settings are not part of the
 * write. The columns match Channel::fields() in names and order.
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

// The columns an insert or update of "channels" sets; every slot absent by default.
struct ChannelsCompanion {
    static constexpr const char *recordName = "ChannelsCompanion";
    static constexpr const char *tableName = "channels";
    static constexpr bool isCompanion = true;

    Value<int64_t> id;
    Value<int64_t> channelIdx;
    Value<QString> name;
    Value<QByteArray> secret;
    Value<std::optional<int64_t>> lastMessageSentOrReceivedAt;
    // Absent is not the same as false: to turn the notification off, the slot has to be assigned
    // false.
    Value<bool> isNewMessageNotificationEnabled;
    Value<bool> isSelfMentionNotificationEnabled;
    // To clear a draft, assign an empty optional. Leaving the slot absent keeps the column out of
    // the write.
    Value<std::optional<QString>> draftMessageText;
    Value<std::optional<QString>> regionScopeName;
    Value<std::optional<QString>> regionScopeKey;
    Value<bool> sendUnscoped;
    Value<std::optional<int64_t>> messageRetentionDurationSeconds;

    bool operator==(const ChannelsCompanion &) const = default;

    // Every column an insert needs; the others absent.
    static ChannelsCompanion insert(int64_t channelIdx, QString name, QByteArray secret) {
        // The defaults of Channel do not carry over: its notification flags start as true, but
        // here they stay absent until a caller assigns them.
        ChannelsCompanion companion;
        companion.channelIdx = channelIdx;
        companion.name = std::move(name);
        companion.secret = std::move(secret);
        return companion;
    }

    static constexpr auto fields() {
        return std::tuple{
            column("id", &ChannelsCompanion::id),
            column("channel_idx", &ChannelsCompanion::channelIdx),
            column("name", &ChannelsCompanion::name),
            column("secret", &ChannelsCompanion::secret),
            column("last_message_sent_or_received_at", &ChannelsCompanion::lastMessageSentOrReceivedAt),
            column("is_new_message_notification_enabled", &ChannelsCompanion::isNewMessageNotificationEnabled),
            column("is_self_mention_notification_enabled", &ChannelsCompanion::isSelfMentionNotificationEnabled),
            column("draft_message_text", &ChannelsCompanion::draftMessageText),
            column("region_scope_name", &ChannelsCompanion::regionScopeName),
            column("region_scope_key", &ChannelsCompanion::regionScopeKey),
            column("send_unscoped", &ChannelsCompanion::sendUnscoped),
            column("message_retention_duration_seconds", &ChannelsCompanion::messageRetentionDurationSeconds)};
    }
};
