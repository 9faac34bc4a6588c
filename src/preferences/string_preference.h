#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A text setting whose default may be none. `changed` carries each value set
// through this object, and none after `clear`.
class StringPreference : public QObject {
    Q_OBJECT
public:
    StringPreference(QString key, std::optional<QString> defaultValue);

    const QString key;
    const std::optional<QString> defaultValue;

    // The stored value, or the default; the store is read in place.
    std::optional<QString> value() const;
    // The same, for callers that await it.
    QCoro::Task<std::optional<QString>> get() const;
    QCoro::Task<void> set(QString value);
    QCoro::Task<void> clear();

Q_SIGNALS:
    void changed(std::optional<QString> value);
};
