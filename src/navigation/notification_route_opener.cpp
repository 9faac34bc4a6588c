/*
 * Turns a notification's route into an opened screen, by its kind. Contact and discover routes
 * open directly, while a channel route first loads its row from the current database. The task
 * does not wait for the opened screen to close.
 */
#include "navigation/notification_route_opener.h"

#include "database/database.h"
#include "database/rows/channel.h"
#include "manager/database_manager.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/discover_screen.h"
#include "navigation/navigator.h"

#include <exception>
#include <memory>
#include <optional>

QCoro::Task<void> NotificationRouteOpener::open(NotificationRoute route) {
    switch (route.kind) {
    case NotificationRoute::Kind::ContactConversation:
        ContactMessagesScreen::open(std::move(route.contactPublicKey));
        co_return;
    case NotificationRoute::Kind::ChannelConversation: {
        // Holding the shared pointer keeps the database alive across the wait below.
        const std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
        if (!database) co_return;
        std::optional<Channel> channel;
        try {
            channel = co_await database->getChannel(route.channelIdx);
        } catch (const std::exception &) {
            // A failed read ends like a missing channel: nothing opens and the caller sees no
            // exception.
            co_return;
        }
        if (channel) ChannelMessagesScreen::open(*channel);
        co_return;
    }
    case NotificationRoute::Kind::Discover:
        Navigator::instance().open<DiscoverScreen>({}, Navigator::Push::Always);
        co_return;
    }
}
