#include "preferences/string_preference.h"

#include "preferences/preference_store.h"

StringPreference::StringPreference(QString key, std::optional<QString> defaultValue)
    : key(std::move(key)), defaultValue(std::move(defaultValue)) {}

QCoro::Task<std::optional<QString>> StringPreference::get() const {
    auto value = PreferenceStore::instance().getString(key);
    co_return value ? value : defaultValue;
}

QCoro::Task<void> StringPreference::set(QString value) {
    PreferenceStore::instance().setString(key, value);
    Q_EMIT changed(std::move(value));
    co_return;
}

QCoro::Task<void> StringPreference::clear() {
    PreferenceStore::instance().remove(key);
    Q_EMIT changed(std::nullopt);
    co_return;
}
