/*
 * Opens the conversation with one contact: its notifications are dismissed first, then a route is
 * filled from the options and handed to the navigator, whose task is awaited.
 */
#include "utils/contact_messages_screen.h"

#include "notifications/notification_manager.h"
#include "utils/navigator.h"
#include "utils/route.h"

#include <QVariant>

QCoro::Task<void> ContactMessagesScreen::open(QByteArray publicKey, Options options) {
    NotificationManager::instance().dismissNotificationsForContact(publicKey);
    Route route = Route::contactMessages(publicKey);
    route.arguments.insert(QStringLiteral("showMessageComposer"), options.showMessageComposer);
    // An unset option leaves its argument out of the route instead of storing an empty value.
    if (options.infoBannerText) route.arguments.insert(QStringLiteral("infoBannerText"), *options.infoBannerText);
    if (options.roomLoginResponse)
        route.arguments.insert(QStringLiteral("roomLoginResponse"), QVariant::fromValue(*options.roomLoginResponse));
    co_await Navigator::instance().open(std::move(route), Navigator::Push::UnlessOnTop);
}
