#include "utils/json_util.h"

#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
[[noreturn]] void wrongType(const char *key, const char *expected) {
    throw FormatException(std::string("JSON member \"") + key + "\" is not " + expected);
}
} // namespace

void JsonUtil::requireObject(const nlohmann::json &json, const char *model) {
    if (!json.is_object()) throw FormatException(std::string(model) + " is not a JSON object");
}

const nlohmann::json *JsonUtil::optionalMember(const nlohmann::json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> JsonUtil::optionalString(const nlohmann::json &object, const char *key) {
    const auto *member = optionalMember(object, key);
    if (!member) return std::nullopt;
    if (!member->is_string()) wrongType(key, "a string");
    return QString::fromStdString(member->get<std::string>());
}

QString JsonUtil::requiredString(const nlohmann::json &object, const char *key) {
    auto value = optionalString(object, key);
    if (!value) throw FormatException(std::string("JSON member \"") + key + "\" is missing");
    return *value;
}

std::optional<int64_t> JsonUtil::optionalInt(const nlohmann::json &object, const char *key) {
    const auto *member = optionalMember(object, key);
    if (!member) return std::nullopt;
    if (member->is_number_integer()) {
        if (member->is_number_unsigned() &&
            member->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            wrongType(key, "a whole number in range");
        }
        return member->get<int64_t>();
    }
    if (member->is_number_float()) {
        const double value = std::trunc(member->get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
            wrongType(key, "a whole number in range");
        }
        return static_cast<int64_t>(value);
    }
    wrongType(key, "a number");
}

const nlohmann::json *JsonUtil::optionalArray(const nlohmann::json &object, const char *key) {
    const auto *member = optionalMember(object, key);
    if (member && !member->is_array()) wrongType(key, "an array");
    return member;
}

nlohmann::json JsonUtil::toJson(const std::optional<QString> &value) {
    return value ? nlohmann::json(value->toStdString()) : nlohmann::json(nullptr);
}

nlohmann::json JsonUtil::toJson(const std::optional<int64_t> &value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}
