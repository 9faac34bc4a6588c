/*
 * Reads and writes a text through the shared store, falling back to the default when the key is
 * absent.
 */
#include "preferences/string_preference.h"

#include "preferences/preference_store.h"

StringPreference::StringPreference(QString key, std::optional<QString> defaultValue)
    : key(std::move(key)), defaultValue(std::move(defaultValue)) {}

std::optional<QString> StringPreference::value() const {
    auto stored = PreferenceStore::instance().getString(key);
    // Presence decides, not content: a stored empty text is returned as it is.
    return stored ? stored : defaultValue;
}

QCoro::Task<std::optional<QString>> StringPreference::get() const { co_return value(); }

QCoro::Task<void> StringPreference::set(QString value) {
    PreferenceStore::instance().setString(key, value);
    // The text is moved away only now, after the store has used it.
    Q_EMIT changed(std::move(value));
    co_return;
}

QCoro::Task<void> StringPreference::clear() {
    PreferenceStore::instance().remove(key);
    Q_EMIT changed(std::nullopt);
    co_return;
}
