/*
 * Keeps part of a query's rows in memory, newest first, and offers them as a Qt list model. Reads
 * go to the database through runFor(), and their callbacks change the rows: a page is added at
 * either end, a window replaces them all, and announced table changes are read back by id and
 * placed singly. _loadedUpTo and _loadedDownTo bound the loaded range; an unset _loadedUpTo means
 * that it reaches the newest row. The loading methods start no page or window read while
 * _pageLoading is set, and each successful read ends in serveWaiters(), which starts the next one
 * if requests still need it.
 */
#include "database/store_list_model.h"

#include "database/database.h"
#include "utils/app_logger.h"

#include <QSet>

#include <algorithm>

StoreListModel::StoreListModel(Database *database, std::shared_ptr<const StoreListQuery> query, int pageSize,
                               QObject *parent, std::optional<int64_t> around)
    : QAbstractListModel(parent), _database(database), _query(std::move(query)), _pageSize(std::max(1, pageSize)) {
    const QList<QByteArray> names = _query->roleNames();
    // The role number carries the column: names[0] becomes Qt::UserRole + 1, which data() turns
    // back into column 0.
    for (int i = 0; i < names.size(); ++i)
        _roleNames.insert(Qt::UserRole + 1 + i, names[i]);
    // Without a database nothing can ever be read, so the list counts as complete and waiters are
    // answered at once.
    if (!_database) {
        _exhausted = true;
        return;
    }
    connect(_database, &Database::tablesUpdated, this, &StoreListModel::tablesUpdated);
    if (around) {
        readWindow(around);
    } else {
        readPage(_pageSize);
    }
}

StoreListModel::~StoreListModel() = default;

int StoreListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant StoreListModel::data(const QModelIndex &index, int role) const {
    // This also rejects rows past the end, so the subscript below needs no range check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Built-in roles come out negative and yield no value: Qt::DisplayRole is 0 and Qt::UserRole
    // 256, which gives -257.
    const int column = role - Qt::UserRole - 1;
    const QVariantList &values = _rows[size_t(index.row())].values;
    if (column < 0 || column >= values.size()) return {};
    return values[column];
}

QHash<int, QByteArray> StoreListModel::roleNames() const { return _roleNames; }

bool StoreListModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && _firstPageRead && !_exhausted;
}

void StoreListModel::fetchMore(const QModelIndex &parent) {
    if (!parent.isValid()) loadOlder();
}

void StoreListModel::loadOlder() {
    // A second read started now would begin at the same _loadedDownTo and fetch the same page
    // again.
    if (!_firstPageRead || _pageLoading || _exhausted || !_database) return;
    readPage(_pageSize);
}

void StoreListModel::loadNewer() {
    if (!_firstPageRead || _pageLoading || !_loadedUpTo || !_database) return;
    readNewer();
}

// The flag outlives a call made during a read: loadNearEdges() returns early then, and
// serveWaiters() calls it again once the read has ended.
void StoreListModel::setDistanceToOldest(double distance) {
    _nearOldest = distance < edgeDistance;
    loadNearEdges();
}

void StoreListModel::setDistanceToNewest(double distance) {
    _nearNewest = distance < edgeDistance;
    loadNearEdges();
}

void StoreListModel::loadNearEdges() {
    if (!_firstPageRead || _pageLoading || !_database) return;
    // Each flag is cleared as its read starts, so one report from the view brings one page. When
    // both edges are near, the older page goes first and the newer one follows from
    // serveWaiters().
    if (_nearOldest && !_exhausted) {
        _nearOldest = false;
        readPage(_pageSize);
    } else if (_nearNewest && _loadedUpTo) {
        _nearNewest = false;
        readNewer();
    }
}

// Completes when `count` rows are loaded, but also when the list has no older rows or a read
// fails, so the caller must not assume that `count` rows are there.
QCoro::Task<void> StoreListModel::loadAtLeast(int count) {
    Completer<void> loaded;
    _waiters.push_back(Waiter{count, loaded});
    serveWaiters();
    co_await loaded.future();
}

