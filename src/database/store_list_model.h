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
// first, older pages on demand (fetchMore, loadOlder, or as the view nears
// the oldest row loaded), and from then on every committed change of the
// query's table applied as row inserts, removals, moves and data changes. A
// change never resets the model.
//
// The rows loaded are one run of the list. It starts at the newest row (or,
// when the list is made around a row, as the window showRow would read for
// it), until showRow is asked for a row far from the loaded ones: the run
// then becomes a window around that row, and newer rows are read page by page
// as the view nears the newest row loaded (hasNewer), until the run reaches
// the newest row again (or showNewest puts it back there). A change of a row newer than
// the window is left to the page that brings it.
//
// Each page is read with one row beyond it, kept aside (nextOlderRow) so that
// what the oldest loaded row shows about its older neighbour is right. One
// read of rows runs at a time.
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
    // Newer rows than those loaded exist: the rows are a window (see showRow).
    Q_PROPERTY(bool hasNewer READ hasNewer NOTIFY hasNewerChanged)
public:
    static constexpr int defaultPageSize = 50;
    // The most pages that loadAtLeast reads at once.
    static constexpr int readPages = 100;
    // A page is read while the view's edge is nearer than this to the oldest
    // (or newest) row loaded (pixels).
    static constexpr double edgeDistance = 2000;
    // The rows of a window newer than its row, in pages: a screenful or more
    // below the row shown at the top.
    static constexpr int windowNewerPages = 2;

    // Starts reading the first page: the newest one, or with `around` the
    // window around that row (see showRow), so that a view opened on that row
    // never lays out the newest rows first. The newest page when `around` is
    // not a row of the list.
    StoreListModel(Database *database, std::shared_ptr<const StoreListQuery> query, int pageSize = defaultPageSize,
                   QObject *parent = nullptr, std::optional<int64_t> around = std::nullopt);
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

    // Loads the rows around the row of store id `id` and completes with its
    // index; -1 when it is not a row of the list. A loaded row is shown where
    // it is; otherwise the rows are replaced, in one step, by a window: the
    // row, a page of older rows and windowNewerPages pages of newer ones.
    QCoro::Task<int> showRow(int64_t id);
    // Puts the rows back at the newest page when they are a window.
    QCoro::Task<void> showNewest();

    // The view's edge is `distance` pixels from the oldest (newest) row
    // loaded: within edgeDistance the next page on that side is read, one page
    // per report (a report made while a page is read is served after it).
    Q_INVOKABLE void setDistanceToOldest(double distance);
    Q_INVOKABLE void setDistanceToNewest(double distance);
    // Reads the page before the newest row loaded of a window.
    Q_INVOKABLE void loadNewer();

    bool isLoading() const { return _pageLoading; }
    bool hasOlder() const { return !_exhausted; }
    bool hasNewer() const { return _loadedUpTo.has_value(); }
    bool isFirstPageRead() const { return _firstPageRead; }
    // The store id of a row.
    int64_t idAt(int row) const;
    // The row holding store id `id`; -1 when it is not loaded.
    int indexOfId(int64_t id) const { return indexOf(id); }

Q_SIGNALS:
    void loadingChanged();
    void hasOlderChanged();
    void hasNewerChanged();
    // The first page (or window) has arrived.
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
    // A showRow (a row id) or showNewest (none) waiting for its read.
    struct ShowRequest {
        std::optional<int64_t> id;
        Completer<int> shown;
    };
    // The rows of a window, newest first, and where its row stands.
    struct Window {
        QList<Row> rows;
        // Where the row asked for stands; -1 when it is not a row of the list.
        int index = -1;
        // The rows replace those loaded (none read when they would not).
        bool replaces = false;
        bool reachesNewest = true;
        bool reachesOldest = true;
        std::optional<Row> nextOlder;
    };

    void readPage(int limit);
    void readNewer();
    // Reads the window around `id`, or the newest page when there is no id.
    // The first read of the list also takes the newest page when `id` is not
    // a row of the list.
    void readWindow(std::optional<int64_t> id);
    void windowRead(Window window, bool first);
    // Inserts the rows of a page read at `first`, placing those already shown.
    void insertPage(const QList<Row> &page, int first);
    // Reads the next page on a side the view is near.
    void loadNearEdges();
    void newerRead(QList<Row> page);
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
    // Set while the rows are a window: the newest row loaded; newer ones are not.
    std::optional<Position> _loadedUpTo;
    std::optional<Row> _nextOlder;
    std::vector<Waiter> _waiters;
    std::vector<ShowRequest> _showRequests;
    bool _firstPageRead = false;
    bool _pageLoading = false;
    bool _exhausted = false;
    // The view last reported it was near that edge, and no page has been read for it yet.
    bool _nearOldest = false;
    bool _nearNewest = false;
};
