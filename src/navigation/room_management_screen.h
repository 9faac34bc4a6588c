#pragma once

#include <QByteArray>

#include <optional>

// A room server's management for its administrator, opened from the room's
// conversation. The view and its state live with the remote-management
// screens.
struct RoomManagementScreen {
    struct Args {
        // The room server's key.
        QByteArray publicKey;
        // The firmware level of the login reply; none when it had no level byte.
        std::optional<int> firmwareLevel;
    };
    using Result = void;
    static constexpr const char *name = "RoomManagementScreen";
};
