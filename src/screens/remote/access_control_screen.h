#pragma once

#include <QByteArray>

// Adding and removing the users of a repeater or room server. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct AccessControlScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "AccessControlScreen";
};
