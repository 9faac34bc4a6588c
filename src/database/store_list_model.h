#pragma once

#include "database/store_list_query.h"
#include "database/table_update.h"
#include "utils/completer.h"

#include <QAbstractListModel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class Database;

// A list of the store that follows it: the newest page of a StoreListQuery
// first, older pages on demand (fetchMore, loadOlder), and from then on every
// committed change of the query's table applied as row inserts, removals,
// moves and data changes. A change never resets the model.
//
// Each page is read with one row beyond it, kept aside (nextOlderRow) so that
// what the oldest loaded row shows about its older neighbour is right.
//
// Only the pages loaded are held, plus the rows that arrive while the list is
// open. A change is read back by its row ids, and only when the query says it
// can concern the list; a change of another conversation reads nothing.
//
// Roles are Qt::UserRole + 1 onwards, named by the query.
class StoreListModel : public QAbstractListModel {
    Q_OBJECT
    // A page is being read (the first one from construction on).
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // Older rows than those loaded may exist.
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY hasOlderChanged)
public:
    static constexpr int defaultPageSize = 50;
    // The most pages that loadAtLeast reads at once.
    static constexpr int readPages = 100;

    // Starts reading the first page.
    StoreListModel(Database *database, std::shared_ptr<const StoreListQuery> query, int pageSize = defaultPageSize,
                   QObject *parent = nullptr);
    ~StoreListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads the page after the oldest row loaded; nothing when one is being
    // read or none is left.
    Q_INVOKABLE void loadOlder();

    // Reads older pages until at least `count` rows are loaded or no older
    // row is left (in reads of at most readPages pages each).
    // Completes then; fails with AbandonedException when the list goes away first.
    QCoro::Task<void> loadAtLeast(int count);

    bool isLoading() const { return _pageLoading; }
    bool hasOlder() const { return !_exhausted; }
    bool isFirstPageRead() const { return _firstPageRead; }
    // The store id of a row.
    int64_t idAt(int row) const;
    // The row holding store id `id`; -1 when it is not loaded.
    int indexOfId(int64_t id) const { return indexOf(id); }

Q_SIGNALS:
    void loadingChanged();
    void hasOlderChanged();
    // The first page has arrived.
    void firstPageRead();
    // A committed change of the list's rows has been applied.
    void storeChangeApplied();
    // A read failed; the list shows what it had.
    void failed(const QString &message);

protected:
    using Row = StoreListQuery::Row;
    using Position = StoreListQuery::Position;

    const Row &rowAt(int row) const { return _rows[size_t(row)]; }
    // The row just older than the oldest loaded one; null when none is left.
    const Row *nextOlderRow() const { return _nextOlder ? &*_nextOlder : nullptr; }

private:
    struct Waiter {
        int count;
        Completer<void> loaded;
    };

    void readPage(int limit);
    // Completes the waiters that have their rows and reads on for the others.
    void serveWaiters();
    void pageRead(QList<Row> page, int limit);
    void readFailed(const QString &message);
    void tablesUpdated(const QList<TableUpdate> &updates);
    // Applies the rows read back for `ids`: an id without a row has left the list.
    void applyRows(const QList<int64_t> &ids, const QList<Row> &rows);
    void removeIds(const QList<int64_t> &ids);
    // Puts the row where its position says, or drops it when that is past the loaded pages.
    void place(const Row &row);
    bool isLoadedPosition(const Position &position) const;
    int indexOf(int64_t id) const;
    // Where a row of `position` goes among the rows, leaving out the row at `skip`.
    int insertionIndex(const Position &position, int skip) const;
    void setPageLoading(bool loading);

    QPointer<Database> _database;
    std::shared_ptr<const StoreListQuery> _query;
    int _pageSize;
    QHash<int, QByteArray> _roleNames;
    std::vector<Row> _rows;
    // The pages read so far cover every row from the newest down to this position.
    std::optional<Position> _loadedDownTo;
    std::optional<Row> _nextOlder;
    std::vector<Waiter> _waiters;
    bool _firstPageRead = false;
    bool _pageLoading = false;
    bool _exhausted = false;
};
