#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace detail {
template <typename T> struct CompleterState {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void finish() {
        done = true;
        auto resume = std::move(waiters);
        waiters.clear();
        for (auto handle : resume)
            handle.resume();
    }
};
} // namespace detail

// A future completed from outside: an event listener, a timer or a callback.
// The first complete or fail wins; later ones are ignored.
template <typename T> class Completer {
public:
    Completer() : _state(std::make_shared<detail::CompleterState<T>>()) {}

    bool isCompleted() const { return _state->done; }

    template <typename U = T>
    requires(!std::is_void_v<U>) void complete(U value) {
        if (_state->done) return;
        _state->value = std::move(value);
        _state->finish();
    }

    template <typename U = T>
    requires std::is_void_v<U>
    void complete() {
        if (_state->done) return;
        _state->finish();
    }

    void fail(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        _state->finish();
    }

    template <typename E> void failWith(E error) { fail(std::make_exception_ptr(std::move(error))); }

    QCoro::Task<T> future() const {
        auto state = _state;
        if (!state->done) co_await Awaiter{state.get()};
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) co_return *state->value;
    }

private:
    // Holds a plain pointer: the coroutine's own `state` keeps the state alive,
    // and g++ 12 may destroy a co_await temporary twice.
    struct Awaiter {
        detail::CompleterState<T> *state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<detail::CompleterState<T>> _state;
};
