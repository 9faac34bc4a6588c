#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// How long the owner of some tasks lives, shared by the tasks and by what they
// wait for (so it can be asked after the owner is gone). A TaskOwner makes one
// and ends it when it is destroyed. While an owned task's code runs, its
// lifetime is the current one: what the task starts then (a radio command,
// say) can bind itself to it.
class OwnerLifetime : public std::enable_shared_from_this<OwnerLifetime> {
public:
    OwnerLifetime() = default;
    OwnerLifetime(const OwnerLifetime &) = delete;
    OwnerLifetime &operator=(const OwnerLifetime &) = delete;

    bool isAlive() const { return _alive; }

    // Runs `callback` once when the lifetime ends (not at all when it has
    // already ended: check isAlive first). Returns an id for removeOnEnd.
    std::uint64_t onEnd(std::function<void()> callback);
    void removeOnEnd(std::uint64_t id);

    // Ends the lifetime and runs the end callbacks, in the order they were added.
    void end();

    // Number of tasks started under this lifetime that have not finished.
    int runningTasks() const { return _runningTasks; }
    void taskStarted() { ++_runningTasks; }
    void taskFinished() { --_runningTasks; }

    // The lifetime of the owned task whose code runs right now, or null.
    static std::shared_ptr<OwnerLifetime> current();
    // Makes `lifetime` current (may be null) and returns the one before.
    static OwnerLifetime *exchangeCurrent(OwnerLifetime *lifetime);

    // Calls `call` (which starts a task) with `lifetime` current, as if the
    // owned task that made the operation made the call itself. Operations
    // that ask for several radio commands, one after another, take the
    // current lifetime when they start and make each later command this way.
    template <typename Call> static auto within(const std::shared_ptr<OwnerLifetime> &lifetime, Call call) {
        struct Restore {
            OwnerLifetime *outer;
            ~Restore() { exchangeCurrent(outer); }
        } restore{exchangeCurrent(lifetime.get())};
        return call();
    }

private:
    bool _alive = true;
    int _runningTasks = 0;
    std::uint64_t _nextId = 1;
    std::map<std::uint64_t, std::function<void()>> _onEnd;
};
