#include "utils/resettable_timeout.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

using namespace std::chrono_literals;

using testing_support::waitPast;

TEST(ResettableTimeout, NothingRunsBeforeTheFirstReset) {
    int fired = 0;
    ResettableTimeout timeout(5ms, [&] { ++fired; });
    waitPast(10ms);
    EXPECT_EQ(fired, 0);
}

TEST(ResettableTimeout, SecondResetRestartsTheDurationAndFiresOnce) {
    int fired = 0;
    ResettableTimeout timeout(40ms, [&] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    timeout.reset();
    // Half the duration passes without the event loop, so on a loaded machine
    // too the first start cannot fire before the second reset.
    QThread::msleep(20);
    const auto secondReset = clock.elapsed();
    timeout.reset();
    ASSERT_TRUE(testing_support::runUntil([&] { return fired > 0; }, 2s));
    EXPECT_GE(clock.elapsed() - secondReset, 39);
    // It would fire again within its duration if it had restarted itself.
    waitPast(80ms);
    EXPECT_EQ(fired, 1);
}

TEST(ResettableTimeout, CancelStopsIt) {
    int fired = 0;
    ResettableTimeout timeout(5ms, [&] { ++fired; });
    timeout.reset();
    timeout.cancel();
    waitPast(10ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(timeout.isActive());
}
