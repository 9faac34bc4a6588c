#pragma once

#include "packets/login_success_push.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The way into a direct conversation, for every place that opens one (the
// contact screen, a tapped notification, NavigationUtil, the chats list, a
// room login). The view and its state live with the contact screens.
class ContactMessagesScreen {
public:
    struct Options {
        // Text of a banner above the list.
        std::optional<QString> infoBannerText;
        // The reply of a successful room-server login.
        std::optional<LoginSuccessPush> roomLoginResponse;
        bool showMessageComposer = true;
    };

    static constexpr const char *screenName = "ContactMessagesScreen";

    // Dismisses the contact's notifications, then pushes the route
    // "/contacts/<key hex>/messages" unless that route is on top. Completes
    // when the pushed screen closes (at once when nothing was pushed).
    static QCoro::Task<void> open(QByteArray publicKey, Options options);
    static QCoro::Task<void> open(QByteArray publicKey) { return open(std::move(publicKey), Options()); }
};
