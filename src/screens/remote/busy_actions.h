#pragma once

#include "utils/owned_task.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class TaskOwner;

// The named actions of a remote node's screen or tab, each running at most
// once at a time: its busy flag is set while its body runs. A failure of the
// body is shown once the flag is cleared. The actions only touch it while
// their owner lives: hold it in the object whose task owner runs them (a
// screen state's base owner included), so they end with it.
class BusyActions {
public:
    using Body = std::function<OwnedTask<void>()>;
    using ShowFailure = OwnedTask<void> (*)(std::exception_ptr failure);

    // `changed` runs each time a flag is set or cleared; `showFailure` shows
    // what a body threw.
    BusyActions(std::function<void()> changed, ShowFailure showFailure);

    bool contains(const QString &action) const { return _busy.contains(action); }
    QStringList actions() const { return _busy.values(); }

    // Sets the flag `action` and starts `body` in `owner`; nothing while the
    // flag is set.
    void run(TaskOwner &owner, const QString &action, Body body);

private:
    OwnedTask<void> guarded(QString action, Body body);

    const std::function<void()> _changed;
    const ShowFailure _showFailure;
    QSet<QString> _busy;
};
