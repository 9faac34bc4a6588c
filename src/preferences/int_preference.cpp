/*
 * Looks the integer up in the shared store at every read. `set` writes first and emits second, so
 * listeners hear only of values that were stored.
 */
#include "preferences/int_preference.h"

#include "preferences/preference_store.h"

IntPreference::IntPreference(QString key, int64_t defaultValue) : key(std::move(key)), defaultValue(defaultValue) {}

int64_t IntPreference::value() const { return PreferenceStore::instance().getInt(key).value_or(defaultValue); }

QCoro::Task<int64_t> IntPreference::get() const { co_return value(); }

QCoro::Task<void> IntPreference::set(int64_t value) {
    PreferenceStore::instance().setInt(key, value);
    Q_EMIT changed(value);
    co_return;
}
