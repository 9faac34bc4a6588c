#pragma once

#include "packets/record_json.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A request operation's result as the probe prints it: records as their
// fields (RecordJson), lists as arrays, bytes as lowercase hexadecimal,
// nothing as null.
class ResultJson {
public:
    template <typename Record> static nlohmann::json toJson(const Record &record) { return RecordJson::toJson(record); }
    static nlohmann::json toJson(const QString &text) { return text.toStdString(); }
    static nlohmann::json toJson(const QByteArray &bytes) { return bytes.toHex().toStdString(); }
    template <typename T> static nlohmann::json toJson(const std::optional<T> &value) {
        return value ? toJson(*value) : nlohmann::json(nullptr);
    }
    // One of several records, as the record it holds.
    template <typename... T> static nlohmann::json toJson(const std::variant<T...> &value) {
        return std::visit([](const auto &held) { return toJson(held); }, value);
    }
    template <typename T> static nlohmann::json toJson(const QList<T> &list) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto &item : list)
            array.push_back(toJson(item));
        return array;
    }
    // Name and value pairs, as an object.
    static nlohmann::json toJson(const QList<std::pair<QString, QString>> &pairs) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto &[name, value] : pairs)
            object[name.toStdString()] = value.toStdString();
        return object;
    }
};
