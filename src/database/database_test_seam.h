#pragma once

#include "database/database.h"

// Plain SQL on a database, for tests and the probe only: the application
// reaches its data through the queries of Database. Announces nothing.
class DatabaseTestSeam {
public:
    DatabaseTestSeam() = delete;

    static QCoro::Task<void> customStatement(Database &database, QString sql, QList<SqlValue> args = {}) {
        return database.customStatement(std::move(sql), std::move(args));
    }
    static QCoro::Task<SqlResult> customSelect(Database &database, QString sql, QList<SqlValue> args = {}) {
        return database.customSelect(std::move(sql), std::move(args));
    }
};
