/*
 * Writes the debug lines for autoRetry(), which calls logSuccess() or logFailure() once per
 * finished attempt; both share one prefix, such as "attempt 2/3" for the second.
 */
#include "utils/retry_util.h"

#include "utils/app_logger.h"
#include "utils/exception_util.h"

namespace {
QString attemptPrefix(int attempt) {
    return QStringLiteral("[RetryUtil] autoRetry() attempt %1/%2").arg(attempt).arg(RetryUtil::maxAttempts);
}
} // namespace

void RetryUtil::logSuccess(int attempt) { AppLogger::logDebug(attemptPrefix(attempt) + QStringLiteral(" success")); }

void RetryUtil::logFailure(int attempt, const std::exception_ptr &error) {
    AppLogger::logDebug(attemptPrefix(attempt) + QStringLiteral(" failed: ") + ExceptionUtil::describe(error));
}
