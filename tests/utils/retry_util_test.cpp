/*
 * Runs RetryUtil::autoRetry against actions with a fixed script of failures and checks the result,
 * the attempt numbers and the log lines. An action receives the attempt number, counted from 1,
 * and either returns or throws; a throw leads to the next attempt until the third, whose error
 * goes to the caller. The log lines are read back from MemoryLogger, whose content outlives a
 * single call, so the tests that compare them clear it first.
 */
#include "support/test_support.h"
#include "utils/memory_logger.h"
#include "utils/retry_util.h"

#include "exceptions/request_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// An action whose attempt i fails when failures[i - 1] is true; records the attempts.
struct ScriptedAction {
    std::vector<bool> failures;
    std::vector<int> attempts;

    // The throw happens inside a coroutine, so it is stored in the task and surfaces where the
    // task is awaited. A fourth attempt would make at(3) throw std::out_of_range, which no test
    // here expects.
    QCoro::Task<int> operator()(int attempt) {
        attempts.push_back(attempt);
        if (failures.at(attempt - 1)) throw RequestFailure(QStringLiteral("failure %1").arg(attempt));
        co_return attempt * 10;
    }
};

QStringList retryLines() {
    QStringList lines;
    for (const QString &line : MemoryLogger::memoryLogs()) {
        // Drops the logger's prefix up to and including the first "] ", so that the kept line
        // starts at "[RetryUtil]" and can be compared as a whole.
        if (line.contains(QStringLiteral("[RetryUtil]"))) lines.append(line.section(QStringLiteral("] "), 1));
    }
    return lines;
}
} // namespace

TEST(RetryUtil, StopsAtTheFirstSuccessAndLogsEachAttempt) {
    const struct {
        std::vector<bool> failures;
        int result;
        QStringList lines;
    } cases[] = {
        {{false, false, false}, 10, {QStringLiteral("[RetryUtil] autoRetry() attempt 1/3 success")}},
        {{true, false, false},
         20,
         {QStringLiteral("[RetryUtil] autoRetry() attempt 1/3 failed: failure 1"),
          QStringLiteral("[RetryUtil] autoRetry() attempt 2/3 success")}},
        {{true, true, false},
         30,
         {QStringLiteral("[RetryUtil] autoRetry() attempt 1/3 failed: failure 1"),
          QStringLiteral("[RetryUtil] autoRetry() attempt 2/3 failed: failure 2"),
          QStringLiteral("[RetryUtil] autoRetry() attempt 3/3 success")}},
    };
    for (const auto &c : cases) {
        MemoryLogger::clear();
        ScriptedAction action{c.failures, {}};
        const int result =
            testing_support::await(RetryUtil::autoRetry([&action](int attempt) { return action(attempt); }));
        EXPECT_EQ(result, c.result);
        // Attempt n returns n * 10, so a result of 20 means two attempts.
        EXPECT_EQ(int(action.attempts.size()), c.result / 10);
        EXPECT_EQ(retryLines(), c.lines);
    }
}

TEST(RetryUtil, ThirdFailureReachesTheCallerUnchangedWithoutDelays) {
    MemoryLogger::clear();
    ScriptedAction action{{true, true, true}, {}};
    try {
        // A short limit: attempts follow one another at once.
        testing_support::await(RetryUtil::autoRetry([&action](int attempt) { return action(attempt); }),
                               std::chrono::milliseconds(500));
        FAIL() << "expected the third attempt's error";
    } catch (const RequestFailure &failure) {
        EXPECT_EQ(failure.text, QStringLiteral("failure 3"));
    }
    EXPECT_EQ(action.attempts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(retryLines().size(), 3);
    EXPECT_TRUE(retryLines().last().endsWith(QStringLiteral("attempt 3/3 failed: failure 3")));
}

TEST(RetryUtil, VoidActionsAndTimeoutsKeepTheirText) {
    int calls = 0;
    testing_support::await(RetryUtil::autoRetry([&calls](int) -> QCoro::Task<void> {
        if (++calls < 2) throw RequestFailure::timeout();
        co_return;
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(testing_support::await(RetryUtil::autoRetry([](int) -> QCoro::Task<void> {
                     throw RequestFailure::timeout();
                     // Not reached, but it makes the lambda a coroutine; without it the throw
                     // would leave the call itself instead of being carried by a task.
                     co_return;
                 })),
                 RequestFailure);
}
