#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <type_traits>

// Readable QString and QByteArray values in GoogleTest messages.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray &bytes, std::ostream *out) { *out << bytes.toHex().toStdString(); }

namespace testing_support {

// Runs the event loop until `done` is true or `timeout` passes. Returns `done()`.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop for `duration` (lets queued deliveries and timers run).
void processEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

// Runs a task to completion on the event loop and returns its value; rethrows
// its failure. Fails the test (throws) when it does not finish in `timeout`.
template <typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value = true;
            } else {
                value = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    if (!runUntil([&] { return done; }, timeout)) throw std::runtime_error("task did not finish in time");
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}

} // namespace testing_support
