#pragma once

#include <QByteArray>
#include <QString>

// Setting the position a node advertises. Not built yet: while no state implements
// it, the settings row that opens it is hidden.
struct ChangePositionScreen {
    struct Args {
        // The node's key.
        QByteArray publicKey;
        // The notice under the map: the position is broadcast publicly.
        QString notice;
    };
    using Result = void;
    static constexpr const char *name = "ChangePositionScreen";
};
