#pragma once

#include "database/sql_value.h"

#include <QHash>
#include <QStringList>

#include <vector>

// The rows of one SELECT, with the column names as SQLite reports them.
class SqlResult {
public:
    SqlResult() = default;
    explicit SqlResult(QStringList columns);

    const QStringList &columns() const { return _columns; }
    // -1 when the result has no such column.
    int columnIndex(const QString &name) const { return _index.value(name, -1); }

    int size() const { return int(_rows.size()); }
    bool isEmpty() const { return _rows.empty(); }
    const std::vector<SqlValue> &row(int i) const { return _rows[size_t(i)]; }
    // The value of column `name` in row `i`; throws DatabaseException when the result has no such column.
    const SqlValue &value(int i, const QString &name) const;

    void appendRow(std::vector<SqlValue> row) { _rows.push_back(std::move(row)); }

private:
    QStringList _columns;
    QHash<QString, int> _index;
    std::vector<std::vector<SqlValue>> _rows;
};
