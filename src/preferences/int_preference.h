#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

// An integer setting with a default. It has no change signal: nothing listens
// to the integer settings.
class IntPreference {
public:
    IntPreference(QString key, int64_t defaultValue);

    const QString key;
    const int64_t defaultValue;

    QCoro::Task<int64_t> get() const;
    QCoro::Task<void> set(int64_t value);
};
