#pragma once

#include "utils/hex_util.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The first-run setup of a radio, which the radio session opens for a radio
// not set up before. Its state lives with the onboarding screens.
struct SetupScreen {
    struct Args {
        // The radio's 32-byte public key; empty when opened without one.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "SetupScreen";
    // The opening as hosts that print it show it: the key in lowercase hex.
    static QVariantMap routeArguments(const Args &args) {
        return {{QStringLiteral("publicKey"), HexUtil::bytesToHex(args.publicKey)}};
    }
};
