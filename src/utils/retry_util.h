#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <type_traits>

class RetryUtil {
    template <typename> struct TaskResult;
    template <typename T> struct TaskResult<QCoro::Task<T>> { using type = T; };

public:
    static constexpr int maxAttempts = 3;

    // Runs `action(attempt)` (attempt 1, 2, 3; each returning a QCoro::Task)
    // until one attempt succeeds, without pausing between attempts. After the
    // third failure the third attempt's own error reaches the caller.
    template <typename Action> static auto autoRetry(Action action) -> std::invoke_result_t<Action, int> {
        using Result = typename TaskResult<std::invoke_result_t<Action, int>>::type;
        for (int attempt = 1;; ++attempt) {
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<Result>) {
                    co_await action(attempt);
                    logSuccess(attempt);
                    co_return;
                } else {
                    Result result = co_await action(attempt);
                    logSuccess(attempt);
                    co_return result;
                }
            } catch (...) {
                error = std::current_exception();
            }
            logFailure(attempt, error);
            if (attempt >= maxAttempts) std::rethrow_exception(error);
        }
    }

private:
    static void logSuccess(int attempt);
    static void logFailure(int attempt, const std::exception_ptr &error);
};
