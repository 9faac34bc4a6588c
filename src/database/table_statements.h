#pragma once

// Statements over the tables of the store, built from their row records and
// companions. They run on a database's worker (inside Database::run,
// Database::transaction or a watched query), never on the event loop.
//
// `where` texts and ORDER BY clauses are written by the store itself; every
// value from outside goes in as a bound parameter.

#include "database/record_support.h"
#include "database/schema.h"
#include "database/sql_session.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace table_statements_detail {
// Refuses an insert that lacks a NOT NULL column without a DEFAULT, naming the column.
void checkInsert(const TableInfo &table, const std::vector<CompanionColumn> &columns);
QString insertStatement(const TableInfo &table, const std::vector<CompanionColumn> &columns, const QString &verb,
                        QList<SqlValue> &args);
QString setClause(const std::vector<CompanionColumn> &columns, QList<SqlValue> &args);
} // namespace table_statements_detail

// INSERT of the companion's columns; returns the new row's id.
template <StoreCompanion C> int64_t insertRow(SqlSession &session, const C &companion) {
    const TableInfo &table = Schema::table(QString::fromLatin1(C::tableName));
    const auto columns = presentColumns(companion);
    table_statements_detail::checkInsert(table, columns);
    QList<SqlValue> args;
    const QString sql = table_statements_detail::insertStatement(table, columns, QStringLiteral("INSERT"), args);
    session.markTouched(table.name());
    session.write(sql + QLatin1Char(';'), args);
    return session.lastInsertRowId();
}

// INSERT OR IGNORE; returns the number of rows inserted (0 when a unique key already held the values).
template <StoreCompanion C> int64_t insertRowOrIgnore(SqlSession &session, const C &companion) {
    const TableInfo &table = Schema::table(QString::fromLatin1(C::tableName));
    const auto columns = presentColumns(companion);
    table_statements_detail::checkInsert(table, columns);
    QList<SqlValue> args;
    const QString sql =
        table_statements_detail::insertStatement(table, columns, QStringLiteral("INSERT OR IGNORE"), args);
    session.markTouched(table.name());
    return session.write(sql + QLatin1Char(';'), args);
}

// INSERT ... ON CONFLICT (conflictColumns) DO UPDATE SET every column the
// companion sets. A new row takes the defaults for the others; an existing
// row keeps them. Returns SQLite's last inserted row id.
template <StoreCompanion C>
int64_t upsertRow(SqlSession &session, const C &companion, const QStringList &conflictColumns) {
    const TableInfo &table = Schema::table(QString::fromLatin1(C::tableName));
    const auto columns = presentColumns(companion);
    table_statements_detail::checkInsert(table, columns);
    QList<SqlValue> args;
    QString sql = table_statements_detail::insertStatement(table, columns, QStringLiteral("INSERT"), args);
    QStringList target;
    for (const QString &column : conflictColumns)
        target.append(TableInfo::quote(column));
    sql += QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET ").arg(target.join(QStringLiteral(", ")));
    sql += table_statements_detail::setClause(columns, args) + QLatin1Char(';');
    session.markTouched(table.name());
    session.write(sql, args);
    return session.lastInsertRowId();
}

// UPDATE of exactly the companion's columns on the rows `where` selects; returns the number changed.
template <StoreCompanion C>
int64_t updateRows(SqlSession &session, const C &companion, const QString &where,
                   const QList<SqlValue> &whereArgs = {}) {
    const TableInfo &table = Schema::table(QString::fromLatin1(C::tableName));
    const auto columns = presentColumns(companion);
    if (columns.empty()) return 0;
    QList<SqlValue> args;
    QString sql = QStringLiteral("UPDATE %1 SET ").arg(TableInfo::quote(table.name()));
    sql += table_statements_detail::setClause(columns, args);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    args.append(whereArgs);
    return session.write(sql + QLatin1Char(';'), args);
}

// DELETE of the rows `where` selects (every row when it is empty); returns the number deleted.
int64_t deleteRows(SqlSession &session, const QString &table, const QString &where = {},
                   const QList<SqlValue> &whereArgs = {});

// SELECT * FROM the row's table, followed by `clauses` (WHERE, ORDER BY, LIMIT).
template <StoreRow R>
QList<R> selectRows(SqlSession &session, const QString &clauses = {}, const QList<SqlValue> &args = {}) {
    QString sql = QStringLiteral("SELECT * FROM ") + TableInfo::quote(QString::fromLatin1(R::tableName));
    if (!clauses.isEmpty()) sql += QLatin1Char(' ') + clauses;
    return readRows<R>(session.select(sql, args));
}

// The first row of selectRows, or none.
template <StoreRow R>
std::optional<R> selectFirstRow(SqlSession &session, const QString &clauses = {}, const QList<SqlValue> &args = {}) {
    const QList<R> rows = selectRows<R>(session, clauses + QStringLiteral(" LIMIT 1"), args);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// "?, ?, ?" for a list of n bound values.
QString placeholders(qsizetype count);

// The distinct non-NULL values of `column` among the rows that `condition`
// selects, ascending, found with one index seek per value instead of a scan
// of every row. Needs an index that starts with the columns the condition
// fixes by equality, followed by `column`.
QList<SqlValue> distinctValues(SqlSession &session, const QString &table, const QString &column,
                               const QString &condition = {}, const QList<SqlValue> &args = {});
