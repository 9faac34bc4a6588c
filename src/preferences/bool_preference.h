#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A boolean setting with a default. `changed` carries each value set through
// this object, and none after `clear`.
class BoolPreference : public QObject {
    Q_OBJECT
public:
    BoolPreference(QString key, bool defaultValue);

    const QString key;
    const bool defaultValue;

    // The stored value, or the default; the store is read in place.
    bool value() const;
    // The same, for callers that await it.
    QCoro::Task<bool> get() const;
    QCoro::Task<void> set(bool value);
    QCoro::Task<void> clear();

Q_SIGNALS:
    void changed(std::optional<bool> value);
};
