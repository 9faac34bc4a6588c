#pragma once

#include <QByteArray>

// Turning a repeater's repeat mode on or off. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct RepeatSettingsScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "RepeatSettingsScreen";
};
