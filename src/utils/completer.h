#pragma once

#include "exceptions/abandoned_exception.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace detail {
// Resumes `handles` on a later turn of the event loop (at once when there is
// no event loop).
void resumeCompleterWaiters(std::vector<std::coroutine_handle<>> handles);

template <typename T> struct CompleterState {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void finish(bool resumeHere = false) {
        done = true;
        auto resume = std::move(waiters);
        waiters.clear();
        if (resume.empty()) return;
        if (!resumeHere) {
            resumeCompleterWaiters(std::move(resume));
            return;
        }
        for (auto handle : resume)
            handle.resume();
    }
};

// Shared by the copies of one Completer. When the last copy goes away before
// an outcome was given, the waiters fail with AbandonedException.
template <typename T> struct CompleterSource {
    std::shared_ptr<CompleterState<T>> state = std::make_shared<CompleterState<T>>();

    CompleterSource() = default;
    CompleterSource(const CompleterSource &) = delete;
    CompleterSource &operator=(const CompleterSource &) = delete;
    ~CompleterSource() {
        if (state->done) return;
        state->error = std::make_exception_ptr(AbandonedException());
        state->finish();
    }
};
} // namespace detail

// A future completed from outside: an event listener, a timer or a callback.
// The first complete or fail wins; later ones are ignored. Waiters resume on a
// later turn of the event loop, never inside the call that completes (so
// never inside a destructor or a listener), unless the completing side asks
// for it with completeHere() or failHere(). Copies share one outcome; when
// the last copy is dropped without one, the waiters fail with
// AbandonedException.
template <typename T> class Completer {
public:
    Completer() : _source(std::make_shared<detail::CompleterSource<T>>()) {}

    bool isCompleted() const { return state().done; }

    template <typename U = T>
    requires(!std::is_void_v<U>) void complete(U value) {
        settle(Resume::laterTurn, [&](auto &shared) { shared.value = std::move(value); });
    }

    template <typename U = T>
    requires std::is_void_v<U>
    void complete() {
        settle(Resume::laterTurn, [](auto &) {});
    }

    void fail(std::exception_ptr error) {
        settle(Resume::laterTurn, [&](auto &shared) { shared.error = std::move(error); });
    }

    template <typename E> void failWith(E error) { fail(std::make_exception_ptr(std::move(error))); }

    // As complete() and fail(), for a caller that runs at the top of an event
    // of its own (a result handed over from another thread), where nothing is
    // in progress that a waiter could disturb: the waiters resume inside this
    // call instead of on a later turn, which would cost the event loop another
    // wake-up.
    template <typename U = T>
    requires(!std::is_void_v<U>) void completeHere(U value) {
        settle(Resume::here, [&](auto &shared) { shared.value = std::move(value); });
    }

    template <typename U = T>
    requires std::is_void_v<U>
    void completeHere() {
        settle(Resume::here, [](auto &) {});
    }

    void failHere(std::exception_ptr error) {
        settle(Resume::here, [&](auto &shared) { shared.error = std::move(error); });
    }

    // The waiting side; it does not keep the completer from being dropped.
    QCoro::Task<T> future() const {
        auto shared = _source->state;
        if (!shared->done) co_await Awaiter{shared.get()};
        if (shared->error) std::rethrow_exception(shared->error);
        if constexpr (!std::is_void_v<T>) co_return *shared->value;
    }

private:
    // Holds a plain pointer: the coroutine's own `shared` keeps the state
    // alive, and g++ 12 may destroy a co_await temporary twice.
    struct Awaiter {
        detail::CompleterState<T> *state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    detail::CompleterState<T> &state() const { return *_source->state; }

    enum class Resume { laterTurn, here };

    // The first outcome wins: `give` stores it, then the waiters resume.
    template <typename Give> void settle(Resume resume, Give give) {
        auto &shared = state();
        if (shared.done) return;
        give(shared);
        shared.finish(resume == Resume::here);
    }

    std::shared_ptr<detail::CompleterSource<T>> _source;
};
