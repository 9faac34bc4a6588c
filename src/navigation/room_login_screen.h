#pragma once

#include "database/rows/contact.h"

// Logging in to a room server; after the login the room's conversation
// opens in its place. The view and its state live with the remote-management
// screens.
struct RoomLoginScreen {
    struct Args {
        // The room server's stored row.
        Contact contact;
    };
    using Result = void;
    static constexpr const char *name = "RoomLoginScreen";
};
