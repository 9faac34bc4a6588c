/*
 * Names a channel conversation by its radio slot and opens it: slot 3 has the path "/channels/3".
 */
#include "navigation/channel_messages_screen.h"

#include "navigation/navigator.h"
#include "notifications/notification_manager.h"

QString ChannelMessagesScreen::path(const Args &args) { return QStringLiteral("/channels/%1").arg(args.channelIdx); }

QVariantMap ChannelMessagesScreen::routeArguments(const Args &args) {
    return {{QStringLiteral("channelIdx"), args.channelIdx}};
}

QCoro::Task<void> ChannelMessagesScreen::open(Channel channel) {
    // Notifications go by the row's id, the screen by the radio slot; the two numbers are not
    // interchangeable.
    NotificationManager::instance().dismissNotificationsForChannel(channel.id);
    co_await Navigator::instance().open<ChannelMessagesScreen>({.channelIdx = channel.channelIdx},
                                                               Navigator::Push::UnlessOnTop);
}
