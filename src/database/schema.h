#pragma once

#include "database/table_info.h"

#include <QList>
#include <QStringList>

// The current schema of a radio's database: the fourteen tables in schema
// order, and the indexes created at every open.
class Schema {
public:
    static constexpr int version = 33;

    static const QList<TableInfo> &allTables();
    // Throws DatabaseException for a name that is not a table of the store.
    static const TableInfo &table(const QString &name);

    // An index for lookups that the message tables need at scale. Created
    // at every open with CREATE INDEX IF NOT EXISTS, when its table exists;
    // it changes no result and not the schema version.
    struct Index {
        QString table;
        QString createStatement;
    };
    static const QList<Index> &indexes();

    // The columns that tie a row of `table` to its conversation (a channel's
    // secret, the two keys of a direct message); empty for other tables.
    static QStringList conversationColumns(const QString &table);
    // The tables that have such columns.
    static const QStringList &conversationTables();
};
