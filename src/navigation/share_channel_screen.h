#pragma once

#include "database/rows/channel.h"

// What another user needs to join a channel: its QR code, name and secret.
// Opened after a channel is created (with the button that continues to its
// conversation), from a channel's row and from its conversation. The view and
// its state live with the channel screens.
struct ShareChannelScreen {
    struct Args {
        Channel channel;
        bool showContinueButton = false;
    };
    using Result = void;
    static constexpr const char *name = "ShareChannelScreen";
};