// Yields the row's index, loading a window around it when it is not among the loaded rows, or -1
// when the query does not have it.
QCoro::Task<int> StoreListModel::showRow(int64_t id) {
    Completer<int> shown;
    _showRequests.push_back(ShowRequest{id, shown});
    serveWaiters();
    co_return co_await shown.future();
}

QCoro::Task<void> StoreListModel::showNewest() {
    Completer<int> shown;
    _showRequests.push_back(ShowRequest{std::nullopt, shown});
    serveWaiters();
    co_await shown.future();
}

void StoreListModel::serveWaiters() {
    if (!_database) _exhausted = true;
    // Until the first read lands, requests just queue up; its callback calls this method again.
    if (!_firstPageRead && !_exhausted) return;
    // Requests to show a row come first: what they read replaces the rows.
    while (!_showRequests.empty()) {
        ShowRequest &request = _showRequests.front();
        // A request without an id asks for the newest row: that is index 0 if the list reaches the
        // newest row, otherwise -1, which forces a window read.
        const int index = request.id ? indexOf(*request.id) : (_loadedUpTo ? -1 : 0);
        if (index < 0 && _database) {
            // The request stays at the front of the queue. windowRead() answers it, or, if another
            // read is under way, that read's end leads back here.
            if (!_pageLoading) readWindow(request.id);
            return;
        }
        // `request` refers into _showRequests and dangles after the erase, so the completer is
        // copied out first.
        Completer<int> shown = request.shown;
        _showRequests.erase(_showRequests.begin());
        shown.complete(index);
    }
    const int loaded = int(_rows.size());
    int wanted = 0;
    for (auto waiter = _waiters.begin(); waiter != _waiters.end();) {
        if (_exhausted || loaded >= waiter->count) {
            Completer<void> done = waiter->loaded;
            waiter = _waiters.erase(waiter);
            done.complete();
        } else {
            // One read serves all waiters. With 50 rows loaded, a page size of 50 and 120 wanted,
            // the limit is 120 - 50 + 50 = 120, unless the readPages cap is lower.
            wanted = std::max(wanted, waiter->count);
            ++waiter;
        }
    }
    // Reads bring the rows the furthest waiter needs, and a page above them,
    // at most readPages pages at a time: each read's rows reach the list in
    // one step of the interface thread, which stays short, and a change
    // announced meanwhile is applied between two reads.
    if (wanted > 0 && !_pageLoading) readPage(std::min(wanted - loaded + _pageSize, readPages * _pageSize));
    loadNearEdges();
}

int64_t StoreListModel::idAt(int row) const {
    return row >= 0 && size_t(row) < _rows.size() ? _rows[size_t(row)].id() : 0;
}

// The query, position and limit are captured by value because the body runs with the session, on
// the database's worker thread, while this object keeps changing on its own.
void StoreListModel::readPage(int limit) {
    setPageLoading(true);
    // One row more than the page: the neighbour of its oldest row.
    _database->runFor(
        this,
        [query = _query, after = _loadedDownTo, limit](SqlSession &session) {
            return query->page(session, after, limit + 1);
        },
        [this, limit](const QList<Row> &page) { pageRead(page, limit); },
        [this](const QString &message) { readFailed(message); });
}

void StoreListModel::pageRead(QList<Row> page, int limit) {
    const bool wasFirst = !_firstPageRead;
    _firstPageRead = true;
    // With a limit of 50, 51 rows are asked for. If 51 arrive, older rows exist and the last is
    // set aside in _nextOlder; 50 or fewer mean that the oldest row has been reached.
    const bool exhausted = page.size() <= limit;
    if (exhausted) {
        _nextOlder.reset();
    } else {
        _nextOlder = page.takeLast();
    }
    // The bound must move before insertPage(): place() checks rows already shown against it, and
    // would remove those lying in the new page if the old bound still held. An empty page leaves
    // it unchanged.
    if (!page.isEmpty()) _loadedDownTo = page.last().position;
    insertPage(page, int(_rows.size()));
    if (exhausted != _exhausted) {
        _exhausted = exhausted;
        Q_EMIT hasOlderChanged();
    }
    // Cleared before serveWaiters(), which starts no read while it is set.
    setPageLoading(false);
    if (wasFirst) Q_EMIT firstPageRead();
    serveWaiters();
}

