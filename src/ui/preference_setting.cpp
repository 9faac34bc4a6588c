/*
 * Gives four kinds of preference one QVariant face. Each constructor connects the preference's
 * changed signal to show(), stores a typed write in _write and shows the current value. setValue()
 * leaves _value alone: it starts the write, and the new value comes back through changed. The
 * preference is held by reference and must outlive this object.
 */
#include "ui/preference_setting.h"

#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/string_list_preference.h"
#include "preferences/string_preference.h"

namespace {
// A stored text wins over the default, even when it is empty; with neither, the result is an
// invalid QVariant.
QVariant stringValue(const std::optional<QString> &value, const StringPreference &preference) {
    const std::optional<QString> shown = value ? value : preference.defaultValue;
    return shown ? QVariant(*shown) : QVariant();
}
} // namespace

PreferenceSetting::PreferenceSetting(BoolPreference &preference, QObject *parent) : QObject(parent) {
    connect(&preference, &BoolPreference::changed, this,
            [this, &preference](std::optional<bool> value) { show(value.value_or(preference.defaultValue)); });
    _write = [&preference](QVariant value) -> OwnedTask<void> { co_await preference.set(value.toBool()); };
    show(preference.value());
}

PreferenceSetting::PreferenceSetting(IntPreference &preference, QObject *parent) : QObject(parent) {
    // The cast picks the QVariant constructor: int64_t may be long where qint64 is long long.
    connect(&preference, &IntPreference::changed, this, [this](int64_t value) { show(qint64(value)); });
    _write = [&preference](QVariant value) -> OwnedTask<void> { co_await preference.set(value.toLongLong()); };
    show(qint64(preference.value()));
}

PreferenceSetting::PreferenceSetting(StringPreference &preference, QObject *parent) : QObject(parent) {
    connect(&preference, &StringPreference::changed, this,
            [this, &preference](const std::optional<QString> &value) { show(stringValue(value, preference)); });
    _write = [&preference](QVariant value) -> OwnedTask<void> {
        // Null clears the stored text; an empty text is a value and is stored.
        if (value.isNull())
            co_await preference.clear();
        else
            co_await preference.set(value.toString());
    };
    show(stringValue(preference.value(), preference));
}

PreferenceSetting::PreferenceSetting(StringListPreference &preference, QObject *parent) : QObject(parent) {
    connect(&preference, &StringListPreference::changed, this, [this](const QStringList &value) { show(value); });
    _write = [&preference](QVariant value) -> OwnedTask<void> { co_await preference.set(value.toStringList()); };
    show(preference.value());
}

void PreferenceSetting::setValue(const QVariant &value) {
    _tasks.start([write = _write, value]() -> OwnedTask<void> { co_await write(value); });
}

void PreferenceSetting::show(const QVariant &value) {
    // Equality of QVariants converts between number types, so an int 1 equals a 64-bit 1; the
    // types are compared too.
    if (value == _value && value.metaType() == _value.metaType()) return;
    _value = value;
    Q_EMIT valueChanged();
}
