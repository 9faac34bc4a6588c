#pragma once

// What every row record and companion of the store shares, written once:
// reading a row from a result by column name, hashing, the text form and the
// JSON map of a row, and turning a companion into the columns it sets.
//
// A row record is a plain struct with one member per column and
//   static constexpr const char *recordName, *tableName;
//   static constexpr auto fields();   // a tuple of column(...) entries, in column order
//   bool operator==(const Row &) const = default;
// A companion has the same, with Value<T> members, plus `static constexpr bool isCompanion = true`.

#include "database/database_exception.h"
#include "database/secret_protector.h"
#include "database/sql_result.h"
#include "database/value.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <array>
#include <concepts>
#include <optional>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <vector>

// One column of a record: its name in the table and the member that holds it.
template <typename Record, typename T> struct ColumnField {
    using Type = T;
    const char *column;
    T Record::*member;
    // Kept through SecretProtector in the file, and hidden in the text form.
    bool protectedAtRest = false;
};

template <typename Record, typename T> constexpr ColumnField<Record, T> column(const char *name, T Record::*member) {
    return {name, member, false};
}
template <typename Record, typename T>
constexpr ColumnField<Record, T> protectedColumn(const char *name, T Record::*member) {
    return {name, member, true};
}

template <typename R>
concept StoreRecord = requires {
    { R::recordName } -> std::convertible_to<const char *>;
    { R::tableName } -> std::convertible_to<const char *>;
    R::fields();
};
template <typename R>
concept StoreCompanion = StoreRecord<R> && requires {
    R::isCompanion;
};
template <typename R>
concept StoreRow = StoreRecord<R> && !StoreCompanion<R>;

// A column that a companion sets: a value, or an SQL expression.
struct CompanionColumn {
    QString column;
    SqlValue value;
    QString expression;
    bool isExpression = false;
};

namespace record_detail {

// The record field's name: the column in lower camel case, "text" as "text_".
QString fieldName(const char *column);
[[noreturn]] void throwUnexpectedNull(const char *table, const char *column);
[[noreturn]] void throwWrongType(const char *table, const char *column);
[[noreturn]] void throwMissingColumn(const char *table, const QString &column);
QString bytesText(const QByteArray &bytes);

template <typename T> struct Optional : std::false_type {};
template <typename T> struct Optional<std::optional<T>> : std::true_type { using Inner = T; };
template <typename T> struct ValueSlot : std::false_type {};
template <typename T> struct ValueSlot<Value<T>> : std::true_type { using Inner = T; };

template <typename T> T fromSql(const SqlValue &value, const char *table, const char *column) {
    if constexpr (Optional<T>::value) {
        if (isSqlNull(value)) return std::nullopt;
        return fromSql<typename Optional<T>::Inner>(value, table, column);
    } else {
        if (isSqlNull(value)) throwUnexpectedNull(table, column);
        if constexpr (std::is_same_v<T, bool>) {
            if (const auto *integer = std::get_if<int64_t>(&value)) return *integer != 0;
        } else if constexpr (std::is_integral_v<T>) {
            if (const auto *integer = std::get_if<int64_t>(&value)) return T(*integer);
            if (const auto *real = std::get_if<double>(&value)) return T(*real);
        } else if constexpr (std::is_same_v<T, double>) {
            if (const auto *real = std::get_if<double>(&value)) return *real;
            if (const auto *integer = std::get_if<int64_t>(&value)) return double(*integer);
        } else if constexpr (std::is_same_v<T, QString>) {
            if (const auto *text = std::get_if<QString>(&value)) return *text;
            if (const auto *bytes = std::get_if<QByteArray>(&value)) return QString::fromUtf8(*bytes);
        } else if constexpr (std::is_same_v<T, QByteArray>) {
            if (const auto *bytes = std::get_if<QByteArray>(&value)) return *bytes;
            if (const auto *text = std::get_if<QString>(&value)) return text->toUtf8();
        } else {
            static_assert(std::is_same_v<T, void>, "column type not supported");
        }
        throwWrongType(table, column);
    }
}

template <typename T> SqlValue toSql(const T &value) {
    if constexpr (Optional<T>::value) {
        return value ? toSql(*value) : SqlValue{};
    } else if constexpr (std::is_same_v<T, bool>) {
        return SqlValue{int64_t(value ? 1 : 0)};
    } else if constexpr (std::is_integral_v<T>) {
        return SqlValue{int64_t(value)};
    } else {
        return SqlValue{value};
    }
}

template <typename T> QString describe(const T &value) {
    if constexpr (Optional<T>::value) {
        return value ? describe(*value) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return bytesText(value);
    } else {
        return value;
    }
}

template <typename T> bool holdsValue(const T &value) {
    if constexpr (Optional<T>::value) {
        return value.has_value();
    } else {
        return true;
    }
}

template <typename T> QJsonValue jsonValue(const T &value) {
    if constexpr (Optional<T>::value) {
        return value ? jsonValue(*value) : QJsonValue(QJsonValue::Null);
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>) {
        return QJsonValue(value);
    } else if constexpr (std::is_integral_v<T>) {
        return QJsonValue(qint64(value));
    } else {
        return QJsonValue(bytesText(value));
    }
}

template <typename T> size_t hashValue(const T &value, size_t seed) {
    if constexpr (Optional<T>::value) {
        return value ? hashValue(*value, seed) : QtPrivate::QHashCombine{}(seed, 0);
    } else {
        return QtPrivate::QHashCombine{}(seed, value);
    }
}

template <typename Record, typename F> void forEachField(F &&visit) {
    std::apply([&](const auto &...field) { (visit(field), ...); }, Record::fields());
}

template <typename Record> constexpr size_t fieldCount = std::tuple_size_v<decltype(Record::fields())>;

template <typename Record> constexpr bool hasProtectedField() {
    return std::apply([](const auto &...field) { return (field.protectedAtRest || ...); }, Record::fields());
}

} // namespace record_detail

