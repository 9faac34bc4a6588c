#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Runs the event loop until `task` has finished, waking at once on every event (no polling delay in
// the figures), and returns its value or rethrows its failure. A task still running after a minute
// stops the benchmark.
template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    // Kept alive while its coroutine runs, which refers to its captures.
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
    };
    auto running = runner();
    QElapsedTimer clock;
    clock.start();
    while (!value && !error) {
        if (clock.elapsed() > 60'000) throw std::runtime_error("timed out");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}
