#pragma once

#include "utils/owner_lifetime.h"
#include "utils/result_dropped.h"

#include <qcoro/qcorotask.h>

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

template <typename T = void> class OwnedTask;

namespace owned_task_detail {
// Logs a failure that ended a task nobody awaited.
void reportUnhandled(std::exception_ptr error);

// The awaiter of anything an owned task may co_await: a QCoro task, an
// awaiter, or a Qt object QCoro knows how to await.
template <typename A> decltype(auto) awaiterOf(A &&awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); })
        return std::forward<A>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); })
        return operator co_await(std::forward<A>(awaitable));
    else if constexpr (requires { awaitable.await_ready(); })
        return std::forward<A>(awaitable);
    else
        return QCoro::detail::awaiter_type_t<std::remove_cvref_t<A>>{awaitable};
}

class PromiseBase {
public:
    // The owner this task belongs to; null runs it unowned.
    void bind(std::shared_ptr<OwnerLifetime> lifetime) {
        if (!_lifetime) _lifetime = std::move(lifetime);
    }
    const std::shared_ptr<OwnerLifetime> &lifetime() const { return _lifetime; }
    bool ownerGone() const { return _lifetime && !_lifetime->isAlive(); }

    // The task's code runs between enter and leave; its lifetime is the
    // current one meanwhile.
    void enter() {
        if (_entered) return;
        _entered = true;
        _outer = OwnerLifetime::exchangeCurrent(_lifetime.get());
    }
    void leave() {
        if (!_entered) return;
        _entered = false;
        OwnerLifetime::exchangeCurrent(_outer);
    }

    void setContinuation(std::coroutine_handle<> continuation) { _continuation = continuation; }
    // Started by a TaskOwner: nobody awaits it, it frees itself when done.
    void detach() { _detached = true; }

    struct InitialAwaiter {
        PromiseBase *promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept { promise->enter(); }
    };
    InitialAwaiter initial_suspend() noexcept { return {this}; }

    struct FinalAwaiter {
        PromiseBase *promise;
        bool await_ready() const noexcept { return false; }
        template <typename P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            promise->leave();
            if (!promise->_detached) {
                if (promise->_continuation) return promise->_continuation;
                return std::noop_coroutine();
            }
            std::exception_ptr error = self.promise().failure();
            std::shared_ptr<OwnerLifetime> lifetime = std::move(promise->_lifetime);
            self.destroy();
            if (lifetime) lifetime->taskFinished();
            if (error) reportUnhandled(error);
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {this}; }

    // Every co_await of the task's body goes through here: the task's code
    // never runs again once its owner is gone.
    template <typename Inner> struct Guarded {
        Inner inner;
        PromiseBase *promise;

        bool await_ready() { return inner.await_ready(); }
        template <typename H> decltype(auto) await_suspend(H handle) {
            promise->leave();
            return inner.await_suspend(handle);
        }
        decltype(auto) await_resume() {
            if (promise->ownerGone()) {
                // Let the awaited thing finish its part (a lock guard is
                // released, a result freed), then end the body.
                try {
                    (void)inner.await_resume();
                } catch (...) {
                }
                throw ResultDropped();
            }
            promise->enter();
            return inner.await_resume();
        }
    };

    template <typename A> auto await_transform(A &&awaitable) {
        if constexpr (requires { awaitable.bindOwner(_lifetime); }) awaitable.bindOwner(_lifetime);
        using Inner = std::remove_cvref_t<decltype(awaiterOf(std::forward<A>(awaitable)))>;
        return Guarded<Inner>{awaiterOf(std::forward<A>(awaitable)), this};
    }

protected:
    ~PromiseBase() = default;

private:
    std::shared_ptr<OwnerLifetime> _lifetime;
    OwnerLifetime *_outer = nullptr;
    std::coroutine_handle<> _continuation;
    bool _entered = false;
    bool _detached = false;
};

template <typename T> class Promise final : public PromiseBase {
public:
    OwnedTask<T> get_return_object();
    void unhandled_exception() { _result.template emplace<2>(std::current_exception()); }
    template <typename U> void return_value(U &&value) { _result.template emplace<1>(std::forward<U>(value)); }
    std::exception_ptr failure() const { return _result.index() == 2 ? std::get<2>(_result) : std::exception_ptr(); }
    T take() {
        if (_result.index() == 2) std::rethrow_exception(std::get<2>(_result));
        return std::move(std::get<1>(_result));
    }

private:
    std::variant<std::monostate, T, std::exception_ptr> _result;
};

template <> class Promise<void> final : public PromiseBase {
public:
    OwnedTask<void> get_return_object();
    void unhandled_exception() { _error = std::current_exception(); }
    void return_void() {}
    std::exception_ptr failure() const { return _error; }
    void take() {
        if (_error) std::rethrow_exception(_error);
    }

private:
    std::exception_ptr _error;
};
} // namespace owned_task_detail

// A coroutine that belongs to a TaskOwner: the type of every coroutine of a
// state object that touches the object after a co_await. It starts when its
// owner starts it (TaskOwner::start) or when an owned task co_awaits it, and
// then belongs to the same owner. Once the owner is gone the body never
// resumes: the co_await it waits on ends it with ResultDropped instead.
// Coroutines that must run to their end (store writes, radio requests) stay
// QCoro::Task; an owned task only drops their results.
template <typename T> class [[nodiscard]] OwnedTask {
public:
    using promise_type = owned_task_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    OwnedTask() = default;
    explicit OwnedTask(Handle handle) : _handle(handle) {}
    OwnedTask(OwnedTask &&other) noexcept : _handle(std::exchange(other._handle, {})) {}
    OwnedTask &operator=(OwnedTask &&other) noexcept {
        if (this != &other) {
            destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    OwnedTask(const OwnedTask &) = delete;
    OwnedTask &operator=(const OwnedTask &) = delete;
    ~OwnedTask() { destroy(); }

    // Called by the awaiting owned task: this task belongs to the same owner.
    void bindOwner(const std::shared_ptr<OwnerLifetime> &lifetime) {
        if (_handle) _handle.promise().bind(lifetime);
    }

    auto operator co_await() &&noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return !handle || handle.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                handle.promise().setContinuation(awaiting);
                return handle;
            }
            T await_resume() { return handle.promise().take(); }
        };
        return Awaiter{_handle};
    }

    // Hands the coroutine over: it runs on its own and frees itself when done.
    Handle release() { return std::exchange(_handle, {}); }

private:
    void destroy() {
        // Cleared first: g++ 12 may destroy a co_await temporary twice.
        if (auto handle = std::exchange(_handle, {})) handle.destroy();
    }

    Handle _handle;
};

namespace owned_task_detail {
template <typename T> OwnedTask<T> Promise<T>::get_return_object() {
    return OwnedTask<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline OwnedTask<void> Promise<void>::get_return_object() {
    return OwnedTask<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace owned_task_detail
