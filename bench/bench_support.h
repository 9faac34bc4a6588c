#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// Runs the event loop until `task` has finished and returns its value.
template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> value;
    auto runner = [&]() -> QCoro::Task<void> {
        T result = co_await std::move(task);
        value = std::move(result);
    };
    auto running = runner();
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}
