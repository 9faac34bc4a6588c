/*
 * Exercises coroutines tied to an owner: they run to their end while the owner lives, and once it
 * is destroyed they end without running any more of their own steps. Completers stand for pending
 * answers, so a test decides exactly where a task is suspended when the owner goes. Resumption may
 * need the event loop, which is why results are polled with runUntil. The last tests apply the
 * same idea to a queued mutex wait, which is withdrawn with its owner, and to requests made stale
 * by newer ones.
 */
#include "utils/task_owner.h"

#include "exceptions/abandoned_exception.h"
#include "support/test_support.h"
#include "utils/async_mutex.h"
#include "utils/completer.h"
#include "utils/request_generation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::runUntil;

namespace {
// A state object as screens write them: its coroutines touch it after each
// co_await, with nothing but the owner to guard them.
class Screen {
public:
    explicit Screen(std::vector<std::string> &log) : _log(log) {}
    // Runs before the members are destroyed, so a task that wrongly ran on while tasks is being
    // torn down would find _alive false in touch.
    ~Screen() { _alive = false; }

    OwnedTask<void> load(Completer<int> answer) {
        const int value = co_await answer.future();
        touch("loaded " + std::to_string(value));
    }

    // Holds only the waiting side, as a task awaiting an answer does.
    OwnedTask<void> show(QCoro::Task<int> answer) {
        const int value = co_await std::move(answer);
        touch("shown " + std::to_string(value));
    }

    // Returns twice the answer, so the caller's sum shows that values pass through the nested task
    // and not just the fact that it ended.
    OwnedTask<int> step(Completer<int> answer) {
        const int value = co_await answer.future();
        touch("step " + std::to_string(value));
        co_return value * 2;
    }

    // With the answers 2 and 3 the steps return 4 and 6, and the log ends with "sum 10". The
    // second step is not created until the first has finished, so one answer alone leaves the task
    // suspended between them.
    OwnedTask<void> twoSteps(Completer<int> first, Completer<int> second) {
        // Named before they are awaited: g++ 12 may destroy a co_await
        // temporary twice when the awaited task fails.
        OwnedTask<int> firstStep = step(first);
        const int a = co_await std::move(firstStep);
        OwnedTask<int> secondStep = step(second);
        const int b = co_await std::move(secondStep);
        touch("sum " + std::to_string(a + b));
    }

    // Records the current lifetime on both sides of a suspension, because the part after co_await
    // is entered from whoever resumes it and not from start. Raw pointers are enough, as they are
    // compared and never dereferenced.
    OwnedTask<void> recordCurrent(Completer<void> resume, std::vector<OwnerLifetime *> &seen) {
        seen.push_back(OwnerLifetime::current().get());
        co_await resume.future();
        seen.push_back(OwnerLifetime::current().get());
    }

    // Touches the object; a touch after destruction is the fault.
    void touch(const std::string &what) {
        EXPECT_TRUE(_alive) << what;
        _log.push_back(what);
    }

    // Refers to a log outside the screen, so it can still be read after the screen is destroyed;
    // the log must be declared before the screen.
    std::vector<std::string> &_log;
    bool _alive = true;
    // Declared last and therefore destroyed first, while _alive and _log still exist.
    TaskOwner tasks;
};
} // namespace

TEST(TaskOwner, TasksRunTheirWholeBodyWhileTheOwnerLives) {
    std::vector<std::string> log;
    Screen screen(log);
    Completer<int> first, second, third;
    screen.tasks.start(screen.load(first));
    screen.tasks.start(screen.twoSteps(second, third));
    EXPECT_EQ(screen.tasks.runningTasks(), 2);
    first.complete(1);
    second.complete(2);
    third.complete(3);
    ASSERT_TRUE(runUntil([&] { return screen.tasks.runningTasks() == 0; }));
    EXPECT_EQ(log, (std::vector<std::string>{"loaded 1", "step 2", "step 3", "sum 10"}));
}

