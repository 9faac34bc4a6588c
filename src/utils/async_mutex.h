#pragma once

#include "utils/owner_lifetime.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>

// Mutual exclusion for coroutines on the event loop: one protected section at
// a time, granted in the order of asking, released when the guard goes away
// (so also when the section throws).
class AsyncMutex {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncMutex *mutex) : _mutex(mutex) {}
        Guard(Guard &&other) noexcept : _mutex(std::exchange(other._mutex, nullptr)) {}
        Guard &operator=(Guard &&other) noexcept {
            if (this != &other) {
                release();
                _mutex = std::exchange(other._mutex, nullptr);
            }
            return *this;
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { release(); }

        void release() {
            if (_mutex) std::exchange(_mutex, nullptr)->unlock();
        }

    private:
        AsyncMutex *_mutex = nullptr;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    bool isLocked() const { return _locked; }
    // Number of coroutines waiting for the mutex.
    std::size_t waitingCount() const { return _waiters.size(); }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        std::shared_ptr<OwnerLifetime> owner;
        std::uint64_t endCallback = 0;
        bool withdrawn = false;
    };

public:
    // co_await mutex.lock() yields a Guard once the section is ours. With an
    // `owner` (kept alive by the caller while it waits), a wait still queued
    // when the owner's lifetime ends is withdrawn at once: it leaves the queue
    // and the waiter fails with AbandonedException on a later turn. A wait
    // granted after the owner ended fails the same way and passes the mutex on.
    auto lock(OwnerLifetime *owner = nullptr) {
        // Plain members only: g++ 12 may destroy a co_await temporary twice.
        struct Awaiter {
            AsyncMutex *mutex;
            OwnerLifetime *owner;
            Waiter *waiter = nullptr;
            bool acquired = false;
            bool await_ready() noexcept {
                if (owner && !owner->isAlive()) return true;
                if (mutex->_locked) return false;
                mutex->_locked = true;
                acquired = true;
                return true;
            }
            void await_suspend(std::coroutine_handle<> handle) { waiter = mutex->enqueue(handle, owner); }
            Guard await_resume() {
                if (waiter) {
                    if (waiter->owner && waiter->endCallback) waiter->owner->removeOnEnd(waiter->endCallback);
                    if (waiter->withdrawn) throwAbandoned();
                } else if (!acquired) {
                    throwAbandoned();
                }
                Guard guard(mutex);
                if (owner && !owner->isAlive()) {
                    guard.release();
                    throwAbandoned();
                }
                return guard;
            }
        };
        return Awaiter{this, owner};
    }

    // Runs `section` (a callable returning a QCoro::Task) under the mutex.
    template <typename Section> auto protect(Section section) -> std::invoke_result_t<Section> {
        auto guard = co_await lock();
        co_return co_await section();
    }

private:
    void unlock();
    Waiter *enqueue(std::coroutine_handle<> handle, OwnerLifetime *owner);
    void withdraw(Waiter *waiter);
    [[noreturn]] static void throwAbandoned();

    bool _locked = false;
    std::deque<std::shared_ptr<Waiter>> _waiters;
};
