#pragma once

#include "notifications/notification_route.h"

#include <qcoro/qcorotask.h>

// Opens the screen a tapped notification leads to; the interface gives it to
// NotificationManager::setRouteOpener at start-up.
class NotificationRouteOpener {
public:
    // A channel's conversation opens only while the channel is stored.
    static QCoro::Task<void> open(NotificationRoute route);
};
