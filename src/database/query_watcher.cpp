/*
 * Decides when a watched query runs. A committed write reaches tablesUpdated(), which calls
 * invalidate() if it touches a watched table; that marks a run under way as stale, or schedules
 * rerun() through the event loop or the delay timer. rerun() sets _running and hands over to
 * runQuery(). Until finishRun() clears the flag, changes only set _stale, so a run that never
 * finishes stops the watch from refreshing.
 */
#include "database/query_watcher.h"

#include "database/database.h"

QueryWatcher::QueryWatcher(Database *database, const QStringList &tables)
    : _database(database), _tables(tables.begin(), tables.end()) {
    if (_database) _database->addWatcher(this);
    _delay.setSingleShot(true);
    connect(&_delay, &QTimer::timeout, this, [this] {
        _scheduled = false;
        rerun();
    });
}

QueryWatcher::~QueryWatcher() {
    if (_database) _database->removeWatcher(this);
}

void QueryWatcher::start() {
    if (_started || _ended) return;
    _started = true;
    rerun();
}

void QueryWatcher::tablesUpdated(const std::vector<TableUpdate> &updates) {
    bool reads = false;
    for (const TableUpdate &update : updates) {
        if (!_tables.contains(update.table)) continue;
        reads = true;
        // Kept even while a run is under way: the changes belong to the next run, which _stale
        // brings about.
        if (_followsRows && _started && !_ended) _changes.append(update);
    }
    if (reads) invalidate();
}

void QueryWatcher::invalidate() {
    if (!_started || _ended) return;
    if (_running) {
        _stale = true;
        return;
    }
    if (_scheduled) return;
    _scheduled = true;
    if (_minimumInterval.count() > 0 && _sinceRun.isValid()) {
        const auto since = std::chrono::milliseconds(_sinceRun.elapsed());
        if (since < _minimumInterval) {
            // With an interval of 100 ms and a last run started 30 ms ago, the timer waits 70 ms;
            // _scheduled stays set, so changes meanwhile join this run.
            _delay.start(_minimumInterval - since);
            return;
        }
    }
    QMetaObject::invokeMethod(
        this,
        [this]() {
            _scheduled = false;
            rerun();
        },
        Qt::QueuedConnection);
}

void QueryWatcher::rerun() {
    if (_ended) return;
    if (!_database) {
        end();
        return;
    }
    _running = true;
    _sinceRun.start();
    runQuery();
}

void QueryWatcher::finishRun() {
    _running = false;
    if (_stale) {
        _stale = false;
        invalidate();
    }
}

void QueryWatcher::reportFailure(const QString &message) { Q_EMIT failed(message); }

void QueryWatcher::post(std::function<std::function<void()>(SqlSession &)> work) {
    if (!_database) return;
    _database->enqueue(this, std::move(work), [this](std::exception_ptr error) {
        // Comes before the report so that _running is cleared after a failure too.
        finishRun();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            reportFailure(QString::fromUtf8(failure.what()));
        } catch (...) {
            reportFailure(QStringLiteral("unknown failure"));
        }
    });
}

void QueryWatcher::end() {
    if (_ended) return;
    _ended = true;
    // A call already queued may still arrive; rerun() then returns on _ended.
    _scheduled = false;
    _delay.stop();
    _database.clear();
    Q_EMIT ended();
}
