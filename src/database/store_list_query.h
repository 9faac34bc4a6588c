#pragma once

#include "database/table_update.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>

class SqlSession;

// What a StoreListModel shows: the rows of one table that belong to one list,
// newest first, with the values of their roles. Immutable once made; page()
// and rows() run on the database's worker thread.
class StoreListQuery {
public:
    // Where a row sits in the list: rows are ordered by (sortKey, id), the
    // largest first. The key pages are cut at.
    struct Position {
        int64_t sortKey = 0;
        int64_t id = 0;

        auto operator<=>(const Position &) const = default;
    };

    struct Row {
        Position position;
        // One value per role, in the order of roleNames().
        QVariantList values;

        int64_t id() const { return position.id; }
    };

    virtual ~StoreListQuery() = default;

    // The table whose row ids the list holds, and whose announced changes it follows.
    virtual QString table() const = 0;
    // The names views use for the roles Qt::UserRole + 1, + 2, ...
    virtual QList<QByteArray> roleNames() const = 0;
    // Whether an announced change of table() can concern the list at all; when
    // it cannot, the store is not asked.
    virtual bool concerns(const TableUpdate &update) const = 0;

    // At most `limit` rows of the list that come after `after` (from the
    // newest when none), in list order.
    virtual QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const = 0;
    // At most `limit` rows of the list that come before `before`: the nearest
    // ones to it, in list order (newest first).
    virtual QList<Row> newerPage(SqlSession &session, Position before, int limit) const = 0;
    // Those of `ids` that are rows of the list, in any order.
    virtual QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const = 0;
};
