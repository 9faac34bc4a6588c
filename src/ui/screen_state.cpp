/*
 * Runs a screen's action as a task held by the state, and closes the screen when it succeeds.
 * runAction() sets the busy flag before the task starts; runGuarded() clears it once the action
 * has ended, either way, and before a message is awaited.
 */
#include "ui/screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "utils/call.h"

ScreenState::ScreenState(QObject *parent) : QObject(parent) {}

ScreenState::~ScreenState() = default;

void ScreenState::goBack() { close(); }

void ScreenState::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void ScreenState::closeWith(const QVariant &result) { Navigator::instance().close(screenId(), result); }

void ScreenState::runAction(OwnedTask<void> action, QString failureTitle, QString doneText) {
    if (_busy) return;
    setBusy(true);
    _tasks.start(runGuarded(std::move(action), std::move(failureTitle), std::move(doneText)));
}

OwnedTask<void> ScreenState::runGuarded(OwnedTask<void> action, QString failureTitle, QString doneText) {
    // The failure comes back as a value because co_await is not allowed inside a catch block, and
    // showing the error needs one.
    const std::exception_ptr failure = co_await call([&] { return failureOf([&] { return std::move(action); }); });
    setBusy(false);
    if (failure) {
        const std::optional<QString> title = failureTitle.isEmpty() ? std::nullopt : std::optional(failureTitle);
        co_await call([&] { return DialogUtil::showErrorException(failure, title); });
        co_return;
    }
    if (!doneText.isEmpty()) co_await call([&] { return DialogUtil::showSuccessMessage(doneText); });
    close();
}
