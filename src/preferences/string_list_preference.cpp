/*
 * Converts between a string list and the JSON text kept in the shared store. Reads go through
 * `read`, which falls back to the default, and `set`, `add` and `remove` go through `write`, which
 * stores before it emits. The last two read the whole list, change it and write it back.
 */
#include "preferences/string_list_preference.h"

#include "preferences/preference_store.h"

#include <nlohmann/json.hpp>

StringListPreference::StringListPreference(QString key, std::optional<QStringList> defaultValue)
    : key(std::move(key)), defaultValue(std::move(defaultValue)) {}

QStringList StringListPreference::read() const {
    const QStringList fallback = defaultValue.value_or(QStringList{});
    const auto stored = PreferenceStore::instance().getString(key);
    if (!stored) return fallback;
    // With exceptions turned off, invalid JSON yields a discarded value, which is not an array and
    // so takes the fallback on the next line.
    const auto json = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_array()) return fallback;
    QStringList result;
    for (const auto &element : json) {
        // One wrong element rejects the whole list: ["a", 1] reads as the default, not as ["a"].
        if (!element.is_string()) return fallback;
        result.append(QString::fromStdString(element.get<std::string>()));
    }
    return result;
}

void StringListPreference::write(const QStringList &value) {
    auto json = nlohmann::json::array();
    for (const QString &text : value)
        json.push_back(text.toStdString());
    PreferenceStore::instance().setString(key, QString::fromStdString(json.dump()));
    Q_EMIT changed(value);
}

QStringList StringListPreference::value() const { return read(); }

QCoro::Task<QStringList> StringListPreference::get() const { co_return read(); }

QCoro::Task<void> StringListPreference::set(QStringList value) {
    write(value);
    co_return;
}

QCoro::Task<void> StringListPreference::clear() {
    PreferenceStore::instance().remove(key);
    Q_EMIT changed(defaultValue.value_or(QStringList{}));
    co_return;
}

QCoro::Task<void> StringListPreference::add(QString text) {
    // Starts from the default when the key is absent, so adding "c" to a default of "a", "b"
    // stores three elements, and later changes to the default no longer show.
    QStringList list = read();
    if (list.contains(text)) co_return;
    list.append(text);
    write(list);
}

QCoro::Task<void> StringListPreference::remove(QString text) {
    QStringList list = read();
    list.removeAll(text);
    // Written and emitted even when nothing matched, unlike `add` with a text already present.
    write(list);
    co_return;
}

QCoro::Task<bool> StringListPreference::contains(QString text) const { co_return read().contains(text); }
