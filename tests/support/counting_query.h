#pragma once

#include "database/store_list_query.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace testing_support {

// Counts the store reads of the list query it wraps: the pages it reads, and
// the reads of rows by id.
class CountingQuery : public StoreListQuery {
public:
    explicit CountingQuery(std::shared_ptr<const StoreListQuery> query) : _query(std::move(query)) {}

    QString table() const override { return _query->table(); }
    QList<QByteArray> roleNames() const override { return _query->roleNames(); }
    bool concerns(const TableUpdate &update) const override { return _query->concerns(update); }
    QList<Row> page(SqlSession &session, std::optional<Position> after, int limit) const override {
        ++pages;
        return _query->page(session, after, limit);
    }
    QList<Row> newerPage(SqlSession &session, Position before, int limit) const override {
        ++pages;
        return _query->newerPage(session, before, limit);
    }
    QList<Row> rows(SqlSession &session, const QList<int64_t> &ids) const override {
        ++rowReads;
        return _query->rows(session, ids);
    }

    // Every read, pages and rows.
    int reads() const { return pages + rowReads; }

    mutable std::atomic<int> pages = 0;
    mutable std::atomic<int> rowReads = 0;

private:
    std::shared_ptr<const StoreListQuery> _query;
};

} // namespace testing_support
