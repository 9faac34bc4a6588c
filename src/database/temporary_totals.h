#pragma once

#include <QString>

#include <functional>

class SqlSession;

// Running totals kept in the connection's temporary schema by temporary
// triggers, inside the transaction of each write that changes them. A set of
// totals is named by a prefix shared by its triggers and its bookkeeping
// table; the file, its tables and its version are not touched.
class TemporaryTotals {
public:
    TemporaryTotals() = delete;

    // "CREATE TEMP TRIGGER <name> AFTER <event> [WHEN <when>] BEGIN <body> END;"
    static QString trigger(const QString &name, const QString &event, const QString &body, const QString &when = {});

    // Runs `setUpScript` and `fill` in one transaction when this connection
    // does not hold the set `prefix` yet: the first call after opening, after
    // a table they follow was dropped (and its triggers with it), or after
    // another connection wrote to the file. The script drops and creates the
    // set's tables and its `triggerCount` triggers, all named `prefix`...;
    // `fill` fills the tables from the file.
    static void ensure(SqlSession &session, const QString &prefix, int triggerCount, const QString &setUpScript,
                       const std::function<void(SqlSession &)> &fill);

    // A number per key of the rows of a table that meet a condition, kept in
    // a temporary table of (key, "unread"). The statements below are written
    // so that they cannot conflict: the statement that fires a trigger may
    // impose its own conflict clause (an ignored insert, an upsert).
    struct CountedRows {
        QString totals;
        QString totalsKey;
        QString table;
        QString key;
        // The condition on the row `row` (NEW, OLD or the table) whose key is `key`.
        QString (*counted)(const QString &row, const QString &key);
    };
    // Counts the rows of `key`, which must have no entry.
    static QString count(const CountedRows &rows, const QString &key);
    static QString recount(const CountedRows &rows, const QString &key);
    // Adds or takes out the row `row` (NEW or OLD inside a trigger).
    static QString add(const CountedRows &rows, const QString &row);
    static QString remove(const CountedRows &rows, const QString &row);
};
