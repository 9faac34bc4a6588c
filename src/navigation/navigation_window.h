#pragma once

#include "services/shown_window.h"

// The window's side of ShownWindow: the dialogs, the clipboard and the
// navigator, each asked as it stands at the call.
class NavigationWindow final : public ShownWindow {
public:
    // Installs the one instance; called whenever a window's host or
    // presenter is set, so the core reaches the window from then on.
    static void install();

    bool isShown() override;
    QCoro::Task<void> showSuccessMessage(QString message, Title title, Duration duration) override;
    QCoro::Task<void> showErrorMessage(QString message, Title title, Duration duration) override;
    QCoro::Task<void> showInfoMessage(QString message, Title title, Duration duration) override;
    QCoro::Task<void> showErrorException(std::exception_ptr error, Title title, Duration duration) override;
    QCoro::Task<bool> showConfirmDialog(QString message, QString title, std::optional<QString> confirmButtonText,
                                        std::optional<QString> cancelButtonText) override;
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QByteArray bytes) override;
    QCoro::Task<std::optional<QString>> pickOpenFile(QStringList nameFilters) override;
    QCoro::Task<std::optional<QString>> pickImageFile() override;
    QCoro::Task<void> copyToClipboard(QString text) override;
    QCoro::Task<void> openRadioSetup(QByteArray publicKey) override;
    void openPathTrace(QString subtitle, const TrellunePath &path) override;
};
