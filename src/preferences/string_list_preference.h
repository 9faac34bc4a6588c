#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// A list of texts, stored as one string holding the compact JSON array. An
// absent key reads as the default (an empty list when there is none); so does
// a stored value that is not a JSON array of strings. `changed` carries the
// list after each write through this object (the default after `clear`).
class StringListPreference : public QObject {
    Q_OBJECT
public:
    StringListPreference(QString key, std::optional<QStringList> defaultValue);

    const QString key;
    const std::optional<QStringList> defaultValue;

    // The stored value, or the default; the store is read in place.
    QStringList value() const;
    // The same, for callers that await it.
    QCoro::Task<QStringList> get() const;
    QCoro::Task<void> set(QStringList value);
    QCoro::Task<void> clear();
    // Appends `text` unless the list already holds it (then nothing is written).
    QCoro::Task<void> add(QString text);
    // Removes every element equal to `text` and writes the list back.
    QCoro::Task<void> remove(QString text);
    QCoro::Task<bool> contains(QString text) const;

Q_SIGNALS:
    void changed(const QStringList &value);

private:
    QStringList read() const;
    void write(const QStringList &value);
};
