#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>

class TrellunePath;

// The window as the services and the application's objects reach it: whether
// one is shown, its message bars and dialogs, the clipboard, and the screens
// the core opens by itself. The navigation installs the window's side once a
// window can be shown; until then nothing is shown, a confirmation answers
// false and every other question answers none.
class ShownWindow {
public:
    using Title = std::optional<QString>;
    using Duration = std::optional<std::chrono::milliseconds>;

    virtual ~ShownWindow() = default;

    // The installed window, or the one that shows nothing. Never null.
    static ShownWindow &current();
    // Not owned; it lives as long as the program.
    static void install(ShownWindow *window);

    // A CustomException's message, a CompanionErrorException's own text, any
    // other exception's what(); never fails.
    static QString textForException(const std::exception_ptr &error);

    // Whether a view is shown that the user can be asked through.
    virtual bool isShown() { return false; }

    // Message bars; the title and duration default to the kind's.
    virtual QCoro::Task<void> showSuccessMessage(QString message, Title title = std::nullopt,
                                                 Duration duration = std::nullopt);
    virtual QCoro::Task<void> showErrorMessage(QString message, Title title = std::nullopt,
                                               Duration duration = std::nullopt);
    virtual QCoro::Task<void> showInfoMessage(QString message, Title title = std::nullopt,
                                              Duration duration = std::nullopt);
    // An error bar with the text of a caught failure.
    virtual QCoro::Task<void> showErrorException(std::exception_ptr error, Title title = std::nullopt,
                                                 Duration duration = std::nullopt);
    // True only when the user confirms; the buttons default to "confirm" and "dismiss".
    virtual QCoro::Task<bool> showConfirmDialog(QString message, QString title,
                                                std::optional<QString> confirmButtonText = std::nullopt,
                                                std::optional<QString> cancelButtonText = std::nullopt);

    // Asks where to save `bytes` and writes them there; the path written, none
    // when cancelled. Throws std::runtime_error when the file cannot be written.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QByteArray bytes);
    // A file to read, one of `nameFilters`; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickOpenFile(QStringList nameFilters);
    // A picture file; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImageFile();

    // Puts `text` on the clipboard and says so in a short message bar.
    virtual QCoro::Task<void> copyToClipboard(QString text);

    // The first-run setup of the radio with `publicKey`; completes when it closes.
    virtual QCoro::Task<void> openRadioSetup(QByteArray publicKey);
    // A trace of `path` under the traced contact's name; opened, not awaited.
    virtual void openPathTrace(QString subtitle, const TrellunePath &path);
};