// _loadedUpTo must be set, as it is dereferenced below; both callers check it.
void StoreListModel::readNewer() {
    setPageLoading(true);
    // One row more than the page tells whether it reaches the newest row.
    _database->runFor(
        this,
        [query = _query, before = *_loadedUpTo, limit = _pageSize](SqlSession &session) {
            return query->newerPage(session, before, limit + 1);
        },
        [this](const QList<Row> &page) { newerRead(page); }, [this](const QString &message) { readFailed(message); });
}

void StoreListModel::newerRead(QList<Row> page) {
    const bool hadNewer = hasNewer();
    // The page is newest first. With a page size of 50, 51 rows lose their first and the next
    // becomes the bound; with 50 or fewer the bound is cleared, as the newest row is now loaded.
    // Either happens before insertPage(), whose place() calls rely on it.
    if (page.size() > _pageSize) {
        // The farthest row read only tells that more are there.
        page.removeFirst();
        _loadedUpTo = page.first().position;
    } else {
        _loadedUpTo.reset();
    }
    insertPage(page, 0);
    if (hadNewer != hasNewer()) Q_EMIT hasNewerChanged();
    setPageLoading(false);
    serveWaiters();
}

// Reads the row `id` with newer rows above it and a page of older ones below, or the newest page
// when there is no id. The body only fills a Window; the model changes in windowRead().
void StoreListModel::readWindow(std::optional<int64_t> id) {
    setPageLoading(true);
    const bool first = !_firstPageRead;
    _database->runFor(
        this,
        [query = _query, id, first, pageSize = _pageSize](SqlSession &session) {
            Window window;
            QList<Row> older;
            const QList<Row> found = id ? query->rows(session, {*id}) : QList<Row>();
            if (found.isEmpty()) {
                // A row that is not in the list shows nothing new, unless the
                // list has no rows yet: it starts at the newest then.
                if (id && !first) return window;
                older = query->page(session, std::nullopt, pageSize + 1);
                window.index = id ? -1 : 0;
            } else {
                const Row &row = found.first();
                // If newerCount is 100 and 101 newer rows arrive, the first is dropped and the
                // wanted row lands at index 100. If 30 arrive, they reach the newest row and it
                // lands at index 30.
                const int newerCount = windowNewerPages * pageSize;
                window.rows = query->newerPage(session, row.position, newerCount + 1);
                window.reachesNewest = window.rows.size() <= newerCount;
                if (!window.reachesNewest) window.rows.removeFirst();
                window.index = int(window.rows.size());
                window.rows.append(row);
                older = query->page(session, row.position, pageSize + 1);
            }
            window.replaces = true;
            window.reachesOldest = older.size() <= pageSize;
            if (!window.reachesOldest) window.nextOlder = older.takeLast();
            window.rows.append(older);
            return window;
        },
        [this, first](Window window) { windowRead(std::move(window), first); },
        [this](const QString &message) { readFailed(message); });
}

void StoreListModel::windowRead(Window window, bool first) {
    if (window.replaces) {
        const bool hadOlder = hasOlder();
        const bool hadNewer = hasNewer();
        // Qt needs a valid row range, so an empty list must skip this: its last index would be -1.
        // The same holds for the insertion below.
        if (!_rows.empty()) {
            beginRemoveRows({}, 0, int(_rows.size()) - 1);
            _rows.clear();
            endRemoveRows();
        }
        // The bounds are replaced while the list is empty, so that whatever reacts to the inserted
        // rows already finds bounds that match them.
        _loadedUpTo = window.reachesNewest ? std::nullopt : std::optional(window.rows.first().position);
        _loadedDownTo = window.rows.isEmpty() ? std::nullopt : std::optional(window.rows.last().position);
        _nextOlder = std::move(window.nextOlder);
        _exhausted = window.reachesOldest;
        if (!window.rows.isEmpty()) {
            beginInsertRows({}, 0, int(window.rows.size()) - 1);
            _rows.assign(window.rows.begin(), window.rows.end());
            endInsertRows();
        }
        // The view reports its edges anew for these rows.
        _nearOldest = false;
        _nearNewest = false;
        if (hadOlder != hasOlder()) Q_EMIT hasOlderChanged();
        if (hadNewer != hasNewer()) Q_EMIT hasNewerChanged();
    }
    setPageLoading(false);
    if (first) {
        // The list's first rows: requests made meanwhile are served from them.
        _firstPageRead = true;
        Q_EMIT firstPageRead();
    } else if (!_showRequests.empty()) {
        // The window was read for the request at the front. It is answered here even with -1,
        // since serveWaiters() would not find the row and would read the same window again.
        Completer<int> shown = _showRequests.front().shown;
        _showRequests.erase(_showRequests.begin());
        shown.complete(window.index);
    }
    serveWaiters();
}

