#pragma once

#include "navigation/dialog_choice.h"
#include "navigation/dialog_presenter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>

// The dialogs the application shows to the user. They show nothing when no
// window is shown (no presenter): message bars and the information and
// add-contact dialogs then complete at once, a confirmation answers false and
// every other question answers none.
class DialogUtil {
public:
    static constexpr std::chrono::milliseconds animationDuration{250};
    struct Margin {
        int left, top, right, bottom;
    };
    static constexpr Margin margin{4, 8, 4, 8};

    static constexpr std::chrono::milliseconds successDuration{5000};
    static constexpr std::chrono::milliseconds errorDuration{15000};
    static constexpr std::chrono::milliseconds infoDuration{5000};

    // Message bars: one is visible at a time; a new one first closes the one
    // shown. The title and duration default to the kind's ("Success" 5 s,
    // "Error" 15 s, "Info" 5 s). Each completes once its bar is on its way.
    static QCoro::Task<void> showSuccessMessage(QString message, std::optional<QString> title = std::nullopt,
                                                std::optional<std::chrono::milliseconds> duration = std::nullopt);
    static QCoro::Task<void> showErrorMessage(QString message, std::optional<QString> title = std::nullopt,
                                              std::optional<std::chrono::milliseconds> duration = std::nullopt);
    static QCoro::Task<void> showInfoMessage(QString message, std::optional<QString> title = std::nullopt,
                                             std::optional<std::chrono::milliseconds> duration = std::nullopt);

    // Closes the message bar and every open dialog; questions still open
    // answer as dismissed (false, none). Does nothing without a window.
    static void closeAll();

    // An error bar with the text of a caught failure (see textForException).
    static QCoro::Task<void> showErrorException(std::exception_ptr error, std::optional<QString> title = std::nullopt,
                                                std::optional<std::chrono::milliseconds> duration = std::nullopt);
    // A CustomException's message, a CompanionErrorException's own text, any
    // other exception's what(); never fails.
    static QString textForException(const std::exception_ptr &error);

    // Asks a yes/no question; true only when the user confirms. The buttons
    // default to the catalogue's "confirm" and "dismiss" texts.
    static QCoro::Task<bool> showConfirmDialog(QString message, QString title,
                                               std::optional<QString> confirmButtonText = std::nullopt,
                                               std::optional<QString> cancelButtonText = std::nullopt);

    // A modal dialog with a scrollable message and a "Dismiss" action; completes when it closes.
    static QCoro::Task<void> showInfoDialog(QString title, QString message);

    // A one-line prompt opened with `initialValue` wholly selected. The text
    // exactly as typed (untrimmed, maybe empty), or none when cancelled.
    static QCoro::Task<std::optional<QString>>
    showTextInputDialog(QString title, std::optional<QString> hintText = std::nullopt, QString initialValue = {},
                        DialogPresenter::KeyboardType keyboardType = DialogPresenter::KeyboardType::Text);

    // The answer of showSingleChoiceDialog: the chosen item, or OK (keep the
    // current value), or neither.
    template <std::derived_from<DialogChoice> T> struct SingleChoice {
        std::optional<T> chosen;
        bool ok = false;
    };

    // A list of the items' labels under the message; tapping a row chooses it.
    // OK is offered only when `showOk` is true.
    template <std::derived_from<DialogChoice> T>
    static QCoro::Task<SingleChoice<T>> showSingleChoiceDialog(QList<T> items, QString message, bool showOk,
                                                               QString title) {
        DialogPresenter *shown = presenter();
        if (!shown) co_return SingleChoice<T>{};
        QStringList labels;
        for (const T &item : items)
            labels.append(item.label());
        const DialogPresenter::SingleChoiceAnswer answer =
            co_await shown->showSingleChoiceDialog(std::move(title), std::move(message), std::move(labels), showOk);
        if (answer.index && *answer.index >= 0 && *answer.index < items.size())
            co_return SingleChoice<T>{items.at(*answer.index), false};
        co_return SingleChoice<T>{std::nullopt, answer.ok && showOk};
    }

    // The key-prefix size (1, 2 or 4 bytes) of a zero-hop ping to the contact
    // with `publicKey`, remembered for the next time; none when cancelled.
    static QCoro::Task<std::optional<int>> showPingDialog(QByteArray publicKey);

    // Adds a contact to the radio; true when it was added, false when the user
    // declined to overwrite a stored one.
    using ContactAdder = std::function<QCoro::Task<bool>(QString name, QByteArray publicKey, int type)>;
    static void setContactAdder(ContactAdder adder);

    // Offers to add a contact received through a link: "Add Contact" adds it
    // and closes on success, the edit button opens the add-contact screen
    // prefilled. Completes when the dialog closes.
    static QCoro::Task<void> showAddContactDialog(QString name, QByteArray publicKey, int type);

    // Asks where to save `bytes`, offering `suggestedName`, and writes them
    // there as a UserFile: readable and writable by the user only, and a
    // failed write leaves a file already there as it was. The path written;
    // none when cancelled or no window is shown. Throws std::runtime_error
    // when the file cannot be written.
    static QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QByteArray bytes);
    // As above for a file too large to hold in memory: `write` writes it to
    // the chosen path (see Database::exportDatabaseTo).
    using FileWriter = std::function<QCoro::Task<void>(QString path)>;
    static QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileWriter write);

    // The presenter of the current window, or nullptr when none is shown. Not owned.
    static DialogPresenter *presenter();
    static void setPresenter(DialogPresenter *presenter);

private:
    static QCoro::Task<void> showMessageBar(DialogPresenter::MessageBarKind kind, QString message, QString title,
                                            std::chrono::milliseconds duration);
};
