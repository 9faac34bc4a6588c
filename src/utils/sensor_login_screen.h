#pragma once

#include "database/rows/contact.h"

// Logging in to a sensor to manage it. Not built yet: while no state
// implements it, a sensor offers no way to manage it.
struct SensorLoginScreen {
    struct Args {
        // The sensor's stored row.
        Contact contact;
    };
    using Result = void;
    static constexpr const char *name = "SensorLoginScreen";
};
