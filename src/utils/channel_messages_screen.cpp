/*
 * Opens a channel's conversation: its notifications are dismissed first, since the navigation is
 * awaited until the screen closes.
 */
#include "utils/channel_messages_screen.h"

#include "notifications/notification_manager.h"
#include "utils/navigator.h"
#include "utils/route.h"

QCoro::Task<void> ChannelMessagesScreen::open(Channel channel) {
    NotificationManager::instance().dismissNotificationsForChannel(channel.id);
    co_await Navigator::instance().open(Route::channelMessages(channel.channelIdx), Navigator::Push::UnlessOnTop);
}
