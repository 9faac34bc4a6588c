/*
 * Drives showingFailure and failureOf through coroutines that a TaskOwner runs. A Completer stands
 * for the work, so a test chooses when it succeeds or fails. The outcome then reaches Seen through
 * awaitShowing, while RecordingDialogPresenter collects the message bars. Since the tasks end on
 * the event loop, the tests wait with runUntil for the running count to reach zero before they
 * check results.
 */
#include "navigation/showing_failure.h"

#include "exceptions/custom_exception.h"
#include "support/recording_dialog_presenter.h"
#include "support/test_support.h"
#include "utils/completer.h"
#include "utils/task_owner.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

using testing_support::runUntil;

namespace {
using Kind = DialogPresenter::MessageBarKind;

// What a screen's task saw: the outcome it was given, and whether it went on
// after the co_await.
struct Seen {
    // Empty until the co_await answers, so EXPECT_FALSE on this field checks that there is no
    // answer yet, not that the answer was false.
    std::optional<bool> succeeded;
    bool resumed = false;
};

// The work comes by value, yet ending the caller's own Completer must end this future too. Seen is
// a reference and has to outlive the task.
OwnedTask<void> awaitShowing(Completer<void> work, std::optional<QString> title, Seen &seen) {
    seen.succeeded = co_await call([&] { return showingFailure([&] { return work.future(); }, title); });
    seen.resumed = true;
}
} // namespace

TEST(ShowingFailure, ASuccessShowsNothingAndAFailureItsTextUnderTheTitle) {
    const struct {
        const char *name;
        std::exception_ptr failure; // none: the work succeeds
        std::optional<QString> title;
        bool succeeded;
        QString barTitle, barText;
    } cases[] = {
        {"success", nullptr, QStringLiteral("Failed to save"), true, {}, {}},
        {"failure under its title", std::make_exception_ptr(CustomException(QStringLiteral("Disk full"))),
         QStringLiteral("Failed to save"), false, QStringLiteral("Failed to save"), QStringLiteral("Disk full")},
        {"failure under the bar's own title", std::make_exception_ptr(std::runtime_error("timeout")), std::nullopt,
         false, QStringLiteral("Error"), QStringLiteral("timeout")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialogPresenter presenter;
        TaskOwner owner;
        Completer<void> work;
        Seen seen;
        owner.start(awaitShowing(work, c.title, seen));
        EXPECT_FALSE(seen.succeeded) << "answered before the work ended";
        if (c.failure)
            work.fail(c.failure);
        else
            work.complete();
        ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
        // An empty optional equals neither true nor false, so this also fails if the task ended
        // without an answer.
        EXPECT_EQ(seen.succeeded, c.succeeded);
        if (c.succeeded) {
            EXPECT_TRUE(presenter.messageBars.empty());
            continue;
        }
        // Fatal on a mismatch, because the lines below index the first bar.
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
        EXPECT_EQ(presenter.messageBars[0].title, c.barTitle);
        EXPECT_EQ(presenter.messageBars[0].message, c.barText);
    }
}

TEST(ShowingFailure, WhatTheWorkThrowsBeforeItsTaskExistsIsAFailureToo) {
    TaskOwner owner;
    std::exception_ptr failure;
    owner.start([&failure]() -> OwnedTask<void> {
        failure = co_await call([] {
            return failureOf([]() -> QCoro::Task<void> {
                throw std::logic_error("not connected");
                // Never reached, but its presence makes the lambda a coroutine, so the exception
                // is stored in the returned task. The second lambda below has no co_return and is
                // a plain function: it throws before a task exists.
                co_return;
            });
        });
    });
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    ASSERT_TRUE(failure);
    EXPECT_EQ(DialogUtil::textForException(failure), QStringLiteral("not connected"));

    std::exception_ptr thrownBeforeItsTask;
    owner.start([&thrownBeforeItsTask]() -> OwnedTask<void> {
        thrownBeforeItsTask =
            co_await call([] { return failureOf([]() -> QCoro::Task<void> { throw std::logic_error("no radio"); }); });
    });
    ASSERT_TRUE(runUntil([&] { return owner.runningTasks() == 0; }));
    EXPECT_EQ(DialogUtil::textForException(thrownBeforeItsTask), QStringLiteral("no radio"));
}

TEST(ShowingFailure, AScreenGoneMeanwhileShowsNothingAndItsTaskEnds) {
    // The work fails or succeeds after the screen went: neither is told.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "fails" : "succeeds");
        RecordingDialogPresenter presenter;
        // Held by pointer so that the test can destroy the owner while the work is still pending.
        auto owner = std::make_unique<TaskOwner>();
        // Taken before the reset, as the running count must stay readable once the owner is gone.
        const std::shared_ptr<OwnerLifetime> lifetime = owner->lifetime();
        Completer<void> work;
        Seen seen;
        owner->start(awaitShowing(work, QStringLiteral("Failed"), seen));
        owner.reset();
        if (fails)
            work.failWith(std::runtime_error("late"));
        else
            work.complete();
        ASSERT_TRUE(runUntil([&] { return lifetime->runningTasks() == 0; }));
        // The task ended without going past its co_await, which is why the outcome is still empty
        // as well.
        EXPECT_FALSE(seen.resumed);
        EXPECT_FALSE(seen.succeeded);
        EXPECT_TRUE(presenter.messageBars.empty());
    }
}