// Reads rows of type R from a result, each column by name (with "prefix."
// in front when the select prefixed them). A NULL in a column whose field
// cannot hold one is a DatabaseException.
template <StoreRow R> class RowReader {
public:
    explicit RowReader(const SqlResult &result, const QString &prefix = {}) : _result(result) {
        size_t i = 0;
        record_detail::forEachField<R>([&](const auto &field) {
            const QString name = prefix.isEmpty() ? QString::fromLatin1(field.column)
                                                  : prefix + QLatin1Char('.') + QString::fromLatin1(field.column);
            _index[i] = result.columnIndex(name);
            if (_index[i] < 0) record_detail::throwMissingColumn(R::tableName, name);
            ++i;
        });
        if constexpr (record_detail::hasProtectedField<R>()) _protector = SecretProtector::current();
    }

    R read(int rowIndex) const {
        R row{};
        const auto &values = _result.row(rowIndex);
        size_t i = 0;
        record_detail::forEachField<R>([&](const auto &field) {
            using T = typename std::decay_t<decltype(field)>::Type;
            const SqlValue &value = values[size_t(_index[i++])];
            T result = record_detail::fromSql<T>(value, R::tableName, field.column);
            if constexpr (std::is_same_v<T, std::optional<QString>>) {
                if (field.protectedAtRest && result) result = _protector->unprotect(*result);
            }
            row.*(field.member) = std::move(result);
        });
        return row;
    }

private:
    const SqlResult &_result;
    std::array<int, record_detail::fieldCount<R>> _index{};
    std::shared_ptr<SecretProtector> _protector;
};

template <StoreRow R> QList<R> readRows(const SqlResult &result, const QString &prefix = {}) {
    QList<R> rows;
    if (result.isEmpty()) return rows;
    const RowReader<R> reader(result, prefix);
    rows.reserve(result.size());
    for (int i = 0; i < result.size(); ++i)
        rows.append(reader.read(i));
    return rows;
}

// The columns a companion sets, in column order. Protected columns are
// protected here; a failure to protect throws, so nothing is written in clear.
template <StoreCompanion C> std::vector<CompanionColumn> presentColumns(const C &companion) {
    std::vector<CompanionColumn> columns;
    std::shared_ptr<SecretProtector> protector;
    record_detail::forEachField<C>([&](const auto &field) {
        const auto &slot = companion.*(field.member);
        if (!slot.isPresent()) return;
        CompanionColumn entry{QString::fromLatin1(field.column), {}, {}, slot.isExpression()};
        if (slot.isExpression()) {
            entry.expression = slot.expression();
        } else {
            using T = typename record_detail::ValueSlot<std::decay_t<decltype(slot)>>::Inner;
            if constexpr (std::is_same_v<T, std::optional<QString>>) {
                if (field.protectedAtRest && slot.value()) {
                    if (!protector) protector = SecretProtector::current();
                    entry.value = protector->protect(*slot.value());
                } else {
                    entry.value = record_detail::toSql(slot.value());
                }
            } else {
                entry.value = record_detail::toSql(slot.value());
            }
        }
        columns.push_back(std::move(entry));
    });
    return columns;
}

template <StoreRow R> size_t qHash(const R &row, size_t seed = 0) noexcept {
    record_detail::forEachField<R>(
        [&](const auto &field) { seed = record_detail::hashValue(row.*(field.member), seed); });
    return seed;
}

// "Name(field: value, ...)". Protected columns show only whether they hold a value.
template <StoreRecord R> QString toString(const R &record) {
    QStringList parts;
    record_detail::forEachField<R>([&](const auto &field) {
        const auto &member = record.*(field.member);
        QString text;
        if constexpr (StoreCompanion<R>) {
            if (!member.isPresent()) {
                text = QStringLiteral("Value.absent()");
            } else if (member.isExpression()) {
                text = QStringLiteral("Value.sql(") + member.expression() + QLatin1Char(')');
            } else {
                text = QStringLiteral("Value(") +
                       (field.protectedAtRest ? QStringLiteral("<hidden>") : record_detail::describe(member.value())) +
                       QLatin1Char(')');
            }
        } else {
            if (!field.protectedAtRest) {
                text = record_detail::describe(member);
            } else {
                text = record_detail::holdsValue(member) ? QStringLiteral("<hidden>") : QStringLiteral("null");
            }
        }
        parts.append(record_detail::fieldName(field.column) + QStringLiteral(": ") + text);
    });
    return QString::fromLatin1(R::recordName) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The row as a JSON object keyed by field name; byte strings as lowercase hexadecimal.
template <StoreRow R> QJsonObject toJson(const R &row) {
    QJsonObject object;
    record_detail::forEachField<R>([&](const auto &field) {
        object.insert(record_detail::fieldName(field.column), record_detail::jsonValue(row.*(field.member)));
    });
    return object;
}

template <StoreRecord R> std::ostream &operator<<(std::ostream &stream, const R &record) {
    return stream << toString(record).toStdString();
}
