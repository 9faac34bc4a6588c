/*
 * Carries one stored channel in memory: its slot index, name and secret from the radio, and the
 * notification, draft, region and retention settings kept beside them. ChannelUtil works out the
 * channel's kind from the name and secret, as no field stores it. Writes go through
 * ChannelsCompanion, whose slots mirror these members.
 */
#pragma once

#include "database/record_support.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

// A channel slot of the radio, with the application's settings of that slot. One row of "channels".
struct Channel {
    static constexpr const char *recordName = "Channel";
    static constexpr const char *tableName = "channels";

    // A default-built Channel has an empty name and an empty secret, so
    // ChannelUtil::isUnusedDatabaseChannel() returns true for it.
    int64_t id = 0;
    int64_t channelIdx = 0;
    QString name;
    // Messages, read state and sender blocks refer to a channel by this secret. If it changes,
    // rows that hold the old secret no longer match this channel.
    QByteArray secret;
    std::optional<int64_t> lastMessageSentOrReceivedAt;
    bool isNewMessageNotificationEnabled = true;
    bool isSelfMentionNotificationEnabled = true;
    // No value and an empty string are different states here and compare unequal.
    std::optional<QString> draftMessageText;
    std::optional<QString> regionScopeName;
    std::optional<QString> regionScopeKey;
    bool sendUnscoped = false;
    std::optional<int64_t> messageRetentionDurationSeconds;

    bool operator==(const Channel &) const = default;

    static constexpr auto fields() {
        return std::tuple{column("id", &Channel::id),
                          column("channel_idx", &Channel::channelIdx),
                          column("name", &Channel::name),
                          column("secret", &Channel::secret),
                          column("last_message_sent_or_received_at", &Channel::lastMessageSentOrReceivedAt),
                          column("is_new_message_notification_enabled", &Channel::isNewMessageNotificationEnabled),
                          column("is_self_mention_notification_enabled", &Channel::isSelfMentionNotificationEnabled),
                          column("draft_message_text", &Channel::draftMessageText),
                          column("region_scope_name", &Channel::regionScopeName),
                          column("region_scope_key", &Channel::regionScopeKey),
                          column("send_unscoped", &Channel::sendUnscoped),
                          column("message_retention_duration_seconds", &Channel::messageRetentionDurationSeconds)};
    }
};
