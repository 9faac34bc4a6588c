#pragma once

#include <QByteArray>

// The regions a repeater repeats. Not built yet: while no
// state implements it, the settings row that opens it is hidden.
struct RepeaterManageRegionsScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "RepeaterManageRegionsScreen";
};
