#include "utils/resettable_timeout.h"

ResettableTimeout::ResettableTimeout(std::chrono::milliseconds duration, std::function<void()> callback,
                                     QObject *parent)
    : QObject(parent), _callback(std::move(callback)) {
    _timer.setSingleShot(true);
    _timer.setInterval(duration);
    connect(&_timer, &QTimer::timeout, this, [this] { _callback(); });
}

void ResettableTimeout::reset() { _timer.start(); }

void ResettableTimeout::cancel() { _timer.stop(); }
