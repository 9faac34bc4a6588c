#pragma once

#include "database/rows/contact.h"

// Logging in to a sensor to manage it. The view and its state live with the
// remote-management screens.
struct SensorLoginScreen {
    struct Args {
        // The sensor's stored row.
        Contact contact;
    };
    using Result = void;
    static constexpr const char *name = "SensorLoginScreen";
};
