#pragma once

#include <qcoro/qcorotask.h>

class PlatformUtil {
public:
    // Whether the program runs on an iPad; never on a desktop.
    static QCoro::Task<bool> isIpad();
};
