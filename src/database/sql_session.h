#pragma once

#include "database/sql_result.h"
#include "database/sql_value.h"
#include "database/table_update.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>
#include <chrono>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One open SQLite connection. Lives on, and is used only from, the worker
// thread of its database. Statements are prepared once and kept.
//
// Every row that a statement inserts, updates or deletes is recorded; the
// records of committed work are handed out by takeCommittedUpdates(), those
// of rolled-back work are dropped. Plain SQL text run through execute()
// records nothing. For the tables with conversation columns the values those
// columns held are recorded too (TableUpdate::conversationKeys).
class SqlSession {
public:
    // Opens the file at `path`, creating it when missing, with write-ahead
    // logging on. Throws DatabaseException when the file cannot be opened, is
    // read-only, is not a database, is locked past `busyTimeout`, or refuses WAL.
    // The file and its companions (-wal, -shm, -journal) are readable and
    // writable by their owner only: created so, and narrowed when found open
    // to others.
    static std::unique_ptr<SqlSession> open(const QString &path, std::chrono::milliseconds busyTimeout);
    ~SqlSession();

    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    // Runs plain SQL: one or more statements without parameters, or one
    // statement with them. Changes made this way are not recorded.
    void execute(const QString &sql, const QList<SqlValue> &args = {});
    // Runs one statement and returns the rows it yields.
    SqlResult select(const QString &sql, const QList<SqlValue> &args = {});
    // The first column of the first row that one statement yields; NULL when it yields none.
    SqlValue selectValue(const QString &sql, const QList<SqlValue> &args = {});
    // Runs one writing statement and returns the number of rows it changed.
    int64_t write(const QString &sql, const QList<SqlValue> &args = {});
    int64_t lastInsertRowId() const;

    // The absolute path of the open file, as SQLite opened it.
    QString filePath() const;

    int userVersion();
    void setUserVersion(int version);
    // The column names of `table` (PRAGMA table_info); empty when there is no such table.
    QStringList columnNames(const QString &table);

    // Runs `body` in a transaction (a savepoint when one is already open):
    // committed when it returns, rolled back when it throws.
    template <typename F> auto transaction(F &&body) -> std::invoke_result_t<F &> {
        Transaction scope(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<F &>>) {
            body();
            scope.commit();
        } else {
            auto result = body();
            scope.commit();
            return result;
        }
    }
    bool inTransaction() const { return _transactionDepth > 0; }

    // An insert announces its table even when it changed no row (an ignored insert).
    void markTouched(const QString &table);
    // The changes committed since the last call, one entry per table in order of first change.
    std::vector<TableUpdate> takeCommittedUpdates();

private:
    enum class ChangeKind : uint8_t { Touched, Inserted, Updated, Deleted };
    struct Change {
        ChangeKind kind;
        int table;
        int64_t rowId;
        // The change's conversation keys: _keys[keysBegin, keysEnd).
        uint32_t keysBegin = 0;
        uint32_t keysEnd = 0;
    };

    class Transaction {
    public:
        explicit Transaction(SqlSession &session);
        ~Transaction();
        void commit();

    private:
        SqlSession &_session;
        size_t _mark;
        int _depth;
        bool _done = false;
    };

    explicit SqlSession(sqlite3 *db);
    static void onRowChanged(void *self, int operation, const char *database, const char *table, long long rowId);
    static void onRowChanging(void *self, sqlite3 *db, int operation, const char *database, const char *table,
                              long long oldRowId, long long newRowId);
    // Finds where the conversation columns sit in the tables as they are in the file.
    void findConversationColumns();
    sqlite3_stmt *prepare(const QString &sql, bool &cached);
    void release(sqlite3_stmt *statement, bool cached);
    void bind(sqlite3_stmt *statement, const QList<SqlValue> &args);
    static SqlValue columnValue(sqlite3_stmt *statement, int column);
    [[noreturn]] void fail(int code, const QString &context = {}) const;
    void statementFinished(size_t mark, bool ok);
    // Runs a statement that opens, ends or names a transaction.
    void control(const QByteArray &sql);
    int tableIndex(const char *table);

    sqlite3 *_db;
    QHash<QString, sqlite3_stmt *> _statements;
    int _transactionDepth = 0;
    bool _recording = true;
    QStringList _tableNames;
    int _lastTable = -1;
    std::vector<Change> _pending;
    std::vector<Change> _committed;
    // Conversation keys of recorded changes; those from _keysStashed on were
    // read before a change and go to the change recorded next.
    std::vector<SqlValue> _keys;
    size_t _keysStashed = 0;
    // Per table index: the positions of its conversation columns.
    std::vector<std::vector<int>> _conversationColumns;
    bool _conversationColumnsFound = false;
};
