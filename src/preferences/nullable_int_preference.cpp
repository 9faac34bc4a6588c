/*
 * Passes the store's optional integer straight through, so a stored 0 stays distinct from no
 * value.
 */
#include "preferences/nullable_int_preference.h"

#include "preferences/preference_store.h"

NullableIntPreference::NullableIntPreference(QString key) : key(std::move(key)) {}

std::optional<int64_t> NullableIntPreference::value() const { return PreferenceStore::instance().getInt(key); }

QCoro::Task<std::optional<int64_t>> NullableIntPreference::get() const { co_return value(); }

QCoro::Task<void> NullableIntPreference::set(std::optional<int64_t> value) {
    // None is kept as a missing key. `clear` emits the signal itself, so returning here avoids a
    // second emission.
    if (!value) {
        co_await clear();
        co_return;
    }
    PreferenceStore::instance().setInt(key, *value);
    Q_EMIT changed(value);
}

QCoro::Task<void> NullableIntPreference::clear() {
    PreferenceStore::instance().remove(key);
    Q_EMIT changed(std::nullopt);
    co_return;
}
