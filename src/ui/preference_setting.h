#pragma once

#include "utils/task_owner.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BoolPreference;
class IntPreference;
class StringListPreference;
class StringPreference;

// One preference as a view binds to it: `value` holds the preference's value
// (its default when none is stored), follows every write through the typed
// preference, wherever it comes from, and writing it from QML goes through
// the typed preference. Made by AppSettings.
class PreferenceSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read from AppSettings")
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    PreferenceSetting(BoolPreference &preference, QObject *parent);
    PreferenceSetting(IntPreference &preference, QObject *parent);
    // A string preference without a stored value or default reads as null.
    PreferenceSetting(StringPreference &preference, QObject *parent);
    PreferenceSetting(StringListPreference &preference, QObject *parent);

    QVariant value() const { return _value; }
    void setValue(const QVariant &value);

Q_SIGNALS:
    void valueChanged();

private:
    void show(const QVariant &value);

    QVariant _value;
    std::function<OwnedTask<void>(QVariant)> _write;
    TaskOwner _tasks;
};
