#pragma once

#include "navigation/dialog_presenter.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// A dialog presenter for tests: records every dialog and bar it is asked to
// show and answers as scripted. An empty script answers as a dismissed dialog
// (false, none). `events` keeps the order of bar closes and shows.
class RecordingDialogPresenter : public DialogPresenter {
public:
    struct Confirmation {
        QString message, title, confirmButtonText, cancelButtonText;
    };
    struct InfoDialog {
        QString title, message;
    };
    struct SingleChoiceRequest {
        QString title, message;
        QStringList labels;
        bool showOk = false;
    };
    struct PingRequest {
        QString title;
        QList<PingRow> rows;
        int selectedSize = 0;
    };

    // Installs itself as DialogUtil's presenter; uninstalls on destruction.
    RecordingDialogPresenter();
    ~RecordingDialogPresenter() override;

    std::vector<MessageBar> messageBars;
    QStringList events; // "close", then "show <title>"; "closeAll" for closeAll
    std::vector<Confirmation> confirmations;
    std::vector<InfoDialog> infoDialogs;
    std::vector<TextInput> textInputs;
    std::vector<SingleChoiceRequest> singleChoices;
    std::vector<PingRequest> pings;
    std::vector<AddContact> addContacts;

    std::deque<bool> confirmAnswers;
    // Awaited by showConfirmDialog before it answers, to stand for a user who
    // takes their time; unset answers at once.
    std::function<QCoro::Task<void>()> confirmDelay;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<SingleChoiceAnswer> singleChoiceAnswers;
    std::deque<std::optional<int>> pingAnswers;
    // Plays the add-contact dialog (press add, close, edit); closes it unset.
    std::function<QCoro::Task<AddContactOutcome>(AddContactAction)> addContactScript;
    // Plays the image file dialog; unset answers none (cancelled).
    std::function<QCoro::Task<std::optional<QString>>()> imagePickScript;
    // The names the save dialog offered, and its scripted answers (none: cancelled).
    QStringList saveFileNames;
    std::deque<std::optional<QString>> saveFileAnswers;
    // The name filters of each open dialog, and its scripted answers (none: cancelled).
    std::vector<QStringList> openFileFilters;
    std::deque<std::optional<QString>> openFileAnswers;
    // Awaited by closeMessageBar, to stand for the bar's slide-out; unset closes at once.
    std::function<QCoro::Task<void>()> closeMessageBarDelay;

    QCoro::Task<void> closeMessageBar() override;
    QCoro::Task<void> showMessageBar(MessageBar bar) override;
    void closeAll() override { events.append(QStringLiteral("closeAll")); }
    QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                        QString cancelButtonText) override;
    QCoro::Task<void> showInfoDialog(QString title, QString message) override;
    QCoro::Task<std::optional<QString>> showTextInputDialog(TextInput input) override;
    QCoro::Task<SingleChoiceAnswer> showSingleChoiceDialog(QString title, QString message, QStringList labels,
                                                           bool showOk) override;
    QCoro::Task<std::optional<int>> showPingDialog(QString title, QList<PingRow> rows, int selectedSize) override;
    QCoro::Task<AddContactOutcome> showAddContactDialog(AddContact contact, AddContactAction add) override;
    QCoro::Task<std::optional<QString>> pickImageFile() override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> pickOpenFile(QStringList nameFilters) override;
};
