#pragma once

#include <QByteArray>

// A repeater's mesh network settings. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct NetworkSettingsScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "NetworkSettingsScreen";
};
