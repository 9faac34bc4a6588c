#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class Connection;

// What the Bluetooth transport needs from the layers above it: the current
// connection, dialogs and the system settings page. The application wires
// these at start-up; left unset, each behaves as when no window is shown
// (nothing is shown, a question is answered no) and changes nothing.
struct BleAppServices {
    // The address of the system's Bluetooth settings, which openUrl receives
    // when the user chooses to pair.
    static constexpr const char *bluetoothSettingsUrl = "ms-settings:bluetooth";

    // Clears the connection manager's current connection while it is this one.
    std::function<void(Connection *connection)> clearCurrentConnection;
    // A confirmation dialog; yields true only when confirmed.
    std::function<QCoro::Task<bool>(const QString &title, const QString &message, const QString &confirmText,
                                    const QString &cancelText)>
        showConfirmDialog;
    std::function<void(const QString &title, const QString &message, std::chrono::seconds duration)> showErrorMessage;
    std::function<void(const QString &url)> openUrl;
};
