#pragma once

#include "database/rows/contact.h"

#include <QString>

#include <optional>

// Logging in to a repeater, for every place that opens it (a tapped contact,
// the contact screen's telemetry). The view and its state live with the
// remote-management screens.
struct RepeaterLoginScreen {
    struct Args {
        // The repeater's stored row.
        Contact contact;
        // After the login (or on resuming the stored session) the screen
        // closes with true and its opener goes on, instead of opening the
        // management screen.
        bool completion = false;
        // Texts in place of the usual heading and foot text.
        std::optional<QString> description;
        std::optional<QString> hint;
    };
    // True when it closed logged in with a completion.
    using Result = bool;
    static constexpr const char *name = "RepeaterLoginScreen";
};
