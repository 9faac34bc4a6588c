#pragma once

#include "objects/companion_setup/companion_setup_v1.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The screen that applies a companion-setup link's settings, channels and
// contacts to the connected radio. Opened by a tapped, pasted or scanned
// link; a later issue builds its state, and until then such a link is not
// handled (its caller tells the user).
struct CompanionSetupScreen {
    struct Args {
        CompanionSetupV1 setup;
    };
    using Result = void;
    static constexpr const char *name = "CompanionSetupScreen";
    // The opening as hosts that print it show it.
    static QVariantMap routeArguments(const Args &args) {
        return {{QStringLiteral("setup"), QVariant::fromValue(args.setup)}};
    }
};
