#pragma once

#include <QString>

#include <stdexcept>

// A failure of the store: an SQLite error (with its result code), a refused
// write, a row that does not fit its record, or a database that is not open.
class DatabaseException : public std::runtime_error {
public:
    explicit DatabaseException(const QString &message, int sqliteCode = 0)
        : std::runtime_error(message.toStdString()), _sqliteCode(sqliteCode) {}

    // The extended SQLite result code, or 0 when the failure is not SQLite's.
    int sqliteCode() const { return _sqliteCode; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int _sqliteCode;
};
