#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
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

    // co_await mutex.lock() yields a Guard once the section is ours.
    auto lock() {
        struct Awaiter {
            AsyncMutex *mutex;
            bool await_ready() noexcept {
                if (mutex->_locked) return false;
                mutex->_locked = true;
                return true;
            }
            void await_suspend(std::coroutine_handle<> handle) { mutex->_waiters.push_back(handle); }
            Guard await_resume() noexcept { return Guard(mutex); }
        };
        return Awaiter{this};
    }

    // Runs `section` (a callable returning a QCoro::Task) under the mutex.
    template <typename Section> auto protect(Section section) -> std::invoke_result_t<Section> {
        auto guard = co_await lock();
        co_return co_await section();
    }

private:
    void unlock();

    bool _locked = false;
    std::deque<std::coroutine_handle<>> _waiters;
};
