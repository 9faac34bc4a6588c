#include "utils/retry_util.h"

#include "logging/app_logger.h"

namespace {
QString attemptPrefix(int attempt) {
    return QStringLiteral("[RetryUtil] autoRetry() attempt %1/%2").arg(attempt).arg(RetryUtil::maxAttempts);
}

QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

void RetryUtil::logSuccess(int attempt) { AppLogger::logDebug(attemptPrefix(attempt) + QStringLiteral(" success")); }

void RetryUtil::logFailure(int attempt, const std::exception_ptr &error) {
    AppLogger::logDebug(attemptPrefix(attempt) + QStringLiteral(" failed: ") + errorText(error));
}
