#pragma once

#include "preferences/custom_preference_signal.h"
#include "preferences/preference_store.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

// A setting of any value type, kept by its own decode and encode functions
// (every one of this program stores JSON text). `get` answers the default
// (none) when `decode` finds nothing usable.
template <typename T> class CustomPreference : public CustomPreferenceSignal {
public:
    using Decode = std::function<std::optional<T>(const PreferenceStore &, const QString &)>;
    using Encode = std::function<void(PreferenceStore &, const QString &, const std::optional<T> &)>;

    CustomPreference(QString key, Decode decode, Encode encode, std::optional<T> defaultValue = std::nullopt)
        : key(std::move(key)), defaultValue(std::move(defaultValue)), _decode(std::move(decode)),
          _encode(std::move(encode)) {}

    const QString key;
    const std::optional<T> defaultValue;

    // The stored value, or the default; the store is read in place.
    std::optional<T> value() const {
        auto stored = _decode(PreferenceStore::instance(), key);
        return stored ? stored : defaultValue;
    }

    // The same, for callers that await it.
    QCoro::Task<std::optional<T>> get() const { co_return value(); }

    QCoro::Task<void> set(std::optional<T> value) {
        _encode(PreferenceStore::instance(), key, value);
        Q_EMIT changed(QVariant::fromValue(std::move(value)));
        co_return;
    }

    QCoro::Task<void> clear() {
        PreferenceStore::instance().remove(key);
        Q_EMIT changed(QVariant::fromValue(std::optional<T>()));
        co_return;
    }

    // Calls `listener` with each value set or cleared through this object,
    // until `context` is destroyed.
    template <typename Listener> QMetaObject::Connection onChanged(const QObject *context, Listener listener) {
        return connect(
            this, &CustomPreferenceSignal::changed, context,
            [listener = std::move(listener)](const QVariant &value) { listener(value.value<std::optional<T>>()); });
    }

private:
    Decode _decode;
    Encode _encode;
};
