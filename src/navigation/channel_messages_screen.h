#pragma once

#include "database/rows/channel.h"

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// The conversation of one channel. Every place that opens one (the tabs, a
// tapped notification, a link, the new-chat picker) goes through open(). The
// view and its state live with the channel screens.
struct ChannelMessagesScreen {
    struct Args {
        // The channel's slot on the radio; the screen reads the channel's row
        // from the current database.
        qint64 channelIdx = -1;
    };
    using Result = void;
    static constexpr const char *name = "ChannelMessagesScreen";

    // "/channels/<slot>": one conversation of a channel on top at most.
    static QString path(const Args &args);
    // The slot as "channelIdx", for hosts that print what opens.
    static QVariantMap routeArguments(const Args &args);

    // Starts dismissing the channel's notifications, then pushes its
    // conversation unless that one is on top. Completes when the pushed
    // screen closes (at once when nothing was pushed).
    static QCoro::Task<void> open(Channel channel);
};
