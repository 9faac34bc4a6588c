#pragma once

#include "navigation/navigated_state.h"
#include "ui/screen_context.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The base of every screen's state. The navigator makes the state from the
// screen's arguments (Navigator::open<State>) and its view receives it as
// `required property FooScreenState screenState`; it lives as long as the
// view. It holds the screen's id, the tasks it starts (ended when it goes:
// nothing resumes a task while the state is destroyed, so the derived
// members go first safely), its busy state and the way it closes.
class ScreenState : public QObject, public NavigatedState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    ~ScreenState() override;

    // An action of the screen is running (runAction).
    bool isBusy() const { return _busy; }
    int runningTasks() const { return _tasks.runningTasks(); }
    bool isIdle() const { return runningTasks() == 0; }

    // Closes the screen without a result, as its back control does.
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void busyChanged();

protected:
    explicit ScreenState(QObject *parent = nullptr);

    const ScreenContext &context() const { return _context; }
    TaskOwner &tasks() { return _tasks; }
    void start(OwnedTask<void> task) { _tasks.start(std::move(task)); }

    // Runs `action` with the screen busy, unless one runs already. A failure
    // is shown in the error bar, under `failureTitle` when one is given, and
    // the screen stays;
    // on success `doneText` (when given) is shown and the screen closes.
    void runAction(OwnedTask<void> action, QString failureTitle, QString doneText = {});

    // Closes the screen with `result` (the value its opener receives), when
    // it is the screen on top.
    template <typename Result> void close(Result result) { closeWith(QVariant::fromValue(std::move(result))); }
    // Closes the screen without a result.
    void close() { closeWith(QVariant()); }

    void setBusy(bool busy);

private:
    OwnedTask<void> runGuarded(OwnedTask<void> action, QString failureTitle, QString doneText);
    void closeWith(const QVariant &result);

    ScreenContext _context;
    bool _busy = false;
    TaskOwner _tasks;
};
