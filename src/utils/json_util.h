#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// Lenient readers of JSON model members: a missing member or JSON null reads
// as none; a member of another JSON type throws FormatException, which fails
// the whole model. Whole numbers may arrive as any JSON number and are truncated.
class JsonUtil {
public:
    // Throws FormatException unless `json` is an object.
    static void requireObject(const nlohmann::json &json, const char *model);

    static std::optional<QString> optionalString(const nlohmann::json &object, const char *key);
    // As optionalString, but none throws FormatException.
    static QString requiredString(const nlohmann::json &object, const char *key);
    static std::optional<int64_t> optionalInt(const nlohmann::json &object, const char *key);
    // The member when it is present and not null; otherwise nullptr.
    static const nlohmann::json *optionalMember(const nlohmann::json &object, const char *key);
    // The member as an array; none when missing or null.
    static const nlohmann::json *optionalArray(const nlohmann::json &object, const char *key);

    // The member as a list of models read by `T::fromJson`; none when missing or null.
    template <typename T> static std::optional<QList<T>> optionalList(const nlohmann::json &object, const char *key) {
        const auto *array = optionalArray(object, key);
        if (!array) return std::nullopt;
        QList<T> result;
        for (const auto &element : *array)
            result.append(T::fromJson(element));
        return result;
    }

    // Writers: none becomes JSON null.
    static nlohmann::json toJson(const std::optional<QString> &value);
    static nlohmann::json toJson(const std::optional<int64_t> &value);
    template <typename T> static nlohmann::json toJson(const std::optional<QList<T>> &models) {
        if (!models) return nullptr;
        auto array = nlohmann::json::array();
        for (const T &model : *models)
            array.push_back(model.toJson());
        return array;
    }
};
