#pragma once

#include "preferences/preference_store.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The decode and encode functions of the custom preferences: the value is kept
// as the JSON text of its `toJson()` (a list as an array of its elements), and
// read back through `T::fromJson`. Anything unreadable (absent key, invalid
// JSON, wrong shape, a failing reader) decodes as none.
namespace json_preference_codec {

template <typename T> std::optional<T> decodeObject(const PreferenceStore &store, const QString &key) {
    try {
        const auto text = store.getString(key);
        if (!text) return std::nullopt;
        const auto json = nlohmann::json::parse(text->toStdString());
        if (!json.is_object()) return std::nullopt;
        return T::fromJson(json);
    } catch (...) {
        return std::nullopt;
    }
}

template <typename T> std::optional<QList<T>> decodeList(const PreferenceStore &store, const QString &key) {
    try {
        const auto text = store.getString(key);
        if (!text) return std::nullopt;
        const auto json = nlohmann::json::parse(text->toStdString());
        if (!json.is_array()) return std::nullopt;
        QList<T> result;
        for (const auto &element : json) {
            if (!element.is_object()) return std::nullopt;
            result.append(T::fromJson(element));
        }
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

template <typename T> void encodeObject(PreferenceStore &store, const QString &key, const std::optional<T> &value) {
    // Dumped as the model writes it, so that its key order is kept.
    const std::string text = value ? value->toJson().dump() : nlohmann::json(nullptr).dump();
    store.setString(key, QString::fromStdString(text));
}

template <typename T>
void encodeList(PreferenceStore &store, const QString &key, const std::optional<QList<T>> &value) {
    nlohmann::json json = nullptr;
    if (value) {
        json = nlohmann::json::array();
        for (const T &element : *value)
            json.push_back(element.toJson());
    }
    store.setString(key, QString::fromStdString(json.dump()));
}

} // namespace json_preference_codec
