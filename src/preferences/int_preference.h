#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

// An integer setting with a default. `changed` carries each value set
// through this object.
class IntPreference : public QObject {
    Q_OBJECT
public:
    IntPreference(QString key, int64_t defaultValue);

    const QString key;
    const int64_t defaultValue;

    // The stored value, or the default; the store is read in place.
    int64_t value() const;
    // The same, for callers that await it.
    QCoro::Task<int64_t> get() const;
    QCoro::Task<void> set(int64_t value);

Q_SIGNALS:
    void changed(int64_t value);
};
