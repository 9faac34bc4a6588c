/*
 * Checks that a channel's notification setting and its pair of flags convert into each other, and
 * that each setting has its label.
 */
#include "utils/channel_notification_setting.h"

#include <gtest/gtest.h>

#include <utility>

TEST(ChannelNotificationSetting, FlagsAndLabels) {
    struct Case {
        ChannelNotificationSetting setting;
        std::pair<bool, bool> flags;
        const char *label;
    };
    // Each row is checked in both directions. No setting yields the fourth pair, true and false,
    // yet it can still be read, so it has its own check after the loop.
    const Case cases[] = {
        {ChannelNotificationSetting::allMessages, {true, true}, "All Messages"},
        {ChannelNotificationSetting::mentionsOnly, {false, true}, "Mentions Only"},
        {ChannelNotificationSetting::none, {false, false}, "None"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(channelNotificationSettingFlags(c.setting), c.flags) << c.label;
        EXPECT_EQ(channelNotificationSettingFromFlags(c.flags.first, c.flags.second), c.setting) << c.label;
        EXPECT_EQ(toString(c.setting), QLatin1String(c.label));
    }
    // New-message notifications on means every message, whatever the mention flag says.
    EXPECT_EQ(channelNotificationSettingFromFlags(true, false), ChannelNotificationSetting::allMessages);
}
