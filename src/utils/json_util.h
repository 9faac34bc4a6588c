#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
    static std::optional<bool> optionalBool(const nlohmann::json &object, const char *key);
    // Any JSON number, as a real number.
    static std::optional<double> optionalDouble(const nlohmann::json &object, const char *key);
    static std::optional<QStringList> optionalStringList(const nlohmann::json &object, const char *key);
    // A list of JSON numbers as real numbers; anything else in it (a nested list included) throws.
    static std::optional<QList<double>> optionalDoubleList(const nlohmann::json &object, const char *key);
    static QList<double> doubleList(const nlohmann::json &array, const char *key);
    // The member when it is present and not null; otherwise nullptr.
    static const nlohmann::json *optionalMember(const nlohmann::json &object, const char *key);
    // The member as an array; none when missing or null.
    static const nlohmann::json *optionalArray(const nlohmann::json &object, const char *key);

    // The member as a model read by `T::fromJson`; none when missing or null.
    template <typename T> static std::optional<T> optionalObject(const nlohmann::json &object, const char *key) {
        const auto *member = optionalMember(object, key);
        if (!member) return std::nullopt;
        return T::fromJson(*member);
    }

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
    static nlohmann::json toJson(const std::optional<bool> &value);
    static nlohmann::json toJson(const std::optional<double> &value);
    static nlohmann::json toJson(const std::optional<QStringList> &value);
    static nlohmann::json toJson(const std::optional<QList<double>> &value);
    template <typename T> static nlohmann::json toJson(const std::optional<T> &model) {
        if (!model) return nullptr;
        return model->toJson();
    }
    template <typename T> static nlohmann::json toJson(const std::optional<QList<T>> &models) {
        if (!models) return nullptr;
        auto array = nlohmann::json::array();
        for (const T &model : *models)
            array.push_back(model.toJson());
        return array;
    }

    // Writers for models whose key order is part of their format.
    template <typename T> static nlohmann::ordered_json toOrderedJson(const std::optional<T> &model) {
        if (!model) return nullptr;
        return model->toJson();
    }
    template <typename T> static nlohmann::ordered_json toOrderedJson(const std::optional<QList<T>> &models) {
        if (!models) return nullptr;
        auto array = nlohmann::ordered_json::array();
        for (const T &model : *models)
            array.push_back(model.toJson());
        return array;
    }

    // Sets json[key] when the value is not none; otherwise leaves the key out.
    template <typename T>
    static void putIfSet(nlohmann::ordered_json &json, const char *key, const std::optional<T> &value) {
        if (!value) return;
        if constexpr (requires { value->toJson(); }) {
            json[key] = value->toJson();
        } else if constexpr (requires { value->front().toJson(); }) {
            json[key] = toOrderedJson(value);
        } else {
            json[key] = nlohmann::ordered_json(toJson(value));
        }
    }

    // Documents the user hands in (imports): refused before parsing when larger
    // than kMaxDocumentBytes, and while parsing as soon as they nest deeper than
    // kMaxDocumentDepth. Throws FormatException with a text for the user.
    static constexpr qsizetype kMaxDocumentBytes = 16 * 1024 * 1024;
    static constexpr int kMaxDocumentDepth = 64;
    static nlohmann::json parseDocument(const QByteArray &bytes);
    static nlohmann::json readDocumentFile(const QString &path);

    // Files the user saves: UTF-8, two spaces of indentation per level, one
    // member or element per line, ": " after each key, real numbers in their
    // shortest decimal text (5.0, 1e-7; null when not finite), texts escaped
    // as nlohmann's own writer does; empty objects and lists as {} and [].
    static QByteArray writeIndented(const nlohmann::ordered_json &json);
};
