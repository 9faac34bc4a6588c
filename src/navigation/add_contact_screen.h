#pragma once

#include "utils/hex_util.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The add-contact form, as code outside the interface opens it: the add
// dialog's "Edit", an advert link, a contact card in a message. Its state
// lives with the discover screens.
struct AddContactScreen {
    struct Args {
        QString name;
        // 1 chat user, 2 repeater, 3 room server, 4 sensor; any other value
        // leaves the form at a chat user.
        int type = 1;
        // The key as bytes; the form shows it as hexadecimal text.
        QByteArray publicKey;
        // Adds once the screen is shown, without waiting for the user.
        bool addAtOnce = false;
    };
    using Result = void;
    static constexpr const char *name = "AddContactScreen";

    // What a host that prints the opening shows: "name" (left out when
    // empty), "type", "publicKeyHex" and "addAtOnce".
    static QVariantMap routeArguments(const Args &args) {
        QVariantMap arguments{{QStringLiteral("type"), args.type},
                              {QStringLiteral("publicKeyHex"), HexUtil::bytesToHex(args.publicKey)},
                              {QStringLiteral("addAtOnce"), args.addAtOnce}};
        if (!args.name.isEmpty()) arguments.insert(QStringLiteral("name"), args.name);
        return arguments;
    }
};
