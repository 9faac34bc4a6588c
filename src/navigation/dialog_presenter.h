#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

// What shows the dialogs of DialogUtil in a window. The application's root
// view provides one; tests provide one that answers as scripted.
//
// Only the confirmation must be provided. Every other dialog answers, by
// default, as if the user closed it without choosing: a presenter that cannot
// show a dialog behaves like a dismissed one.
class DialogPresenter {
public:
    enum class MessageBarKind { Success, Error, Info };

    // A transient bar at the bottom of the window. The texts are plain text.
    struct MessageBar {
        MessageBarKind kind = MessageBarKind::Info;
        QString title;
        QString message;
        std::chrono::milliseconds duration{0};
    };

    enum class KeyboardType { Text, Number, Decimal };

    struct TextInput {
        QString title;
        std::optional<QString> hintText;
        QString initialValue;
        KeyboardType keyboardType = KeyboardType::Text;
    };

    // The single-choice answer: the index of the tapped row, or OK (keep the
    // current value), or neither when the dialog was cancelled or closed.
    struct SingleChoiceAnswer {
        std::optional<int> index;
        bool ok = false;
    };

    struct PingRow {
        int size = 0;
        QString title;
        QString subtitle;
    };

    struct AddContact {
        QString name;
        QString shortPublicKey;
        int type = 0;
    };
    // How the add-contact dialog closed.
    enum class AddContactOutcome { Closed, Added, Edit };
    // Run by the dialog's add button; true closes the dialog, false keeps it open.
    using AddContactAction = std::function<QCoro::Task<bool>()>;

    virtual ~DialogPresenter() = default;

    // Closes the message bar on display, if any; completes once it has gone.
    virtual QCoro::Task<void> closeMessageBar() { co_return; }
    // Closes the message bar and every open dialog at once; each question
    // still open answers as dismissed.
    virtual void closeAll() {}
    // Starts showing a bar; completes once it is on its way.
    virtual QCoro::Task<void> showMessageBar(MessageBar bar) {
        Q_UNUSED(bar);
        co_return;
    }

    // A yes/no question with the two button texts; true only when the confirm button is pressed.
    virtual QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                                QString cancelButtonText) = 0;

    // Completes when the dialog closes.
    virtual QCoro::Task<void> showInfoDialog(QString title, QString message) {
        Q_UNUSED(title);
        Q_UNUSED(message);
        co_return;
    }

    // The text as typed, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> showTextInputDialog(TextInput input) {
        Q_UNUSED(input);
        co_return std::nullopt;
    }

    virtual QCoro::Task<SingleChoiceAnswer> showSingleChoiceDialog(QString title, QString message, QStringList labels,
                                                                   bool showOk) {
        Q_UNUSED(title);
        Q_UNUSED(message);
        Q_UNUSED(labels);
        Q_UNUSED(showOk);
        co_return SingleChoiceAnswer{};
    }

    // The size of the tapped row, or none.
    virtual QCoro::Task<std::optional<int>> showPingDialog(QString title, QList<PingRow> rows, int selectedSize) {
        Q_UNUSED(title);
        Q_UNUSED(rows);
        Q_UNUSED(selectedSize);
        co_return std::nullopt;
    }

    virtual QCoro::Task<AddContactOutcome> showAddContactDialog(AddContact contact, AddContactAction add) {
        Q_UNUSED(contact);
        Q_UNUSED(add);
        co_return AddContactOutcome::Closed;
    }

    // The window's file dialog filtered to images: the chosen path, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImageFile() { co_return std::nullopt; }

    // The window's save dialog offering `suggestedName`: the chosen path, or
    // none when cancelled. Writing the file is the caller's.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName) {
        Q_UNUSED(suggestedName);
        co_return std::nullopt;
    }

    // The window's open dialog showing the files `nameFilters` select
    // ("Configuration files (*.json)"; the first is chosen at first): the path
    // of the existing file chosen, or none when cancelled. Reading it is the caller's.
    virtual QCoro::Task<std::optional<QString>> pickOpenFile(QStringList nameFilters) {
        Q_UNUSED(nameFilters);
        co_return std::nullopt;
    }
};
