/*
 * Exercises a completer whose copies share one outcome and whose futures are awaited by
 * coroutines. The first outcome wins, and waiters resume either on a later turn of the event loop
 * or, with the "Here" calls, before the completing call returns. The tests start coroutines that
 * suspend on future(), settle the completer directly or from a timer, then drive the event loop
 * until the waiters have run. The last test turns to the await helper and a task it has given up
 * on.
 */
#include "utils/completer.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

TEST(Completer, CompletesEveryWaiterOnceWithTheFirstOutcome) {
    Completer<int> completer;
    int sum = 0, done = 0;
    // The closure stays in a named variable because a suspended coroutine reaches its captures
    // through the closure object, which therefore has to outlive both waiters.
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
    // Each of the two waiters adds the first value, 5 + 5; the later 9 and the late failure leave
    // no trace.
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

namespace {
// Completes its completer from its destructor, as an object does that
// answers its open questions when it goes away.
struct AnswersOnDestruction {
    Completer<int> answer;
    ~AnswersOnDestruction() { answer.complete(7); }
};
} // namespace

TEST(Completer, WaitersResumeOnALaterTurnNeverInsideTheCompletingCall) {
    auto owner = std::make_unique<AnswersOnDestruction>();
    std::optional<int> got;
    // This closure is a temporary that dies with the statement, so it captures nothing. The
    // completer copy and the reference arrive as parameters, which the coroutine frame keeps while
    // it is suspended.
    auto waiter = [](Completer<int> completer, std::optional<int> &into) -> QCoro::Task<void> {
        into = co_await completer.future();
    }(owner->answer, got);
    owner.reset();
    EXPECT_FALSE(got) << "the waiter ran inside the destructor";
    ASSERT_TRUE(testing_support::runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 7);
}

TEST(Completer, CompletingHereResumesTheWaitersInsideTheCall) {
    struct Case {
        const char *name;
        std::function<void(Completer<int> &)> decide;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"value", [](Completer<int> &completer) { completer.completeHere(4); }, 4},
        {"failure",
         [](Completer<int> &completer) { completer.failHere(std::make_exception_ptr(std::runtime_error("gone"))); },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Completer<int> completer;
        int resumed = 0;
        std::optional<int> got;
        auto waiter = [&]() -> QCoro::Task<void> {
            try {
                got = co_await completer.future();
            } catch (const std::runtime_error &) {
            }
            ++resumed;
        };
        auto first = waiter();
        auto second = waiter();
        c.decide(completer);
        // No event loop turn lies between the deciding call and this check, so a count of 2 can
        // only come from resuming inside the call.
        EXPECT_EQ(resumed, 2) << "the waiters were left for a later turn";
        EXPECT_EQ(got, c.value);
        // Whatever comes after the first outcome changes nothing.
        completer.completeHere(9);
        testing_support::processEvents();
        EXPECT_EQ(resumed, 2);
        EXPECT_EQ(got, c.value);
    }
}

TEST(Completer, DroppingTheLastCopyWithoutAnOutcomeFailsTheWaiters) {
    std::optional<Completer<int>> completer(std::in_place);
    std::optional<Completer<int>> copy = completer;
    QCoro::Task<int> waiting = completer->future();
    completer.reset();
    // A copy still held keeps the question open.
    testing_support::processEvents();
    EXPECT_FALSE(copy->isCompleted());
    // The pending task does not count as a copy: it is still held here, yet dropping the last
    // completer fails it.
    copy.reset();
    EXPECT_THROW(testing_support::await(std::move(waiting)), AbandonedException);
}

TEST(Completer, DroppingACompletedCompleterKeepsItsOutcome) {
    std::optional<Completer<int>> completer(std::in_place);
    QCoro::Task<int> waiting = completer->future();
    completer->complete(3);
    completer.reset();
    EXPECT_EQ(testing_support::await(std::move(waiting)), 3);
}

namespace {
// Calls await from a frame of its own, which is gone when the task finishes.
void giveUpOn(QCoro::Task<int> task) {
    // Nothing completes the task, so await gives up after one millisecond and throws while the
    // task is still pending.
    EXPECT_THROW(testing_support::await(std::move(task), std::chrono::milliseconds(1)), std::runtime_error);
}
} // namespace

TEST(TestingSupportAwait, GivingUpLeavesATaskThatCanStillFinishSafely) {
    Completer<int> late;
    giveUpOn(late.future());
    // The abandoned runner resumes now; it must write nowhere near the stack
    // giveUpOn had.
    late.complete(1);
    testing_support::processEvents();
    EXPECT_EQ(testing_support::await(late.future()), 1);
}
