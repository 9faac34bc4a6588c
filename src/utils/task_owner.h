#pragma once

#include "utils/owned_task.h"
#include "utils/owner_lifetime.h"

#include <memory>
#include <type_traits>
#include <utility>

// Owns the work a state object starts. Hold one as the object's LAST member
// (members go in reverse order, so it goes first) and start every coroutine
// of the object through it:
//
//     OwnedTask<void> ContactScreenState::load() {
//         const Contact contact = co_await database.getContact(_key); // a QCoro::Task
//         _name = contact.advName;                                     // safe: owner alive
//     }
//     void ContactScreenState::open() { _tasks.start(load()); }
//
// When the owner is destroyed no task of it touches the object again: a task
// resumed afterwards ends at that co_await (ResultDropped) without running the
// rest of its body. Radio commands a task asked for and that still wait for
// the command slot are withdrawn at once; one already written keeps the slot
// until its answer or time-out, and its result is dropped. Store jobs always
// run to their end; only their results are dropped. Owned coroutines may
// co_await other OwnedTasks (they join the same owner) and QCoro tasks.
// Do not swallow ResultDropped with `catch (...)` in a task's body.
class TaskOwner {
public:
    TaskOwner() = default;
    TaskOwner(const TaskOwner &) = delete;
    TaskOwner &operator=(const TaskOwner &) = delete;
    ~TaskOwner() { _lifetime->end(); }

    // Runs `task` now, up to its first suspension, and keeps it until it
    // finishes. A failure nobody awaits is logged.
    void start(OwnedTask<void> task);

    // Runs `body()` (a callable returning OwnedTask), keeping the callable
    // (a lambda and its captures) alive until the task finishes.
    template <typename Body>
    requires std::is_invocable_r_v<OwnedTask<void>, Body &> void start(Body body) { start(keepAlive(std::move(body))); }

    // The owner of work that belongs to the application rather than to one
    // screen, such as what a sheet does after it has closed. It lives as long
    // as the program.
    static TaskOwner &application();

    // Number of this owner's tasks still running.
    int runningTasks() const { return _lifetime->runningTasks(); }

    // Shared with the tasks; outlives the owner.
    std::shared_ptr<OwnerLifetime> lifetime() const { return _lifetime; }

private:
    template <typename Body> static OwnedTask<void> keepAlive(Body body) {
        OwnedTask<void> task = body();
        co_await std::move(task);
    }

    std::shared_ptr<OwnerLifetime> _lifetime = std::make_shared<OwnerLifetime>();
};
