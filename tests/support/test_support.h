#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <type_traits>

// Readable QString and QByteArray values in GoogleTest messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray &bytes, std::ostream *out) { *out << bytes.toHex().toStdString(); }

namespace testing_support {

// Runs the event loop until `done` is true or `timeout` passes. Returns `done()`.
// The default bound only stops a test that has already failed: a loaded
// 2-core machine runs a sanitized sync or view many times slower than a
// quiet one.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the event loop until a timer of `duration`, started now, has fired.
// Qt fires due timers in the order of their deadlines, so any timer that was
// running with an earlier deadline has fired by then: a test shows that a
// timer-driven step did not happen by waiting past its deadline this way,
// whatever the load on the machine.
void waitPast(std::chrono::milliseconds duration);

// Runs the event loop for `duration` (lets queued deliveries and timers run).
void processEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

namespace detail {
template <typename T> struct AwaitOutcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
};

// Takes the task and the outcome by value, so that a task still running after
// its caller gave up refers to nothing on the caller's stack.
template <typename T> QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<AwaitOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// Runs a task to completion on the event loop and returns its value; rethrows
// its failure. Fails the test (throws) when it does not finish in `timeout`;
// the task may then finish later without harm.
template <typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto outcome = std::make_shared<detail::AwaitOutcome<T>>();
    QCoro::Task<void> running = detail::runInto(std::move(task), outcome);
    if (!runUntil([&outcome] { return outcome->done; }, timeout))
        throw std::runtime_error("task did not finish in time");
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

} // namespace testing_support
