#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

// Text of a caught failure, for logs and printed results.
class ExceptionUtil {
public:
    ExceptionUtil() = delete;
    // The what() of a std::exception, else "unknown error".
    static QString describe(const std::exception_ptr &failure);
    // What capture() caught; converts to the failure, null when none. (A task
    // cannot yield an exception_ptr itself: it keeps its own failure as one.)
    struct Captured {
        std::exception_ptr failure;
        operator std::exception_ptr() const { return failure; }
    };
    // Runs `step` (called inside the guard, so a failure to start it counts
    // too) and yields the failure it threw, or none. Lets a coroutine await
    // the showing of a failure, which a catch block cannot.
    static QCoro::Task<Captured> capture(std::function<QCoro::Task<void>()> step);
};
