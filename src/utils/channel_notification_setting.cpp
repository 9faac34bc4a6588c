/*
 * Converts between a channel's two stored flags and one three-way setting, and gives that setting
 * its label.
 */
#include "utils/channel_notification_setting.h"

#include "r.h"

ChannelNotificationSetting channelNotificationSettingFromFlags(bool isNewMessageNotificationEnabled,
                                                               bool isSelfMentionNotificationEnabled) {
    // Tested first, so (true, false), a pair that channelNotificationSettingFlags does not
    // produce, reads as allMessages and would be stored again as (true, true).
    if (isNewMessageNotificationEnabled) return ChannelNotificationSetting::allMessages;
    if (isSelfMentionNotificationEnabled) return ChannelNotificationSetting::mentionsOnly;
    return ChannelNotificationSetting::none;
}

std::pair<bool, bool> channelNotificationSettingFlags(ChannelNotificationSetting setting) {
    switch (setting) {
    case ChannelNotificationSetting::allMessages: return {true, true};
    case ChannelNotificationSetting::mentionsOnly: return {false, true};
    case ChannelNotificationSetting::none: break;
    }
    // Reached by none and by a value outside the enum: both flags off.
    return {false, false};
}

QString toString(ChannelNotificationSetting setting) {
    switch (setting) {
    case ChannelNotificationSetting::allMessages: return R::strings().all_messages();
    case ChannelNotificationSetting::mentionsOnly: return R::strings().mentions_only();
    case ChannelNotificationSetting::none: break;
    }
    return R::strings().none();
}