TEST(TaskOwner, ATaskResumedAfterItsOwnerIsGoneEndsWithoutTouchingIt) {
    // Where each task waits when its owner goes: on its own co_await, inside
    // an owned task it awaits, or between two owned steps.
    struct Case {
        const char *name;
        // With 0, load waits on its own answer and twoSteps waits inside its first step. With 1,
        // the first step has logged "step 2" and twoSteps is waiting for its second.
        int completeBeforeClose; // answers given while the owner lives
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases = {
        {"waiting on its first step", 0, {}},
        {"between its two steps", 1, {"step 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto screen = std::make_unique<Screen>(log);
        Completer<int> load, first, second;
        screen->tasks.start(screen->load(load));
        screen->tasks.start(screen->twoSteps(first, second));
        // Taken before the screen goes: this shared pointer keeps the task count readable after
        // the owner itself is destroyed.
        const std::shared_ptr<OwnerLifetime> lifetime = screen->tasks.lifetime();
        if (c.completeBeforeClose > 0) {
            first.complete(2);
            ASSERT_TRUE(runUntil([&] { return log.size() == 1; }));
        }
        // The answers come after this, so each resumption meets an owner that no longer exists. In
        // the second case first is completed again, which must have no effect.
        screen.reset();
        load.complete(1);
        first.complete(2);
        second.complete(3);
        // Every task ends, and nothing ran on the destroyed screen.
        ASSERT_TRUE(runUntil([&] { return lifetime->runningTasks() == 0; }));
        EXPECT_EQ(log, c.logged);
    }
}

TEST(TaskOwner, ATaskWaitingOnADroppedCompleterEnds) {
    std::vector<std::string> log;
    auto screen = std::make_unique<Screen>(log);
    std::optional<Completer<int>> answer(std::in_place);
    // Passes just the future. Handing over the completer, as load does, would leave a copy in the
    // suspended task, and resetting the one here would then not drop the last.
    screen->tasks.start(screen->show(answer->future()));
    const std::shared_ptr<OwnerLifetime> lifetime = screen->tasks.lifetime();
    screen.reset();
    // Nobody will answer: the waiting task must not stay behind.
    answer.reset();
    ASSERT_TRUE(runUntil([&] { return lifetime->runningTasks() == 0; }));
    EXPECT_TRUE(log.empty());
}

TEST(TaskOwner, TheOwnersLifetimeIsCurrentOnlyWhileItsTaskRuns) {
    std::vector<std::string> log;
    Screen screen(log);
    std::vector<OwnerLifetime *> seen;
    Completer<void> resume;
    screen.tasks.start(screen.recordCurrent(resume, seen));
    // The task is still unfinished, as resume has not been completed, yet its lifetime must not
    // leak into the code that started it.
    EXPECT_EQ(OwnerLifetime::current(), nullptr);
    resume.complete();
    ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<OwnerLifetime *>{screen.tasks.lifetime().get(), screen.tasks.lifetime().get()}));
    EXPECT_EQ(OwnerLifetime::current(), nullptr);
}

TEST(TaskOwner, ALambdaTaskKeepsItsCapturesUntilItEnds) {
    TaskOwner owner;
    Completer<int> answer;
    auto shared = std::make_shared<int>(0);
    std::weak_ptr<int> watch = shared;
    // The closure holds the sole strong reference, so watch expires exactly when the closure is
    // destroyed. The coroutine body reaches its captures through the closure, a temporary in this
    // call, so the owner has to keep it until the task ends; otherwise the write after co_await
    // would go through a dead object.
    owner.start([shared = std::move(shared), answer]() -> OwnedTask<void> { *shared = co_await answer.future(); });
    EXPECT_FALSE(watch.expired());
    answer.complete(4);
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    EXPECT_TRUE(watch.expired());
}

TEST(TaskOwner, AFailureOfAnOwnedStepReachesTheAwaitingTask) {
    TaskOwner owner;
    Completer<int> answer;
    std::string caught;
    auto failing = [](Completer<int> answer) -> OwnedTask<int> { co_return co_await answer.future(); };
    owner.start([&caught, failing, answer]() -> OwnedTask<void> {
        try {
            // Named before it is awaited for the reason given in twoSteps; here the awaited task
            // does fail.
            OwnedTask<int> step = failing(answer);
            co_await std::move(step);
        } catch (const std::runtime_error &error) {
            caught = error.what();
        }
    });
    // The error crosses two tasks: it is rethrown in failing, leaves that step, and is rethrown at
    // the co_await inside the try block.
    answer.failWith(std::runtime_error("no answer"));
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    EXPECT_EQ(caught, "no answer");
}

TEST(AsyncMutex, AQueuedWaitIsWithdrawnAtOnceWhenItsOwnerGoes) {
    AsyncMutex mutex;
    std::optional<AsyncMutex::Guard> holder;
    std::vector<std::string> log;
    // Everything comes in as a parameter, since captures would not live in the coroutine frame.
    // The shared pointer is held by value so that the raw pointer given to lock stays valid during
    // the wait; a null one makes a wait that is tied to no owner.
    auto waitFor = [](AsyncMutex &mutex, std::shared_ptr<OwnerLifetime> owner, std::vector<std::string> &log,
                      std::string name) -> QCoro::Task<void> {
        try {
            auto guard = co_await mutex.lock(owner.get());
            log.push_back(name + " locked");
        } catch (const AbandonedException &) {
            log.push_back(name + " withdrawn");
        }
    };
    auto lockFirst = [](AsyncMutex &mutex, std::optional<AsyncMutex::Guard> &holder) -> QCoro::Task<void> {
        // Moves the guard out to the test, so the mutex stays locked after this coroutine has
        // finished.
        holder = co_await mutex.lock();
    };
    auto first = lockFirst(mutex, holder);
    ASSERT_TRUE(mutex.isLocked());
    std::optional<TaskOwner> closing(std::in_place);
    auto withdrawn = waitFor(mutex, closing->lifetime(), log, "closing");
    auto next = waitFor(mutex, nullptr, log, "next");
    EXPECT_EQ(mutex.waitingCount(), 2u);
    // Destroying the owner takes its wait out of the queue at once: the count falls from 2 to 1
    // before the event loop turns.
    closing.reset();
    EXPECT_EQ(mutex.waitingCount(), 1u) << "the closed owner's wait stays queued";
    ASSERT_TRUE(runUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log.front(), "closing withdrawn");
    // The next one gets the mutex as soon as it is released.
    holder.reset();
    ASSERT_TRUE(runUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.back(), "next locked");
    // The guard in waitFor ended with its try block, so the mutex is free again.
    EXPECT_FALSE(mutex.isLocked());
}

TEST(RequestGeneration, OnlyTheNewestRequestsResultReachesTheTask) {
    TaskOwner owner;
    RequestGeneration refreshes;
    std::vector<int> shown;
    Completer<int> older, newer;
    auto refresh = [&](Completer<int> answer) {
        owner.start([&refreshes, &shown, answer]() -> OwnedTask<void> {
            QCoro::Task<int> request = answer.future();
            const int value = co_await refreshes.latest(std::move(request));
            shown.push_back(value);
        });
    };
    refresh(older);
    refresh(newer);
    // The older answer comes last; it is dropped all the same.
    newer.complete(2);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    older.complete(1);
    // A dropped answer leaves no trace in shown, so the wait is for the tasks: the stale one must
    // end too, not stay suspended.
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    EXPECT_EQ(shown, std::vector<int>{2});

    // A failure of a stale request is dropped too; invalidate makes the running one stale.
    Completer<int> failing;
    std::optional<std::string> failure;
    owner.start([&refreshes, &failure, failing]() -> OwnedTask<void> {
        try {
            QCoro::Task<int> request = failing.future();
            co_await refreshes.latest(std::move(request));
        } catch (const std::runtime_error &error) {
            failure = error.what();
        }
    });
    refreshes.invalidate();
    failing.failWith(std::runtime_error("late"));
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    EXPECT_FALSE(failure);
}
