#pragma once

#include <QByteArray>

// Setting a node's automatic advert intervals. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct ChangeAdvertIntervalsScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "ChangeAdvertIntervalsScreen";
};
