#pragma once

#include "database/rows/channel.h"

#include <qcoro/qcorotask.h>

// The way into a channel's conversation, for every place that opens one (the
// tabs, a tapped notification, a link, the new-chat picker). The view and its
// state live with the channel screens.
class ChannelMessagesScreen {
public:
    // Starts dismissing the channel's notifications, then pushes the route
    // "/channels/<slot>" unless that route is on top. Completes when the
    // pushed screen closes (at once when nothing was pushed).
    static QCoro::Task<void> open(Channel channel);
};
