/*
 * Turns failures into text or values: describe() rethrows the pointer to learn its type, so it
 * must not be null, and capture() stores what the awaited step throws.
 */
#include "utils/exception_util.h"

QString ExceptionUtil::describe(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<ExceptionUtil::Captured> ExceptionUtil::capture(std::function<QCoro::Task<void>()> step) {
    Captured captured;
    try {
        co_await step();
    } catch (...) {
        captured.failure = std::current_exception();
    }
    co_return captured;
}
