/*
 * Builds the text of insert, update and delete statements and gathers their bound values
 * alongside. The insert and set helpers serve the templates in the header: each appends to the
 * caller's args in the order its question marks appear, so the pieces must be joined in the order
 * they were built. deleteRows and distinctValues run their statements on the session themselves.
 */
#include "database/table_statements.h"

namespace table_statements_detail {

// Looks at whether the column is present, not at its value. Upserts pass through here too, so even
// one that ends up updating an existing row must bring every required column.
void checkInsert(const TableInfo &table, const std::vector<CompanionColumn> &columns) {
    for (const TableInfo::Column &column : table.columns()) {
        if (!column.isRequired()) continue;
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&](const CompanionColumn &entry) { return entry.column == column.name; });
        if (!present) {
            throw DatabaseException(
                QStringLiteral("insert into %1 lacks the required column %2").arg(table.name(), column.name));
        }
    }
}

QString insertStatement(const TableInfo &table, const std::vector<CompanionColumn> &columns, const QString &verb,
                        QList<SqlValue> &args) {
    // SQL has no empty column list, so a companion that sets nothing needs this form; args stays
    // as it was.
    if (columns.empty()) return QStringLiteral("%1 INTO %2 DEFAULT VALUES").arg(verb, TableInfo::quote(table.name()));
    QStringList names;
    QStringList values;
    for (const CompanionColumn &column : columns) {
        names.append(TableInfo::quote(column.column));
        if (column.isExpression) {
            // An expression becomes part of the statement and binds nothing, so args can be
            // shorter than the column list.
            values.append(column.expression);
        } else {
            values.append(QStringLiteral("?"));
            args.append(column.value);
        }
    }
    return QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
        .arg(verb, TableInfo::quote(table.name()), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Appends to args without clearing it. In an upsert of two bound values a and b, the insert has
// already added them, so args ends as a, b, a, b, matching the four question marks.
QString setClause(const std::vector<CompanionColumn> &columns, QList<SqlValue> &args) {
    QStringList assignments;
    for (const CompanionColumn &column : columns) {
        if (column.isExpression) {
            assignments.append(TableInfo::quote(column.column) + QStringLiteral(" = ") + column.expression);
        } else {
            assignments.append(TableInfo::quote(column.column) + QStringLiteral(" = ?"));
            args.append(column.value);
        }
    }
    return assignments.join(QStringLiteral(", "));
}

} // namespace table_statements_detail

int64_t deleteRows(SqlSession &session, const QString &table, const QString &where, const QList<SqlValue> &whereArgs) {
    // Without a WHERE clause SQLite empties the table without visiting its
    // rows, and the deleted rows would go unrecorded.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(TableInfo::quote(table), where.isEmpty() ? QStringLiteral("true") : where);
    return session.write(sql + QLatin1Char(';'), whereArgs);
}

// A count of 3 gives "?, ?, ?"; zero gives an empty string.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

QList<SqlValue> distinctValues(SqlSession &session, const QString &table, const QString &column,
                               const QString &condition, const QList<SqlValue> &args) {
    // The condition is joined on after arg() has run, so a percent sign in it is left alone.
    const QString select =
        QStringLiteral("SELECT MIN(%1) FROM %2 WHERE ").arg(TableInfo::quote(column), TableInfo::quote(table)) +
        (condition.isEmpty() ? QString() : condition + QStringLiteral(" AND "));
    const QString first = select + TableInfo::quote(column) + QStringLiteral(" IS NOT NULL");
    const QString next = select + TableInfo::quote(column) + QStringLiteral(" > ?");
    QList<SqlValue> values;
    QList<SqlValue> nextArgs = args;
    // MIN over no rows is NULL, which ends the loop. With 3, 3 and 7 stored, the first query finds
    // 3, the next finds 7 as the smallest above 3, and the one after 7 finds NULL.
    for (SqlValue value = session.selectValue(first, args); !isSqlNull(value);) {
        values.append(value);
        // Drops the previous value, leaving the condition's arguments followed by exactly one
        // bound for the last question mark.
        nextArgs.resize(args.size());
        nextArgs.append(value);
        value = session.selectValue(next, nextArgs);
    }
    return values;
}
