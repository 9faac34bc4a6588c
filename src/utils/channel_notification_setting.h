#pragma once

#include <QString>

#include <utility>

// Which messages of a channel notify. Stored as the channel's two flags (new message, self
// mention): allMessages (true, true), mentionsOnly (false, true), none (false, false).
enum class ChannelNotificationSetting { allMessages, mentionsOnly, none };

// The setting the two stored flags stand for: new-message notifications win over mentions.
ChannelNotificationSetting channelNotificationSettingFromFlags(bool isNewMessageNotificationEnabled,
                                                               bool isSelfMentionNotificationEnabled);
// The (new message, self mention) flags that store the setting.
std::pair<bool, bool> channelNotificationSettingFlags(ChannelNotificationSetting setting);
// The setting's label in the language shown: "All Messages", "Mentions Only" or "None".
QString toString(ChannelNotificationSetting setting);
