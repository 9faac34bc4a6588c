/*
 * Checks that posted steps run on a later turn of the event loop, in the order they were posted
 * and on the application's thread. Steps posted together share one queued call, which an event
 * filter on the application counts.
 */
#include "utils/later_turn.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <memory>
#include <vector>

namespace {
// Counts the queued calls the event loop delivers while it lives.
class QueuedCallCounter : public QObject {
public:
    // A filter on the application object sees events for every object in its thread, so the
    // counter needs no knowledge of who receives the queued call.
    QueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~QueuedCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int calls = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // Qt delivers a queued call as a MetaCall event.
        if (event->type() == QEvent::MetaCall) ++calls;
        // False passes the event on to its receiver; true would swallow it and the steps would not
        // run.
        return false;
    }
};
} // namespace

TEST(LaterTurn, StepsOfOneTurnRunLaterInOrderAndShareOneQueuedCall) {
    std::vector<int> ran;
    // Whatever earlier tests left queued is not counted.
    QCoreApplication::sendPostedEvents();
    QueuedCallCounter counter;
    for (int i = 0; i < 3; ++i)
        LaterTurn::post([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty()) << "a step ran inside the call that posted it";
    ASSERT_TRUE(testing_support::runUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(counter.calls, 1);
}

TEST(LaterTurn, AStepPostedWhileStepsRunWaitsForTheNextTurn) {
    std::vector<int> ran;
    bool postedInside = false;
    LaterTurn::post([&] {
        ran.push_back(1);
        LaterTurn::post([&] { ran.push_back(3); });
        // Only the 1 is present if the inner step was put off; had it run at once, the size would
        // already be 2.
        postedInside = ran.size() == 1;
    });
    LaterTurn::post([&] { ran.push_back(2); });
    ASSERT_TRUE(testing_support::runUntil([&] { return ran.size() == 3; }));
    EXPECT_TRUE(postedInside) << "the step posted inside ran at once";
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(LaterTurn, AStepPostedFromAnotherThreadRunsOnTheApplicationsThread) {
    QThread *ranOn = nullptr;
    std::unique_ptr<QThread> thread(
        QThread::create([&] { LaterTurn::post([&] { ranOn = QThread::currentThread(); }); }));
    thread->start();
    ASSERT_TRUE(testing_support::runUntil([&] { return ranOn != nullptr; }));
    // The step can run before the thread has finished, and destroying a QThread that is still
    // running aborts the program.
    thread->wait();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}
