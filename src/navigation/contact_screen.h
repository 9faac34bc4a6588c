#pragma once

#include <QByteArray>
#include <QVariantMap>

// The screen of one stored contact, for the places of the core that open it
// (a sensor's entry, a tapped contact). Its state lives with the contact
// screens; every copy has the path "/ContactScreen".
struct ContactScreen {
    struct Args {
        // The contact's key.
        QByteArray publicKey;
    };
    using Result = void;
    static constexpr const char *name = "ContactScreen";

    // {"publicKey": the key in lower-case hexadecimal}.
    static QVariantMap routeArguments(const Args &args);
};
