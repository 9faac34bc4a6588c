#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

// What one committed write did to one table: the ids of the rows it
// inserted, updated and deleted. An insert that was ignored leaves the table
// announced with no ids.
struct TableUpdate {
    QString table;
    QList<int64_t> inserted;
    QList<int64_t> updated;
    QList<int64_t> deleted;

    bool operator==(const TableUpdate &) const = default;
};

Q_DECLARE_METATYPE(TableUpdate)
