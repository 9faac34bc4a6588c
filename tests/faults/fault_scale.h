#pragma once

#include <QByteArray>

#include <cstdlib>

// Under the sanitizers each probe process takes seconds just to start, so
// the suite's runs are smaller still there.
#ifdef TRELLUNE_SANITIZED
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// The size of the fault runs. The suite runs small ones; the full runs
// (scripts/fault-runs.sh) set these variables.
inline int faultScale(const char *variable, int suiteValue) {
    const QByteArray value = qgetenv(variable);
    const int number = value.isEmpty() ? 0 : value.toInt();
    return number > 0 ? number : suiteValue;
}
