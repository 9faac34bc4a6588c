#include "utils/async_mutex.h"

#include <QCoreApplication>
#include <QMetaObject>

void AsyncMutex::unlock() {
    if (_waiters.empty()) {
        _locked = false;
        return;
    }
    // Hand the lock straight to the next waiter; it resumes on the next turn
    // of the event loop, so a long queue never deepens the stack.
    auto next = _waiters.front();
    _waiters.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}
