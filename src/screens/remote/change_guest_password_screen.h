#pragma once

#include <QByteArray>
#include <QString>

// Changing a node's guest password. Not built yet: while no state implements
// it, the settings row that opens it is hidden.
struct ChangeGuestPasswordScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
        // What the password allows, shown above the field.
        QString explanation;
    };
    using Result = void;
    static constexpr const char *name = "ChangeGuestPasswordScreen";
};
