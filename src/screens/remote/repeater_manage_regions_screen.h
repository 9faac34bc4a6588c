#pragma once

#include <QByteArray>

// The regions a repeater repeats, with their flood permissions.
struct RepeaterManageRegionsScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "RepeaterManageRegionsScreen";
};