// `first` is where the new rows go: 0 for newer pages, the row count for older ones. If a page
// holds ids 7, 8 and 9 and 8 is already shown, 7 and 9 are inserted as one run and 8 is then moved
// to its place among them.
void StoreListModel::insertPage(const QList<Row> &page, int first) {
    // A row already shown was moved past the loaded pages by a change whose
    // read-back is still on its way; it is placed again, not shown twice.
    QSet<int64_t> pageIds;
    for (const Row &row : page)
        pageIds.insert(row.id());
    QSet<int64_t> shown;
    for (const Row &row : _rows) {
        if (pageIds.contains(row.id())) shown.insert(row.id());
    }
    QList<Row> added;
    QList<Row> known;
    for (const Row &row : page)
        (shown.contains(row.id()) ? known : added).append(row);
    if (!added.isEmpty()) {
        beginInsertRows({}, first, first + int(added.size()) - 1);
        _rows.insert(_rows.begin() + first, added.begin(), added.end());
        endInsertRows();
    }
    for (const Row &row : known)
        place(row);
}

// Both queues are emptied before anything is completed, so a request added by a resumed caller
// joins the fresh queue and not the one being walked. A row that is not loaded is answered with
// -1.
void StoreListModel::readFailed(const QString &message) {
    AppLogger::logDebug(QStringLiteral("[StoreListModel] reading %1 failed: %2").arg(_query->table(), message));
    setPageLoading(false);
    // Waiters get what there is rather than a read that may fail again.
    for (Waiter &waiter : std::exchange(_waiters, {}))
        waiter.loaded.complete();
    for (ShowRequest &request : std::exchange(_showRequests, {}))
        request.shown.complete(request.id ? indexOf(*request.id) : 0);
    Q_EMIT failed(message);
}

void StoreListModel::tablesUpdated(const QList<TableUpdate> &updates) {
    // Until the first page arrives there is nothing to change: it is read
    // after every write announced before it, so it holds their rows.
    if (!_firstPageRead) return;
    for (const TableUpdate &update : updates) {
        if (update.table != _query->table() || !_query->concerns(update)) continue;
        // Deleted rows need no read and leave at once; only inserted and updated ids go back to
        // the database.
        removeIds(update.deleted);
        // An updated row may enter, leave or move in the list: all are read back.
        QList<int64_t> changed = update.inserted;
        changed.append(update.updated);
        if (changed.isEmpty()) {
            // A change that only deletes has no read-back, so the signal is sent here; otherwise
            // applyRows() sends it.
            if (!update.deleted.isEmpty()) Q_EMIT storeChangeApplied();
            continue;
        }
        _database->runFor(
            this, [query = _query, changed](SqlSession &session) { return query->rows(session, changed); },
            [this, changed](const QList<Row> &rows) { applyRows(changed, rows); },
            [this](const QString &message) { readFailed(message); });
    }
}

// `ids` are the rows asked for and `rows` those the query returned. An id without a row no longer
// belongs in the list and is removed.
void StoreListModel::applyRows(const QList<int64_t> &ids, const QList<Row> &rows) {
    QList<int64_t> gone;
    for (const int64_t id : ids) {
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const Row &r) { return r.id() == id; });
        if (row == rows.end()) {
            gone.append(id);
        } else {
            place(*row);
        }
    }
    removeIds(gone);
    Q_EMIT storeChangeApplied();
}

