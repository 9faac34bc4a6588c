/*
 * Reads members out of parsed JSON with type checks, turns optional values back into JSON, and
 * loads and writes whole documents. The optional readers go through optionalMember, which folds a
 * missing key and null into one nullptr, and report a wrong type through wrongType, which throws
 * with the key's name. The toJson overloads mirror them, writing none as null. Documents pass the
 * size and depth limits in parseDocument, which readDocumentFile feeds; writeIndented walks a tree
 * recursively to build its text. Nothing is kept between calls.
 */
#include "utils/json_util.h"

#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
// Being [[noreturn]] lets optionalInt end in this call without a return value.
[[noreturn]] void wrongType(const char *key, const char *expected) {
    throw FormatException(std::string("JSON member \"") + key + "\" is not " + expected);
}
} // namespace

void JsonUtil::requireObject(const nlohmann::json &json, const char *model) {
    if (!json.is_object()) throw FormatException(std::string(model) + " is not a JSON object");
}

// The pointer refers into `object`, so it holds only while that JSON lives unchanged. On a value
// that is not an object, find gives end(), so a key reads as missing there instead of throwing;
// requireObject is what tells the two apart.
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
        // nlohmann keeps non-negative whole numbers as unsigned, so 9223372036854775808 parses but
        // would turn negative as an int64_t; it is refused, while 9223372036854775807 passes.
        if (member->is_number_unsigned() &&
            member->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            wrongType(key, "a whole number in range");
        }
        return member->get<int64_t>();
    }
    if (member->is_number_float()) {
        // Truncation goes toward zero: 2.9 gives 2, -2.9 gives -2 and 1e3 gives 1000. The range
        // check must come before the cast, because casting a double that does not fit int64_t is
        // undefined behaviour.
        const double value = std::trunc(member->get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
            wrongType(key, "a whole number in range");
        }
        return static_cast<int64_t>(value);
    }
    wrongType(key, "a number");
}

std::optional<bool> JsonUtil::optionalBool(const nlohmann::json &object, const char *key) {
    const auto *member = optionalMember(object, key);
    if (!member) return std::nullopt;
    if (!member->is_boolean()) wrongType(key, "a boolean");
    return member->get<bool>();
}

std::optional<double> JsonUtil::optionalDouble(const nlohmann::json &object, const char *key) {
    const auto *member = optionalMember(object, key);
    if (!member) return std::nullopt;
    if (!member->is_number()) wrongType(key, "a number");
    return member->get<double>();
}

std::optional<QStringList> JsonUtil::optionalStringList(const nlohmann::json &object, const char *key) {
    const auto *array = optionalArray(object, key);
    if (!array) return std::nullopt;
    QStringList result;
    for (const auto &element : *array) {
        if (!element.is_string()) wrongType(key, "a list of strings");
        result.append(QString::fromStdString(element.get<std::string>()));
    }
    return result;
}

std::optional<QList<double>> JsonUtil::optionalDoubleList(const nlohmann::json &object, const char *key) {
    const auto *array = optionalArray(object, key);
    if (!array) return std::nullopt;
    return doubleList(*array, key);
}

QList<double> JsonUtil::doubleList(const nlohmann::json &array, const char *key) {
    // Callers can pass a nested value straight in, so the type is checked here although
    // optionalArray has already done so for optionalDoubleList.
    if (!array.is_array()) wrongType(key, "a list of numbers");
    QList<double> result;
    for (const auto &element : array) {
        if (!element.is_number()) wrongType(key, "a list of numbers");
        result.append(element.get<double>());
    }
    return result;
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

nlohmann::json JsonUtil::toJson(const std::optional<bool> &value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json JsonUtil::toJson(const std::optional<double> &value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json JsonUtil::toJson(const std::optional<QStringList> &value) {
    if (!value) return nullptr;
    // Starting from array() keeps a set but empty list as []; a default-made json is null and
    // would stay null without a push_back.
    auto array = nlohmann::json::array();
    for (const QString &text : *value)
        array.push_back(text.toStdString());
    return array;
}

nlohmann::json JsonUtil::toJson(const std::optional<QList<double>> &value) {
    if (!value) return nullptr;
    auto array = nlohmann::json::array();
    for (const double number : *value)
        array.push_back(number);
    return array;
}

nlohmann::json JsonUtil::parseDocument(const QByteArray &bytes) {
    if (bytes.size() > kMaxDocumentBytes) throw FormatException("The file is too large.");
    // The parser calls this as it goes, so a deep document stops early. It throws because
    // returning false would only drop the value and let parsing go on.
    const auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json &) {
        if (depth > kMaxDocumentDepth) throw FormatException("The file is nested too deeply.");
        return true;
    };
    try {
        return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), limitDepth);
    } catch (const nlohmann::json::exception &) {
        // Not only syntax errors: a number too large for a double is an out_of_range.
        throw FormatException("The file is not valid JSON.");
    }
}

nlohmann::json JsonUtil::readDocumentFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FormatException("The file cannot be read.");
    // Checked before reading so that a huge file is not loaded; exactly 16777216 bytes still pass.
    if (file.size() > kMaxDocumentBytes) throw FormatException("The file is too large.");
    // Read one byte past the limit so that a file that grew meanwhile is still refused.
    return parseDocument(file.read(kMaxDocumentBytes + 1));
}

namespace {
// The caller has already indented the line the value starts on; `depth` sets the indent of its
// closing bracket, and its elements go one level deeper. For {"a":[1]} at depth 0, "a" gets two
// spaces, 1 gets four, the ] two and the } none.
void writeValue(std::string &out, const nlohmann::ordered_json &json, int depth) {
    const auto indent = [&out](int level) { out.append(std::size_t(level) * 2, ' '); };
    switch (json.type()) {
    case nlohmann::ordered_json::value_t::object:
    case nlohmann::ordered_json::value_t::array: {
        const bool isObject = json.is_object();
        if (json.empty()) {
            out += isObject ? "{}" : "[]";
            return;
        }
        out += isObject ? "{\n" : "[\n";
        bool first = true;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            // An iterator's key() throws on arrays, so it is called for objects alone. Dumping the
            // key as a JSON string quotes and escapes it.
            if (isObject) out += nlohmann::ordered_json(it.key()).dump() + ": ";
            writeValue(out, *it, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += isObject ? '}' : ']';
        return;
    }
    case nlohmann::ordered_json::value_t::number_float: {
        const double value = json.get<double>();
        out += std::isfinite(value) ? DecimalUtil::shortestText(value).toStdString() : "null";
        return;
    }
    // Strings, whole numbers, booleans and null; a string that is not valid UTF-8 makes dump
    // throw.
    default: out += json.dump();
    }
}
} // namespace

QByteArray JsonUtil::writeIndented(const nlohmann::ordered_json &json) {
    std::string out;
    writeValue(out, json, 0);
    return QByteArray::fromStdString(out);
}
