#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

// Whether a repeater login may go out, from the remote configuration's
// guest-login settings. Only guest passwords are ever refused.
class GuestLoginPolicy {
public:
    struct Settings {
        QStringList guestPasswords{QString()};
        bool guestLoginEnabled = true;
        std::optional<QString> guestLoginDisabledMessage;
        bool floodRoutedGuestLoginEnabled = true;
        std::optional<QString> floodRoutedGuestLoginDisabledMessage;
    };

    GuestLoginPolicy() = delete;

    static QCoro::Task<Settings> readSettings();

    // The message that refuses the login, or nothing when it may be sent.
    // `outPathLen` -1 is a contact without a known path (flood-routed).
    static std::optional<QString> refusal(const QString &password, int outPathLen, const Settings &settings);
};