void StoreListModel::removeIds(const QList<int64_t> &ids) {
    if (ids.isEmpty() || _rows.empty()) return;
    QList<int> indexes;
    for (const int64_t id : ids) {
        const int index = indexOf(id);
        if (index >= 0) indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    // A repeated id would give the same index twice, and the second removal would take out the row
    // that had moved up into its place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // Contiguous runs go in one removal each, from the end so the indexes stay true.
    qsizetype end = indexes.size();
    // For indexes 2, 3, 4 and 7, row 7 goes first and then 2 to 4 together; 7 would no longer be
    // the right index if the lower run went first.
    while (end > 0) {
        qsizetype start = end - 1;
        while (start > 0 && indexes[start - 1] == indexes[start] - 1)
            --start;
        const int first = indexes[start];
        const int last = indexes[end - 1];
        beginRemoveRows({}, first, last);
        _rows.erase(_rows.begin() + first, _rows.begin() + last + 1);
        endRemoveRows();
        end = start;
    }
}

// Brings one row up to date: inserts it, moves it or refreshes its values, and takes it out when
// its position lies outside the loaded range.
void StoreListModel::place(const Row &row) {
    const int current = indexOf(row.id());
    if (!isLoadedPosition(row.position)) {
        // It will come with its page.
        if (current >= 0) removeIds({row.id()});
        return;
    }
    // `current` is left out of the count, so for a shown row the target is its index after it has
    // been taken out.
    const int target = insertionIndex(row.position, current);
    if (current < 0) {
        beginInsertRows({}, target, target);
        _rows.insert(_rows.begin() + target, row);
        endInsertRows();
        return;
    }
    if (target != current) {
        // Qt counts the destination before the row is taken out, hence the extra one when moving
        // down: from 1 to 3, the row goes in front of old row 4. Moving up from 3 to 1 passes 1
        // unchanged.
        beginMoveRows({}, current, current, {}, target > current ? target + 1 : target);
        Row moving = std::move(_rows[size_t(current)]);
        _rows.erase(_rows.begin() + current);
        _rows.insert(_rows.begin() + target, std::move(moving));
        endMoveRows();
    }
    Row &shown = _rows[size_t(target)];
    // Stored even when no value differs, because later placements compare against it.
    shown.position = row.position;
    QList<int> roles;
    for (int i = 0; i < row.values.size(); ++i) {
        if (i >= shown.values.size() || shown.values[i] != row.values[i]) roles.append(Qt::UserRole + 1 + i);
    }
    // A row that merely lost trailing values has no changed role but must still be stored. The
    // empty role list then tells views that any role may have changed.
    if (roles.isEmpty() && shown.values.size() == row.values.size()) return;
    shown.values = row.values;
    const QModelIndex changed = index(target);
    Q_EMIT dataChanged(changed, changed, roles);
}

// Both bounds are inclusive. With positions 80 down to 40 loaded, 80 and 40 belong and 81 does
// not, unless _loadedUpTo is unset; 39 belongs only once no older rows remain to be read.
bool StoreListModel::isLoadedPosition(const Position &position) const {
    if (_loadedUpTo && position > *_loadedUpTo) return false;
    return _exhausted || !_loadedDownTo || position >= *_loadedDownTo;
}

int StoreListModel::indexOf(int64_t id) const {
    const auto found = std::find_if(_rows.begin(), _rows.end(), [id](const Row &row) { return row.id() == id; });
    return found == _rows.end() ? -1 : int(found - _rows.begin());
}

// For positions 90, 70, 50, 30, moving the row at index 1 to position 40 skips 70, counts 90 and
// 50, and returns 2. A row with an equal position stays ahead of the new one.
int StoreListModel::insertionIndex(const Position &position, int skip) const {
    // Newest first: the first row that is older than `position`.
    int index = 0;
    for (int i = 0; i < int(_rows.size()); ++i) {
        if (i == skip) continue;
        if (_rows[size_t(i)].position < position) break;
        ++index;
    }
    return index;
}

// The read-back of announced changes does not raise this flag, so it can be under way at the same
// time as a page read.
void StoreListModel::setPageLoading(bool loading) {
    if (_pageLoading == loading) return;
    _pageLoading = loading;
    Q_EMIT loadingChanged();
}
