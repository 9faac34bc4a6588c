#pragma once

#include "database/sql_value.h"
#include "database/table_update.h"

#include <QList>
#include <QSet>

#include <cstdint>
#include <optional>

// What a run of writes did to one table, gathered from their announcements
// (TableUpdate) for a watched query that reads again only what they touched.
// Answers nothing when the announcements do not say enough, or touched so
// much that reading everything costs no more: the query then reads it all.
class TableChanges {
public:
    TableChanges() = delete;

    // Past this many touched rows or conversations, everything is read again.
    static constexpr qsizetype readAllAbove = 200;

    struct Rows {
        // Inserted or updated: to be read again.
        QSet<int64_t> changed;
        // Deleted and not inserted again.
        QSet<int64_t> deleted;
    };
    // The rows of `table` that `updates` inserted, updated or deleted.
    static std::optional<Rows> rows(const QList<TableUpdate> &updates, const QString &table);

    // The distinct values the changed rows of `table` held in their
    // conversation columns, before and after each change; none when a
    // change came without them.
    static std::optional<QList<SqlValue>> conversationKeys(const QList<TableUpdate> &updates, const QString &table);

    // `values` as a JSON array, for json_each(?).
    static QString jsonArray(const QList<int64_t> &values);
    static QString jsonArray(const QStringList &values);
};
