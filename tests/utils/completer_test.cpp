#include "utils/completer.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <stdexcept>

TEST(Completer, CompletesEveryWaiterOnceWithTheFirstOutcome) {
    Completer<int> completer;
    int sum = 0, done = 0;
    auto waiter = [&]() -> QCoro::Task<void> {
        sum += co_await completer.future();
        ++done;
    };
    auto w1 = waiter();
    auto w2 = waiter();
    QTimer::singleShot(1, [&] {
        completer.complete(5);
        completer.complete(9);
        completer.failWith(std::runtime_error("late"));
    });
    ASSERT_TRUE(testing_support::runUntil([&] { return done == 2; }));
    EXPECT_EQ(sum, 10);
    // A future taken after completion is ready at once.
    EXPECT_EQ(testing_support::await(completer.future()), 5);
}

TEST(Completer, FailureReachesTheAwaiter) {
    Completer<void> completer;
    QTimer::singleShot(1, [&] { completer.failWith(std::runtime_error("timeout")); });
    EXPECT_THROW(testing_support::await(completer.future()), std::runtime_error);
    EXPECT_TRUE(completer.isCompleted());
}
