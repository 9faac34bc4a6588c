#include "utils/resettable_timeout.h"

ResettableTimeout::ResettableTimeout(std::chrono::milliseconds duration, std::function<void()> callback,
                                     QObject *parent)
    : QObject(parent), _callback(std::move(callback)) {
    _timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; time-outs must never be short.
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(duration);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _firing = true;
        _callback();
        _firing = false;
    });
}

void ResettableTimeout::reset() { _timer.start(); }

void ResettableTimeout::cancel() { _timer.stop(); }
