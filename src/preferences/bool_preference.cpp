/*
 * Reads a boolean from the shared store at every call and keeps no copy. Writes reach the store
 * before `changed` is emitted, so a write that throws emits nothing and the exception reaches
 * whoever awaits the task.
 */
#include "preferences/bool_preference.h"

#include "preferences/preference_store.h"

BoolPreference::BoolPreference(QString key, bool defaultValue) : key(std::move(key)), defaultValue(defaultValue) {}

bool BoolPreference::value() const { return PreferenceStore::instance().getBool(key).value_or(defaultValue); }

QCoro::Task<bool> BoolPreference::get() const { co_return value(); }

QCoro::Task<void> BoolPreference::set(bool value) {
    PreferenceStore::instance().setBool(key, value);
    Q_EMIT changed(value);
    co_return;
}

QCoro::Task<void> BoolPreference::clear() {
    PreferenceStore::instance().remove(key);
    Q_EMIT changed(std::nullopt);
    co_return;
}
