/*
 * Sets an action's flag before its body starts, so a second call is refused at once, and clears it
 * when the body ends.
 */
#include "busy_actions.h"

#include "navigation/showing_failure.h"
#include "utils/task_owner.h"

BusyActions::BusyActions(std::function<void()> changed, ShowFailure showFailure)
    : _changed(std::move(changed)), _showFailure(showFailure) {}

void BusyActions::run(TaskOwner &owner, const QString &action, Body body) {
    if (_busy.contains(action)) return;
    _busy.insert(action);
    _changed();
    owner.start(guarded(action, std::move(body)));
}

OwnedTask<void> BusyActions::guarded(QString action, Body body) {
    // The failure comes back as a value, so the flag is cleared whether or not the body threw.
    const std::exception_ptr failure = co_await call([&] { return failureOf(std::move(body)); });
    _busy.remove(action);
    _changed();
    if (failure) co_await _showFailure(failure);
}
