/*
 * Holds one channel row and its unread count, and works out the displayed texts at each read
 * through shared helpers. Both setters emit the same signal, so the view reads all the properties
 * again. The menu entries open a screen for the current channel or start its removal as a task.
 */
#include "widgets/channel_list_item_state.h"

#include "database/rows/channel_util.h"
#include "manager/request_manager.h"
#include "navigation/navigator.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/share_channel_screen_state.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"
#include "widgets/list_item_presentation.h"

namespace {
OwnedTask<void> removeChannel(int channelIdx, QByteArray secret) {
    co_await RequestManager::removeChannel(channelIdx, std::move(secret));
}
} // namespace

ChannelListItemState::ChannelListItemState(QObject *parent) : QObject(parent) {}

void ChannelListItemState::setChannel(const QVariant &channel) {
    // A value that cannot be converted resets the row to a default channel instead of keeping the
    // previous one. There is no equality test, so each call emits.
    _channel = channel.canConvert<Channel>() ? channel.value<Channel>() : Channel();
    Q_EMIT changed();
}

void ChannelListItemState::setUnreadCount(int count) {
    if (count == _unreadCount) return;
    _unreadCount = count;
    Q_EMIT changed();
}

QString ChannelListItemState::icon() const {
    return ChannelUtil::getChannelIconFromDetails(_channel.name, _channel.secret);
}

QString ChannelListItemState::activity() const { return ListItemPresentation::channelSubtitle(_channel).activity; }

QString ChannelListItemState::region() const { return ListItemPresentation::channelSubtitle(_channel).region; }

bool ChannelListItemState::notificationsOff() const { return ListItemPresentation::channelBadgeMuted(_channel); }

QString ChannelListItemState::badge() const { return ListItemPresentation::unreadBadgeText(_unreadCount); }

QString ChannelListItemState::notificationLabel() const {
    return ListItemPresentation::channelNotificationLabel(_channel);
}

void ChannelListItemState::share() {
    Navigator::instance().open<ShareChannelScreenState>({.channel = _channel, .showContinueButton = false});
}

void ChannelListItemState::openNotificationSettings() {
    Navigator::instance().open<ChannelNotificationSettingsScreenState>({.channel = _channel});
}

void ChannelListItemState::remove() {
    // Index and secret are read now, so a channel set later does not alter a removal under way.
    // The application's owner runs it, not this row.
    TaskOwner::application().start(removeChannel(int(_channel.channelIdx), _channel.secret));
}

void ChannelListItemState::openSettings() {
    Navigator::instance().open<ChannelSettingsScreenState>({.channel = _channel});
}
