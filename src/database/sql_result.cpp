/*
 * Indexes the column names once so values can be read by name. When two columns share a name, the
 * later position replaces the earlier one.
 */
#include "database/sql_result.h"

#include "database/database_exception.h"

SqlResult::SqlResult(QStringList columns) : _columns(std::move(columns)) {
    for (int i = 0; i < _columns.size(); ++i)
        _index.insert(_columns[i], i);
}

const SqlValue &SqlResult::value(int i, const QString &name) const {
    const int column = columnIndex(name);
    if (column < 0) throw DatabaseException(QStringLiteral("result has no column \"%1\"").arg(name));
    return row(i)[size_t(column)];
}
