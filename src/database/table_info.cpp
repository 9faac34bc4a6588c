/*
 * Turns a table's description into the SQL text that creates, extends or drops it.
 * Column::definition() writes one column, and both createStatement() and addColumnStatement()
 * build on it, so a column reads the same whichever way it came to be. Table and column names all
 * pass through quote().
 */
#include "database/table_info.h"

#include "database/database_exception.h"

namespace {
QString typeName(TableInfo::Type type) {
    switch (type) {
    case TableInfo::Type::Integer: return QStringLiteral("INTEGER");
    case TableInfo::Type::Real: return QStringLiteral("REAL");
    case TableInfo::Type::Text: return QStringLiteral("TEXT");
    case TableInfo::Type::Blob: return QStringLiteral("BLOB");
    }
    // Reached only by a value outside the enum; the switch returns for each named type.
    return {};
}
} // namespace

// A double quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
QString TableInfo::quote(const QString &identifier) {
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TableInfo::Column::definition() const {
    QString sql = quote(name) + QLatin1Char(' ') + typeName(type) +
                  (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    // The default goes in as SQL text, so a string default must carry its own quotes.
    if (!defaultSql.isEmpty()) sql += QStringLiteral(" DEFAULT ") + defaultSql;
    if (primaryKey) sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (unique) sql += QStringLiteral(" UNIQUE");
    // A required boolean named seen with default 0 reads "seen" INTEGER NOT NULL DEFAULT 0 CHECK
    // ("seen" IN (0, 1)).
    if (boolean) sql += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(quote(name));
    return sql;
}

TableInfo::TableInfo(QString name, QList<Column> columns, QList<QStringList> uniqueKeys)
    : _name(std::move(name)), _columns(std::move(columns)), _uniqueKeys(std::move(uniqueKeys)) {}

const TableInfo::Column *TableInfo::column(const QString &name) const {
    for (const Column &column : _columns) {
        // The match is case-sensitive, and the pointer leads into this table's own list, so it
        // must not outlive the TableInfo.
        if (column.name == name) return &column;
    }
    return nullptr;
}

QString TableInfo::createStatement() const {
    QStringList parts;
    for (const Column &column : _columns)
        parts.append(column.definition());
    for (const QStringList &key : _uniqueKeys) {
        QStringList quoted;
        for (const QString &column : key)
            quoted.append(quote(column));
        // Multi-column keys follow the columns as table constraints, since a column definition can
        // only speak for itself.
        parts.append(QStringLiteral("UNIQUE (%1)").arg(quoted.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(quote(_name), parts.join(QStringLiteral(", ")));
}

QString TableInfo::addColumnStatement(const QString &name) const {
    const Column *definition = column(name);
    if (!definition) throw DatabaseException(QStringLiteral("table %1 has no column %2").arg(_name, name));
    // SQLite refuses to add a PRIMARY KEY or UNIQUE column this way, or a NOT NULL one without a
    // non-null default.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(quote(_name), definition->definition());
}

QString TableInfo::dropStatement() const { return QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quote(_name)); }
