/*
 * Checks what chat, contact and channel rows display: preview text, badges, subtitles and
 * notification labels. Most cases run tables of inputs through the functions of
 * ListItemPresentation, while the contact and menu tests hand a database row, wrapped in a
 * QVariant, to a row state and read its properties or trigger its actions. The menu test relies on
 * a recording host that keeps the pushed screens, so their states can be examined after the events
 * have run. The subtitle test overrides the time zone for its own duration and drops the override
 * at its end.
 */
#include "widgets/list_item_presentation.h"

#include "database/rows/channel.h"
#include "database/rows/contact.h"
#include "navigation/navigator.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/time_util.h"
#include "widgets/channel_list_item_state.h"
#include "widgets/contact_list_item_state.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using Placement = ListItemPresentation::BadgePlacement;

TEST(ListItemPresentationTest, ChatPreviewsAreOneLineAndOwnOnesSayYou) {
    const struct {
        // A "\n" turns into a space and a "\r" vanishes, so "\r\n" yields one space, "a\nb\n"
        // keeps a trailing space and "x\ry" closes up to "xy". Empty text still gets the "You: "
        // prefix.
        const char *text;
        bool sentBySelf;
        const char *preview;
    } cases[] = {
        {"Hello\r\nthere", true, "You: Hello there"},
        {"a\nb\n", false, "a b "},
        {"x\ry", false, "xy"},
        {"", true, "You: "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListItemPresentation::chatPreviewText(QString::fromUtf8(c.text), c.sentBySelf),
                  QString::fromUtf8(c.preview))
            << c.text;
}

TEST(ListItemPresentationTest, ChatBadgesHaveNoCapAndFollowThePreviewOrTheTime) {
    EXPECT_EQ(ListItemPresentation::unreadBadgeText(250), QStringLiteral("250"));
    // QString() equals any empty string in Qt, so this does not tell a null text from an empty
    // one.
    EXPECT_EQ(ListItemPresentation::unreadBadgeText(0), QString());
    // With nothing unread the second argument has no effect. From one unread message on, it
    // selects the preview line (true) or the title line (false).
    EXPECT_EQ(ListItemPresentation::chatBadgePlacement(0, true), Placement::none);
    EXPECT_EQ(ListItemPresentation::chatBadgePlacement(0, false), Placement::none);
    EXPECT_EQ(ListItemPresentation::chatBadgePlacement(1, true), Placement::previewLine);
    EXPECT_EQ(ListItemPresentation::chatBadgePlacement(1, false), Placement::titleLine);
}

TEST(ListItemPresentationTest, ContactRowsShowTheBadgeForUsersAndRoomsAndTheFavouriteMarkForBitZero) {
    const struct {
        int type;
        bool enabled;
        bool shown;
    } cases[] = {{1, true, true}, {3, true, true}, {2, true, false}, {4, true, false}, {1, false, false}};
    // Types 1 and 3 show a badge, 2 and 4 do not, and the switched-off setting hides it even for
    // type 1. A count of zero hides it in every row of the table.
    for (const auto &c : cases) {
        EXPECT_EQ(ListItemPresentation::contactShowsUnreadBadge(3, c.enabled, c.type), c.shown) << c.type;
        EXPECT_FALSE(ListItemPresentation::contactShowsUnreadBadge(0, c.enabled, c.type));
    }
    EXPECT_TRUE(ListItemPresentation::isFavourite(0x01));
    EXPECT_FALSE(ListItemPresentation::isFavourite(0x02));
    // 0x03 has bits 0 and 1 set; the extra bit does not disturb the mark, just as 0x02 alone does
    // not cause it.
    EXPECT_TRUE(ListItemPresentation::isFavourite(0x03));

    Contact repeater;
    repeater.type = 2;
    repeater.flags = 0x02;
    repeater.advName = QStringLiteral("Hill");
    repeater.customName = QStringLiteral("Hilltop");
    // The short key is the first four and last four bytes in hex, here 01020304 and 0d0e0f10 out
    // of sixteen.
    repeater.publicKey = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
    repeater.outPathLen = -1;
    ContactListItemState row;
    row.setContact(QVariant::fromValue(repeater));
    row.setUnreadCount(3);
    EXPECT_EQ(row.title(), QStringLiteral("Hilltop"));
    EXPECT_EQ(row.shortKey(), QStringLiteral("<01020304...0d0e0f10>"));
    EXPECT_TRUE(row.subtitle().endsWith(QStringLiteral(" • Flood"))) << row.subtitle().toStdString();
    EXPECT_FALSE(row.favourite());
    EXPECT_EQ(row.badge(), QString());
    // Only the type changes. The row keeps its unread count of 3 across setContact, so the badge
    // appears without setting the count again.
    repeater.type = 1;
    row.setContact(QVariant::fromValue(repeater));
    EXPECT_EQ(row.badge(), QStringLiteral("3"));
    row.setUnreadIndicatorEnabled(false);
    EXPECT_EQ(row.badge(), QString());
}

TEST(ListItemPresentationTest, ChannelSubtitlesAndNotificationChoices) {
    TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
    Channel quiet;
    quiet.name = QStringLiteral("Hikers");
    auto parts = ListItemPresentation::channelSubtitle(quiet);
    EXPECT_EQ(parts.activity, QStringLiteral("No messages received"));
    EXPECT_EQ(parts.region, QString());
    EXPECT_FALSE(parts.notificationsOff);

    Channel scoped = quiet;
    scoped.regionScopeName = QStringLiteral("#europe");
    scoped.lastMessageSentOrReceivedAt = 1741176000000; // 5 March 2025, 12:00 UTC
    parts = ListItemPresentation::channelSubtitle(scoped);
    // The subtitle drops the leading "#" of the stored scope name.
    EXPECT_EQ(parts.region, QStringLiteral("europe"));
    EXPECT_EQ(parts.activity, TimeUtil::formatTimestamp(1741176000000));
    EXPECT_NE(parts.activity, QStringLiteral("No messages received"));

    // The new-message flag outranks the mention flag: with it on, the label is "All Messages"
    // whatever the other says. Only both flags off count as muted.
    const struct {
        bool newMessages;
        bool mentions;
        const char *label;
        bool muted;
    } cases[] = {{true, true, "All Messages", false},
                 {true, false, "All Messages", false},
                 {false, true, "Mentions Only", false},
                 {false, false, "None", true}};
    for (const auto &c : cases) {
        Channel channel;
        channel.isNewMessageNotificationEnabled = c.newMessages;
        channel.isSelfMentionNotificationEnabled = c.mentions;
        EXPECT_EQ(ListItemPresentation::channelNotificationLabel(channel), QString::fromLatin1(c.label));
        EXPECT_EQ(ListItemPresentation::channelBadgeMuted(channel), c.muted);
        EXPECT_EQ(ListItemPresentation::channelSubtitle(channel).notificationsOff, c.muted);
    }
    TimeUtil::setTimeZoneForTesting(std::nullopt);
}

TEST(ListItemPresentationTest, TheChannelMenuOpensTheChannelsScreens) {
    RecordingNavigatorHost host;
    Channel channel;
    channel.channelIdx = 2;
    channel.name = QStringLiteral("Hikers");
    ChannelListItemState row;
    row.setChannel(QVariant::fromValue(channel));
    row.share();
    row.openNotificationSettings();
    row.openSettings();
    testing_support::processEvents();
    // A fatal check, because the indexing below would run past the end if a push were absent.
    ASSERT_EQ(host.pushed.size(), 3u);
    // qobject_cast gives null for a screen of another type, which the next assertion catches
    // before the pointer is used. The pushes are expected in the order of the calls above.
    const auto *share = qobject_cast<ShareChannelScreenState *>(host.pushed[0].state);
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->showContinueButton());
    EXPECT_EQ(share->channel(), channel);
    const auto *notifications = qobject_cast<ChannelNotificationSettingsScreenState *>(host.pushed[1].state);
    ASSERT_TRUE(notifications);
    EXPECT_EQ(notifications->channel(), channel);
    const auto *settings = qobject_cast<ChannelSettingsScreenState *>(host.pushed[2].state);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->channel(), channel);
    while (!host.stack.empty())
        host.closeTop();
}
