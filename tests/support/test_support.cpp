#include "support/test_support.h"

#include <QThread>

namespace testing_support {

bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done()) QThread::msleep(1);
    }
    return true;
}

void processEvents(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    } while (!deadline.hasExpired());
}

} // namespace testing_support
