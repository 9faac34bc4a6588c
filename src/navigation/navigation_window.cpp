/*
 * Answers the core's requests for a window by passing them on and keeps no state of its own
 * between calls. Messages, confirmation and saving go to DialogUtil, text to ClipboardUtil, and
 * the two file pickers straight to the current presenter. Whether a window counts as shown, and
 * the opening of screens, rest with the Navigator, whose setHost() calls install().
 */
#include "navigation/navigation_window.h"

#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/setup_screen.h"
#include "navigation/trace_path_screen.h"

void NavigationWindow::install() {
    // A function static, so the pointer handed over stays valid after the return and repeated
    // installs pass the same object.
    static NavigationWindow window;
    ShownWindow::install(&window);
}

// Follows the navigator's host, not the dialog presenter, so the pickers still check for a
// presenter themselves.
bool NavigationWindow::isShown() { return Navigator::instance().hasContext(); }

QCoro::Task<void> NavigationWindow::showSuccessMessage(QString message, Title title, Duration duration) {
    return DialogUtil::showSuccessMessage(std::move(message), std::move(title), duration);
}

QCoro::Task<void> NavigationWindow::showErrorMessage(QString message, Title title, Duration duration) {
    return DialogUtil::showErrorMessage(std::move(message), std::move(title), duration);
}

QCoro::Task<void> NavigationWindow::showInfoMessage(QString message, Title title, Duration duration) {
    return DialogUtil::showInfoMessage(std::move(message), std::move(title), duration);
}

QCoro::Task<void> NavigationWindow::showErrorException(std::exception_ptr error, Title title, Duration duration) {
    return DialogUtil::showErrorException(std::move(error), std::move(title), duration);
}

QCoro::Task<bool> NavigationWindow::showConfirmDialog(QString message, QString title,
                                                      std::optional<QString> confirmButtonText,
                                                      std::optional<QString> cancelButtonText) {
    return DialogUtil::showConfirmDialog(std::move(message), std::move(title), std::move(confirmButtonText),
                                         std::move(cancelButtonText));
}

QCoro::Task<std::optional<QString>> NavigationWindow::saveFile(QString suggestedName, QByteArray bytes) {
    return DialogUtil::saveFile(std::move(suggestedName), std::move(bytes));
}

QCoro::Task<std::optional<QString>> NavigationWindow::pickOpenFile(QStringList nameFilters) {
    DialogPresenter *presenter = DialogUtil::presenter();
    // Without a presenter the answer is an empty optional, not an error.
    if (!presenter) co_return std::nullopt;
    co_return co_await presenter->pickOpenFile(std::move(nameFilters));
}

QCoro::Task<std::optional<QString>> NavigationWindow::pickImageFile() {
    DialogPresenter *presenter = DialogUtil::presenter();
    if (!presenter) co_return std::nullopt;
    co_return co_await presenter->pickImageFile();
}

QCoro::Task<void> NavigationWindow::copyToClipboard(QString text) { return ClipboardUtil::copy(std::move(text)); }

QCoro::Task<void> NavigationWindow::openRadioSetup(QByteArray publicKey) {
    // Completes when the setup screen closes, or at once when no window is shown; the two look
    // alike to the caller.
    co_await Navigator::instance().open<SetupScreen>({.publicKey = std::move(publicKey)});
}

// Returns once the screen is pushed, and the caller does not learn whether it was.
void NavigationWindow::openPathTrace(QString subtitle, const TrellunePath &path) {
    // The screen runs on its own; it answers nothing.
    Navigator::instance().open<TracePathScreen>({.subtitle = std::move(subtitle), .path = path});
}
