#pragma once

#include <QByteArray>

#include <cstdlib>

// The size of the fault runs. The suite runs small ones; the full runs
// (scripts/fault-runs.sh) set these variables.
inline int faultScale(const char *variable, int suiteValue) {
    const QByteArray value = qgetenv(variable);
    const int number = value.isEmpty() ? 0 : value.toInt();
    return number > 0 ? number : suiteValue;
}
