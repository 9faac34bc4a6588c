/*
 * Turns the event loop by hand for tests, until a condition holds, until a timer has fired or for
 * a set time.
 */
#include "support/test_support.h"

#include <QThread>
#include <QTimer>

namespace testing_support {

bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        // Asks once more, as the condition may have come true during the last sleep.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from spinning and lets other threads work.
        if (!done()) QThread::msleep(1);
    }
    return true;
}

void waitPast(std::chrono::milliseconds duration) {
    bool passed = false;
    QTimer::singleShot(duration, [&passed] { passed = true; });
    // No deadline of its own: a sentinel that never fires is a broken event loop.
    while (!passed)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void processEvents(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    // The body runs before the deadline is checked, so even a zero duration gets one turn.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    } while (!deadline.hasExpired());
}

} // namespace testing_support
