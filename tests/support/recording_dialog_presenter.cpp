/*
 * Takes the place of the application's dialogs: requests are noted in public lists, and answers
 * come from queues or script functions that a test fills in. The methods are coroutines, so a
 * scripted delay can hold a dialog open while the test goes on. The object must outlive the calls
 * waiting on it.
 */
#include "support/recording_dialog_presenter.h"

#include "navigation/dialog_util.h"

namespace {
// Uses up one answer per call. With true and false queued, the first dialog gets true, the second
// false, and later ones whenEmpty.
template <typename T> T takeFirst(std::deque<T> &script, T whenEmpty) {
    if (script.empty()) return whenEmpty;
    T answer = std::move(script.front());
    script.pop_front();
    return answer;
}
} // namespace

RecordingDialogPresenter::RecordingDialogPresenter() { DialogUtil::setPresenter(this); }

RecordingDialogPresenter::~RecordingDialogPresenter() {
    // Another presenter may have been installed since; that one is left in place.
    if (DialogUtil::presenter() == this) DialogUtil::setPresenter(nullptr);
}

QCoro::Task<void> RecordingDialogPresenter::closeMessageBar() {
    // The event is noted after the delay, so "close" marks the end of the closing, not the
    // request.
    if (closeMessageBarDelay) co_await closeMessageBarDelay();
    events.append(QStringLiteral("close"));
}

QCoro::Task<void> RecordingDialogPresenter::showMessageBar(MessageBar bar) {
    // The title is read before the bar is moved into the list.
    events.append(QStringLiteral("show ") + bar.title);
    messageBars.push_back(std::move(bar));
    co_return;
}

QCoro::Task<bool> RecordingDialogPresenter::showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                                              QString cancelButtonText) {
    confirmations.push_back({message, title, confirmButtonText, cancelButtonText});
    // The request is recorded before the wait and the answer taken after it, so a test can see the
    // dialog open and queue the answer then.
    if (confirmDelay) co_await confirmDelay();
    co_return takeFirst(confirmAnswers, false);
}

QCoro::Task<void> RecordingDialogPresenter::showInfoDialog(QString title, QString message) {
    infoDialogs.push_back({title, message});
    co_return;
}

QCoro::Task<std::optional<QString>> RecordingDialogPresenter::showTextInputDialog(TextInput input) {
    textInputs.push_back(input);
    // The type is spelled out because std::nullopt alone would not match the queue's element type.
    // A queued nullopt stands for a cancelled dialog between answered ones.
    co_return takeFirst<std::optional<QString>>(textAnswers, std::nullopt);
}

QCoro::Task<DialogPresenter::SingleChoiceAnswer>
RecordingDialogPresenter::showSingleChoiceDialog(QString title, QString message, QStringList labels, bool showOk) {
    singleChoices.push_back({title, message, labels, showOk});
    co_return takeFirst(singleChoiceAnswers, SingleChoiceAnswer{});
}

QCoro::Task<std::optional<int>> RecordingDialogPresenter::showPingDialog(QString title, QList<PingRow> rows,
                                                                         int selectedSize) {
    pings.push_back({title, rows, selectedSize});
    co_return takeFirst<std::optional<int>>(pingAnswers, std::nullopt);
}

QCoro::Task<DialogPresenter::AddContactOutcome> RecordingDialogPresenter::showAddContactDialog(AddContact contact,
                                                                                               AddContactAction add) {
    addContacts.push_back(contact);
    if (!addContactScript) co_return AddContactOutcome::Closed;
    // The script receives the add action and decides whether and when to run it; its outcome
    // becomes the dialog's.
    co_return co_await addContactScript(std::move(add));
}

QCoro::Task<std::optional<QString>> RecordingDialogPresenter::pickImageFile() {
    if (!imagePickScript) co_return std::nullopt;
    co_return co_await imagePickScript();
}

QCoro::Task<std::optional<QString>> RecordingDialogPresenter::pickSaveFile(QString suggestedName) {
    saveFileNames.append(suggestedName);
    co_return takeFirst<std::optional<QString>>(saveFileAnswers, std::nullopt);
}

QCoro::Task<std::optional<QString>> RecordingDialogPresenter::pickOpenFile(QStringList nameFilters) {
    openFileFilters.push_back(nameFilters);
    co_return takeFirst<std::optional<QString>>(openFileAnswers, std::nullopt);
}
