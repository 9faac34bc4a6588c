#pragma once

#include "packets/login_success_push.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// The direct conversation with one contact, as the core declares it, and the
// way into it for every place that opens one (the contact screen, a tapped
// notification, NavigationUtil, the chats list, a room login). The view and
// its state live with the contact screens.
class ContactMessagesScreen {
public:
    struct Options {
        // Text of a banner above the list.
        std::optional<QString> infoBannerText;
        // The reply of a successful room-server login.
        std::optional<LoginSuccessPush> roomLoginResponse;
        bool showMessageComposer = true;
    };
    struct Args {
        // The contact's key.
        QByteArray publicKey;
        Options options;
    };
    using Result = void;
    static constexpr const char *name = "ContactMessagesScreen";

    // "/contacts/<key hex>/messages": one copy per contact on top.
    static QString path(const Args &args);
    // The key in hexadecimal as "publicKey", "showMessageComposer", and the
    // banner's text and the login reply when given.
    static QVariantMap routeArguments(const Args &args);

    // Dismisses the contact's notifications, then opens its conversation
    // unless that conversation is on top. Completes when the screen closes
    // (at once when nothing was opened).
    static QCoro::Task<void> open(QByteArray publicKey, Options options);
    static QCoro::Task<void> open(QByteArray publicKey) { return open(std::move(publicKey), Options()); }
};
