#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

// One SQLite value: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::monostate, int64_t, double, QString, QByteArray>;

inline bool isSqlNull(const SqlValue &value) { return std::holds_alternative<std::monostate>(value); }
