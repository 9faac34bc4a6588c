#pragma once

#include <QString>

// The one way components log. Lines begin with the component in square
// brackets, e.g. "[Connection] onFrameReceived: ...". Never fails.
class AppLogger {
public:
    static void logDebug(const QString &message);
};
