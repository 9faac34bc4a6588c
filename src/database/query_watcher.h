#pragma once

#include "database/table_update.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class Database;
class SqlSession;

// The part of a watched query that does not depend on its result type.
//
// Once started, the query runs, and runs again after every committed write
// that changed one of the tables it reads. Changes that arrive within one
// turn of the event loop, or while a run is under way, lead to one further
// run, not one per change. With a minimum interval, a change that comes
// sooner than that after the start of the last run waits for the interval
// to pass: a long burst of writes then costs one run per interval, and the
// last change is still read. When the database closes the watch ends.
//
// A watch may follow the rows: the writes announced since its last run
// started are kept for the next run, which can then read only what they
// touched instead of everything again.
class QueryWatcher : public QObject {
    Q_OBJECT
public:
    ~QueryWatcher() override;

    const QSet<QString> &tables() const { return _tables; }
    bool isStarted() const { return _started; }
    bool hasEnded() const { return _ended; }
    // No run is scheduled or under way: every change announced so far has
    // been read.
    bool isIdle() const { return !_scheduled && !_running && !_stale; }

    // Runs the query now and after every later change of its tables. Further calls do nothing.
    void start();
    // The shortest time between the starts of two runs; none by default.
    void setMinimumInterval(std::chrono::milliseconds interval) { _minimumInterval = interval; }
    // The minimum interval of the watches that feed lists on screen: while
    // writes keep coming (a message backlog being stored) such a list
    // follows them this often at most, and the store's worker stays free
    // for the writes.
    static constexpr std::chrono::milliseconds listInterval{100};

Q_SIGNALS:
    // A new result is ready.
    void updated();
    // A run failed; the watch stays, and runs again at the next change.
    void failed(const QString &message);
    // The database closed; no result follows.
    void ended();

protected:
    QueryWatcher(Database *database, const QStringList &tables);

    // Posts one run of the query; its delivery must end with finishRun().
    virtual void runQuery() = 0;
    // Keeps the writes of its tables announced from now on (see takeChanges()).
    void setFollowsRows(bool follows) { _followsRows = follows; }
    // The writes of its tables announced since the last call, for the run
    // being started; with a watch that does not follow the rows, none.
    QList<TableUpdate> takeChanges() { return std::exchange(_changes, {}); }
    // Runs `work` on the database's worker. The function it returns is called
    // on the event loop, while this watcher still exists.
    void post(std::function<std::function<void()>(SqlSession &)> work);
    void finishRun();
    void reportFailure(const QString &message);

private:
    friend class Database;
    // A table this query reads has changed.
    void invalidate();
    // A committed write changed these tables: kept when following the rows
    // and invalidated when the query reads one of them.
    void tablesUpdated(const std::vector<TableUpdate> &updates);
    void end();
    void rerun();

    QPointer<Database> _database;
    QSet<QString> _tables;
    std::chrono::milliseconds _minimumInterval{0};
    // Since the start of the last run.
    QElapsedTimer _sinceRun;
    // Holds back a run that would come too soon after the last.
    QTimer _delay;
    bool _started = false;
    bool _ended = false;
    bool _scheduled = false;
    bool _running = false;
    bool _stale = false;
    bool _followsRows = false;
    QList<TableUpdate> _changes;
};
