/*
 * Checks that AsyncMutex lets coroutines in one at a time, in the order of asking, and that an
 * exception inside a section still releases it. The first two tests start several sections, turn
 * the event loop until a shared counter says that all have ended, and then read the log the
 * sections wrote.
 */
#include "utils/async_mutex.h"

#include "support/test_support.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {
// Logs an entry after getting the lock and another after the wait, so overlapping sections would
// show as "a+", "b+". The mutex and the log are held by reference and must outlive the coroutine;
// the name is a copy.
QCoro::Task<void> section(AsyncMutex &mutex, std::vector<std::string> &log, std::string name,
                          std::chrono::milliseconds hold, bool fail = false) {
    auto guard = co_await mutex.lock();
    log.push_back(name + "+");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(hold);
    // Suspends with the guard still held, which gives the other sections a chance to run into the
    // lock.
    co_await timer;
    log.push_back(name + "-");
    if (fail) throw std::runtime_error("section failed");
}

// Counts a task as finished whether it returned or threw, so that waiting on the counter ends in
// both cases.
QCoro::Task<void> swallow(QCoro::Task<void> task, int &failures, int &finished) {
    try {
        co_await std::move(task);
    } catch (const std::exception &) {
        ++failures;
    }
    ++finished;
}
} // namespace

TEST(AsyncMutex, SectionsRunOneAtATimeInOrderOfAsking) {
    AsyncMutex mutex;
    std::vector<std::string> log;
    int failures = 0, finished = 0;
    // The first section holds longest; the others must still wait their turn.
    auto a = swallow(section(mutex, log, "a", 30ms), failures, finished);
    auto b = swallow(section(mutex, log, "b", 1ms), failures, finished);
    auto c = swallow(section(mutex, log, "c", 1ms), failures, finished);
    ASSERT_TRUE(runUntil([&] { return finished == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-", "c+", "c-"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, FailureReleasesTheMutex) {
    AsyncMutex mutex;
    std::vector<std::string> log;
    int failures = 0, finished = 0;
    auto a = swallow(section(mutex, log, "a", 1ms, true), failures, finished);
    auto b = swallow(section(mutex, log, "b", 1ms), failures, finished);
    ASSERT_TRUE(runUntil([&] { return finished == 2; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, ProtectReturnsTheSectionsValueAndPropagatesItsFailure) {
    AsyncMutex mutex;
    int value = testing_support::await(mutex.protect([]() -> QCoro::Task<int> { co_return 7; }));
    EXPECT_EQ(value, 7);
    EXPECT_THROW(testing_support::await(mutex.protect([]() -> QCoro::Task<int> {
                     throw std::logic_error("x");
                     // Not reached, but it makes the lambda a coroutine. The exception is then
                     // stored in the task and comes out when the task is awaited.
                     co_return 0;
                 })),
                 std::logic_error);
    EXPECT_FALSE(mutex.isLocked());
}
