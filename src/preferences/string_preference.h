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

    QCoro::Task<std::optional<QString>> get() const;
    QCoro::Task<void> set(QString value);
    QCoro::Task<void> clear();

Q_SIGNALS:
    void changed(std::optional<QString> value);
};
