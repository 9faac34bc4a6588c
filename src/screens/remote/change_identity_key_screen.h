#pragma once

#include <QByteArray>

// Choosing a new identity key (and with it a new prefix) for a repeater. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct ChangeIdentityKeyScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "ChangeIdentityKeyScreen";
};
