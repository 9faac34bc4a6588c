#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <utility>
#include <variant>

// One column slot of a companion: absent (left out of the statement),
// present with a value (a nullable column's value may be std::nullopt), or
// present as an SQL expression written into the statement as it stands.
template <typename T> class Value {
public:
    Value() = default;
    template <typename U>
    requires std::constructible_from<T, U &&> Value(U &&value)
        : _state(std::in_place_index<1>, std::forward<U>(value)) {}

    static Value absent() { return Value(); }
    // Only for expressions the store writes itself, never for outside text.
    static Value sqlExpression(QString expression) {
        Value slot;
        slot._state.template emplace<2>(std::move(expression));
        return slot;
    }

    bool isPresent() const { return _state.index() != 0; }
    bool isExpression() const { return _state.index() == 2; }
    const T &value() const { return std::get<1>(_state); }
    const QString &expression() const { return std::get<2>(_state); }

    bool operator==(const Value &) const = default;

private:
    std::variant<std::monostate, T, QString> _state;
};
