#pragma once

#include <qcoro/qcorotask.h>

class ScreenWakelockService {
public:
    virtual ~ScreenWakelockService() = default;
    // Keeps the screen on / lets it turn off again. Never fail.
    virtual QCoro::Task<void> enableWakeLock() = 0;
    virtual QCoro::Task<void> disableWakeLock() = 0;
};
