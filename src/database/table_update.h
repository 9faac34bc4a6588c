#pragma once

#include "database/sql_value.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

// What one committed write did to one table: the ids of the rows it
// inserted, updated and deleted. An insert that was ignored leaves the table
// announced with no ids.
//
// For a table whose rows belong to a conversation (Schema::conversationColumns),
// conversationKeys holds each distinct value the changed rows held in those
// columns, before and after the change: a list of one conversation can tell
// from it alone that a change is none of its business.
struct TableUpdate {
    QString table;
    QList<int64_t> inserted;
    QList<int64_t> updated;
    QList<int64_t> deleted;
    QList<SqlValue> conversationKeys;

    bool operator==(const TableUpdate &) const = default;
};

Q_DECLARE_METATYPE(TableUpdate)
