#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

// An integer setting without a default: an absent key reads as none.
// `changed` carries each value set through this object, and none after a clear.
class NullableIntPreference : public QObject {
    Q_OBJECT
public:
    explicit NullableIntPreference(QString key);

    const QString key;

    // The stored value, or the default; the store is read in place.
    std::optional<int64_t> value() const;
    // The same, for callers that await it.
    QCoro::Task<std::optional<int64_t>> get() const;
    // None clears the key.
    QCoro::Task<void> set(std::optional<int64_t> value);
    QCoro::Task<void> clear();

Q_SIGNALS:
    void changed(std::optional<int64_t> value);
};
