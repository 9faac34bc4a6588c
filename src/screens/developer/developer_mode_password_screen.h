#pragma once

#include "constants.h"

#include <QByteArray>

// The password that switches developer mode on, opened from the About screen.
// Declared for the control that opens it: its state names it as its `Screen`
// and registers under it (Navigator::hasScreen).
struct DeveloperModePasswordScreen {
    struct Args {
        // The bcrypt hash the typed text is checked against: the build's.
        QByteArray passwordHash = QByteArray(Constants::developerMode.passwordHash);
    };
    using Result = void;
    static constexpr const char *name = "DeveloperModePasswordScreen";
};
