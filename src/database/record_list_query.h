#pragma once

#include "database/record_support.h"
#include "database/store_list_query.h"
#include "database/table_info.h"
#include "database/table_statements.h"

#include <algorithm>
#include <functional>
#include <utility>

// A list over the row records of one table: the rows a condition picks,
// newest first by id or by an integer column. A list of the store is one
// Definition:
//
//   RecordListQuery<ChannelMessage>({.roles = {"text"},
//                                    .values = [](const ChannelMessage &m) { return QVariantList{m.text_}; },
//                                    .filter = "\"channel_secret\" = ?",
//                                    .filterArgs = {secret},
//                                    .conversationKey = secret});
template <StoreRow R> class RecordListQuery : public StoreListQuery {
public:
    // A condition of the table, written by the store, with its bound values.
    struct Filter {
        QString condition;
        QList<SqlValue> args;
    };

    struct Definition {
        // Names of the roles, from Qt::UserRole + 1.
        QList<QByteArray> roles;
        // The value of each role for one row.
        std::function<QVariantList(const R &)> values;
        // The condition that picks the list's rows, written by the store, with its bound values.
        QString filter;
        QList<SqlValue> filterArgs;
        // The value the rows hold in the table's conversation columns
        // (Schema::conversationColumns): a change announced without it is
        // skipped without a query.
        std::optional<SqlValue> conversationKey;
        // The list's order, newest first: by this NOT NULL integer column, then
        // by id (by id alone when empty). Needs an index that starts with the
        // filter's equality columns followed by it to stay fast on long lists.
        QString sortColumn;
        std::function<int64_t(const R &)> sortKey;
        // When the filter is an OR of parts that an index reads each in list
        // order (the index starts with a part's equality columns, followed by
        // sortColumn): those parts, together picking exactly the filter's
        // rows. A page then reads the newest rows of each part as a bounded
        // range of that index and merges them, instead of sorting every row
        // the filter picks. A row two parts pick is listed once.
        QList<Filter> parts;
    };

    explicit RecordListQuery(Definition definition) : _definition(std::move(definition)) {}

    QString table() const override { return QString::fromLatin1(R::tableName); }
    QList<QByteArray> roleNames() const override { return _definition.roles; }

    bool concerns(const TableUpdate &update) const override {
        if (!_definition.conversationKey) return true;
        // Without keys the change cannot be told apart: it is looked at.
        return update.conversationKeys.isEmpty() || update.conversationKeys.contains(*_definition.conversationKey);
    }

    QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const override {
        return toRows(nearest(session, after, true, limit));
    }

    QList<Row> newerPage(SqlSession &session, Position before, int limit) const override {
        QList<R> found = nearest(session, before, false, limit);
        std::reverse(found.begin(), found.end());
        return toRows(found);
    }

    QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const override {
        // A few hundred ids per statement keep it far below SQLite's limit of bound values.
        constexpr qsizetype chunk = 500;
        QList<Row> found;
        for (qsizetype start = 0; start < ids.size(); start += chunk) {
            const QList<int64_t> part = ids.mid(start, chunk);
            QList<SqlValue> args(part.begin(), part.end());
            args.append(_definition.filterArgs);
            found.append(toRows(selectRows<R>(
                session,
                QStringLiteral("WHERE \"id\" IN (%1) AND (%2)").arg(placeholders(part.size()), _definition.filter),
                args)));
        }
        return found;
    }

private:
    // At most `limit` rows of the list on one side of `from`, the nearest
    // first: older ones (from the newest when none) or newer ones.
    QList<R> nearest(SqlSession &session, std::optional<Position> from, bool older, int limit) const {
        if (_definition.parts.isEmpty())
            return rangeOf(session, {_definition.filter, _definition.filterArgs}, from, older, limit);
        // The nearest `limit` rows of the list are among the nearest `limit` of each part.
        QList<R> merged;
        for (const Filter &part : _definition.parts)
            merged.append(rangeOf(session, part, from, older, limit));
        std::sort(merged.begin(), merged.end(), [this, older](const R &a, const R &b) {
            return older ? positionOf(a) > positionOf(b) : positionOf(a) < positionOf(b);
        });
        const auto sameRow = [](const R &a, const R &b) { return a.id == b.id; };
        merged.erase(std::unique(merged.begin(), merged.end(), sameRow), merged.end());
        if (merged.size() > limit) merged.resize(limit);
        return merged;
    }

    // At most `limit` of the rows `filter` picks on one side of `from`, the nearest first.
    QList<R> rangeOf(SqlSession &session, const Filter &filter, std::optional<Position> from, bool older,
                     int limit) const {
        const QString id = QStringLiteral("\"id\"");
        const QString sort = _definition.sortColumn.isEmpty() ? QString() : TableInfo::quote(_definition.sortColumn);
        const QString comparison = older ? QStringLiteral("<") : QStringLiteral(">");
        const QString order = older ? QStringLiteral(" DESC") : QString();
        QString clauses = QStringLiteral("WHERE (%1)").arg(filter.condition);
        QList<SqlValue> args = filter.args;
        if (from) {
            if (sort.isEmpty()) {
                clauses += QStringLiteral(" AND %1 %2 ?").arg(id, comparison);
                args.append(from->id);
            } else {
                clauses += QStringLiteral(" AND (%1, %2) %3 (?, ?)").arg(sort, id, comparison);
                args.append(from->sortKey);
                args.append(from->id);
            }
        }
        clauses += sort.isEmpty() ? QStringLiteral(" ORDER BY %1%2").arg(id, order)
                                  : QStringLiteral(" ORDER BY %1%3, %2%3").arg(sort, id, order);
        clauses += QStringLiteral(" LIMIT ?");
        args.append(int64_t(limit));
        return selectRows<R>(session, clauses, args);
    }

    Position positionOf(const R &record) const {
        return {_definition.sortKey ? _definition.sortKey(record) : record.id, record.id};
    }

    QList<Row> toRows(const QList<R> &records) const {
        QList<Row> rows;
        rows.reserve(records.size());
        for (const R &record : records)
            rows.append(Row{positionOf(record), _definition.values(record)});
        return rows;
    }

    Definition _definition;
};
