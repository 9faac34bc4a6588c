/*
 * Wraps one SQLite connection: it opens the file, keeps prepared statements by their SQL text and
 * converts values both ways. While select() or write() steps a statement, the pre-update hook puts
 * conversation keys into _keys, and the update hook then adds a Change to _pending that refers to
 * them by range. statementFinished() drops the changes of a failed statement and moves the rest to
 * _committed once no transaction is open; takeCommittedUpdates() hands them out per table.
 * SQLite's own connection mutex is off, so calls must not overlap between threads.
 */
#include "database/sql_session.h"

#include "database/database_exception.h"
#include "database/schema.h"
#include "database/wal_write_gathering.h"
#include "utils/app_logger.h"

#include <QFile>
#include <QFileInfo>

// Declares the pre-update hook, which the system's SQLite is built with.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <cctype>
#include <cstring>

namespace {
// Statements built from a variable number of values (NOT IN lists) are not
// worth keeping; past this many kept statements new ones are used once.
constexpr int kMaxKeptStatements = 256;

// Lets prepare() accept white space after the statement. A trailing comment is not blank and
// counts as further SQL.
bool isBlank(const char *text) {
    for (; *text; ++text) {
        // The cast matters: a UTF-8 byte above 127 can be negative as a plain char, and isspace()
        // is undefined for such values.
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

// The store holds channel secrets, region keys and the whole history in the
// clear: its file and the files SQLite keeps beside it are for the owner
// only. A missing file is created empty, owner-only, before SQLite opens it:
// SQLite creates its log, the log's index and any journal with the
// permissions of the main file. Files left readable by others are narrowed.
void keepForOwnerOnly(const QString &path) {
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        // NewOnly makes the open fail when another process has created the file since the check,
        // so an existing database is not truncated.
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            created.close();
    }
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")}) {
        if (!QFileInfo::exists(file)) continue;
        const QFileDevice::Permissions permissions = QFile::permissions(file);
        if (!(permissions & others)) continue;
        // Masking keeps the owner's bits as they are: mode 0644 becomes 0600. A failure is only
        // logged, and the database is still opened.
        if (!QFile::setPermissions(file, permissions & owner)) {
            AppLogger::logDebug(QStringLiteral("[Database] cannot make %1 readable by its owner only").arg(file));
        }
    }
}
} // namespace

std::unique_ptr<SqlSession> SqlSession::open(const QString &path, std::chrono::milliseconds busyTimeout) {
    keepForOwnerOnly(path);
    sqlite3 *db = nullptr;
    const int code =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, WalWriteGathering::vfsName());
    if (code != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. The message is read from it
        // before it is closed; without a handle the text comes from the code.
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        sqlite3_close_v2(db);
        throw DatabaseException(QStringLiteral("cannot open database %1: %2").arg(path, message), code);
    }
    // From here the session owns the handle, so each throw below closes it through the destructor.
    std::unique_ptr<SqlSession> session(new SqlSession(db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, int(busyTimeout.count()));
    // SQLite falls back to a read-only connection when the file is write-protected, and still
    // reports success. This turns that into an error at open instead of at the first write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        throw DatabaseException(QStringLiteral("database file is read-only: %1").arg(path), SQLITE_READONLY);
    }
    const SqlResult mode = session->select(QStringLiteral("PRAGMA journal_mode=WAL"));
    const QString journalMode = mode.isEmpty() ? QString() : std::get<QString>(mode.row(0).at(0)).toLower();
    if (journalMode != QLatin1String("wal")) {
        throw DatabaseException(
            QStringLiteral("cannot turn on write-ahead logging for %1 (journal mode %2)").arg(path, journalMode));
    }
    // Durable across application crashes; only a power cut may lose the last commits.
    session->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return session;
}

// The path as SQLite resolved it, which is absolute even when open() was given a relative one.
QString SqlSession::filePath() const { return QString::fromUtf8(sqlite3_db_filename(_db, "main")); }

SqlSession::SqlSession(sqlite3 *db) : _db(db) {
    // Both hooks keep this pointer as their context, so the session must stay at one address;
    // open() hands it out in a unique_ptr.
    sqlite3_update_hook(_db, &SqlSession::onRowChanged, this);
    sqlite3_preupdate_hook(_db, &SqlSession::onRowChanging, this);
}

SqlSession::~SqlSession() {
    // Kept statements go first: sqlite3_close_v2() would otherwise leave the connection alive
    // until the last of them is finalized.
    for (auto *statement : std::as_const(_statements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(_db);
}

void SqlSession::onRowChanged(void *self, int operation, const char *database, const char *table, long long rowId) {
    auto *session = static_cast<SqlSession *>(self);
    // The connection's own temporary tables are no part of the store.
    if (!session->_recording || std::strcmp(database, "temp") == 0) return;
    const ChangeKind kind = operation == SQLITE_INSERT   ? ChangeKind::Inserted
                            : operation == SQLITE_DELETE ? ChangeKind::Deleted
                                                         : ChangeKind::Updated;
    Change change{kind, session->tableIndex(table), int64_t(rowId)};
    auto &keys = session->_keys;
    // The keys from _keysStashed to the end are those onRowChanging() has just pushed for this
    // row. A table without conversation columns gets an empty range.
    change.keysBegin = uint32_t(session->_keysStashed);
    change.keysEnd = uint32_t(keys.size());
    // The rows of one statement mostly share their conversation: they share its keys too.
    if (change.keysEnd > change.keysBegin && !session->_pending.empty()) {
        // Say two messages go into one channel. The first owns the key range [0,1). The second
        // pushes the same secret as [1,2), finds it equal, cuts _keys back to one entry and takes
        // [0,1) as well. Just the last pending change is compared, so a repeat further back is
        // stored again.
        const Change &previous = session->_pending.back();
        if (previous.table == change.table &&
            previous.keysEnd - previous.keysBegin == change.keysEnd - change.keysBegin &&
            std::equal(keys.begin() + previous.keysBegin, keys.begin() + previous.keysEnd,
                       keys.begin() + change.keysBegin)) {
            keys.resize(change.keysBegin);
            change.keysBegin = previous.keysBegin;
            change.keysEnd = previous.keysEnd;
        }
    }
    // Marks the keys up to here as taken, so the next row's range starts after them.
    session->_keysStashed = keys.size();
    session->_pending.push_back(change);
}

namespace {
// Copies the value out, because SQLite owns the sqlite3_value and it does not outlast the hook
// call.
SqlValue valueOf(sqlite3_value *value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return int64_t(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default: return std::monostate{};
    }
}
} // namespace

// SQLite calls this before it changes the row and onRowChanged() afterwards, so the keys pushed
// here are waiting when the Change is made. The old values can be read only at this point.
void SqlSession::onRowChanging(void *self, sqlite3 *db, int operation, const char *database, const char *table,
                               long long, long long) {
    auto *session = static_cast<SqlSession *>(self);
    if (!session->_recording || std::strcmp(database, "temp") == 0) return;
    const auto index = size_t(session->tableIndex(table));
    // The vector reaches only as far as the last conversation table, so a table with a higher
    // index has no entry and gives no keys.
    if (index >= session->_conversationColumns.size()) return;
    // For a direct message an insert or a delete pushes two keys. An update pushes four: old and
    // new "from", then old and new "to", even when they are equal; takeCommittedUpdates() removes
    // the repeats.
    for (const int column : session->_conversationColumns[index]) {
        sqlite3_value *value = nullptr;
        // An update may move the row to another conversation: both are concerned.
        if (operation != SQLITE_INSERT && sqlite3_preupdate_old(db, column, &value) == SQLITE_OK)
            session->_keys.push_back(valueOf(value));
        if (operation != SQLITE_DELETE && sqlite3_preupdate_new(db, column, &value) == SQLITE_OK)
            session->_keys.push_back(valueOf(value));
    }
}

// The pre-update hook asks for columns by position, so the names from the schema are turned into
// positions in the actual table. The result holds until plain SQL or a rollback may have changed
// the columns.
void SqlSession::findConversationColumns() {
    _conversationColumnsFound = true;
    for (const QString &table : Schema::conversationTables()) {
        const QStringList names = columnNames(table);
        const auto index = size_t(tableIndex(table.toUtf8().constData()));
        if (_conversationColumns.size() <= index) _conversationColumns.resize(index + 1);
        std::vector<int> &positions = _conversationColumns[index];
        // A repeated lookup starts empty, or the old positions would stay beside the new ones.
        positions.clear();
        for (const QString &column : Schema::conversationColumns(table)) {
            // A column the table does not have is left out, so a database with older tables can
            // still be written.
            const auto position = names.indexOf(column);
            if (position >= 0) positions.push_back(int(position));
        }
    }
}

// Names are appended and keep their place, so an index stays valid for recorded changes and for
// _conversationColumns. The last hit is tried first because a statement tends to touch one table
// many times in a row.
int SqlSession::tableIndex(const char *table) {
    if (_lastTable >= 0 && _tableNames[_lastTable] == QLatin1String(table)) return _lastTable;
    _lastTable = int(_tableNames.indexOf(QString::fromUtf8(table)));
    if (_lastTable < 0) {
        _tableNames.append(QString::fromUtf8(table));
        _lastTable = int(_tableNames.size()) - 1;
    }
    return _lastTable;
}

// Reports a table as changed without naming rows, for work the hooks did not record. Inside a
// transaction the mark waits for the commit like any other change; outside it counts as committed
// at once.
void SqlSession::markTouched(const QString &table) {
    _pending.push_back({ChangeKind::Touched, tableIndex(table.toUtf8().constData()), -1});
    if (!inTransaction()) statementFinished(_pending.size(), true);
}

std::vector<TableUpdate> SqlSession::takeCommittedUpdates() {
    std::vector<TableUpdate> updates;
    // Maps a table index to its place in the result, -1 until the table is met. Changes to tables
    // 2, 0 and 2 set slot[2] to 0 and slot[0] to 1, which gives two updates in the order of first
    // change.
    std::vector<int> slot(size_t(_tableNames.size()), -1);
    for (const Change &change : _committed) {
        int &index = slot[size_t(change.table)];
        if (index < 0) {
            index = int(updates.size());
            updates.push_back(TableUpdate{_tableNames[change.table], {}, {}, {}});
        }
        TableUpdate &update = updates[size_t(index)];
        for (uint32_t key = change.keysBegin; key < change.keysEnd; ++key) {
            if (!update.conversationKeys.contains(_keys[key])) update.conversationKeys.append(_keys[key]);
        }
        switch (change.kind) {
        case ChangeKind::Inserted: update.inserted.append(change.rowId); break;
        case ChangeKind::Updated: update.updated.append(change.rowId); break;
        case ChangeKind::Deleted: update.deleted.append(change.rowId); break;
        case ChangeKind::Touched: break;
        }
    }
    _committed.clear();
    // Pending changes refer to _keys by position, so the list may be emptied only when none are
    // left.
    if (_pending.empty()) {
        _keys.clear();
        _keysStashed = 0;
    }
    return updates;
}

// The mark is the size of _pending before the statement ran, so cutting back to it removes exactly
// what that statement recorded.
void SqlSession::statementFinished(size_t mark, bool ok) {
    // A failed statement is undone by SQLite; so are its recorded rows here.
    if (!ok) _pending.resize(std::min(mark, _pending.size()));
    // Keys read before a change that did not happen belong to no change.
    _keysStashed = _keys.size();
    // Outside a transaction the statement has already committed on its own. Inside one its changes
    // stay pending, since a rollback can still undo them.
    if (!inTransaction()) {
        _committed.insert(_committed.end(), _pending.begin(), _pending.end());
        _pending.clear();
    }
}

// Callers must pass the statement and the cached flag back to release(). Kept statements are
// shared by SQL text, so two runs of the same text must not overlap.
sqlite3_stmt *SqlSession::prepare(const QString &sql, bool &cached) {
    if (auto *statement = _statements.value(sql)) {
        cached = true;
        return statement;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    const int code =
        sqlite3_prepare_v3(_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (code != SQLITE_OK) fail(code, sql);
    // SQL that is empty or holds only a comment prepares without an error but gives no statement.
    if (!statement) throw DatabaseException(QStringLiteral("empty statement: %1").arg(sql));
    // SQLite compiles the first statement and points tail at the rest. Without this check the rest
    // would be dropped silently.
    if (tail && !isBlank(tail)) {
        sqlite3_finalize(statement);
        throw DatabaseException(QStringLiteral("more than one statement: %1").arg(sql));
    }
    // The size is read before inserting: with 255 kept, the next one is still kept as number 256;
    // after that new statements are finalized on release.
    cached = _statements.size() < kMaxKeptStatements;
    if (cached) _statements.insert(sql, statement);
    return statement;
}

void SqlSession::release(sqlite3_stmt *statement, bool cached) {
    if (cached) {
        // The reset ends the statement's hold on its read snapshot and makes it ready to run
        // again. Its return value merely repeats the error of the last step, which the caller has
        // already handled.
        sqlite3_reset(statement);
        // Bindings survive a reset; clearing them frees the copied texts and blobs.
        sqlite3_clear_bindings(statement);
    } else {
        sqlite3_finalize(statement);
    }
}

void SqlSession::bind(sqlite3_stmt *statement, const QList<SqlValue> &args) {
    const int expected = sqlite3_bind_parameter_count(statement);
    // SQLite treats an unbound parameter as NULL, so a list that is too short would otherwise
    // store NULLs without an error.
    if (expected != args.size()) {
        throw DatabaseException(QStringLiteral("statement takes %1 values, %2 given: %3")
                                    .arg(expected)
                                    .arg(args.size())
                                    .arg(QString::fromUtf8(sqlite3_sql(statement))));
    }
    for (int i = 0; i < args.size(); ++i) {
        // SQLite counts parameters from 1.
        const int position = i + 1;
        int code = SQLITE_OK;
        const SqlValue &value = args[i];
        if (std::holds_alternative<std::monostate>(value)) {
            code = sqlite3_bind_null(statement, position);
        } else if (const auto *integer = std::get_if<int64_t>(&value)) {
            code = sqlite3_bind_int64(statement, position, *integer);
        } else if (const auto *real = std::get_if<double>(&value)) {
            code = sqlite3_bind_double(statement, position, *real);
        } else if (const auto *text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 ends with
            // this branch. A null pointer would bind NULL, so an empty text passes "" instead.
            code = sqlite3_bind_text64(statement, position, utf8.constData() ? utf8.constData() : "",
                                       sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            const auto &bytes = std::get<QByteArray>(value);
            // A zero-length blob, not NULL: an empty byte string is a value.
            code = bytes.isEmpty() ? sqlite3_bind_zeroblob(statement, position, 0)
                                   : sqlite3_bind_blob64(statement, position, bytes.constData(),
                                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        }
        if (code != SQLITE_OK) fail(code);
    }
}

// Reads the connection's last error, so it has to run before release() or any other call on the
// connection replaces it.
void SqlSession::fail(int code, const QString &context) const {
    QString message = QString::fromUtf8(sqlite3_errmsg(_db));
    // When the connection itself reports no error, its text would say so; the text for the given
    // code is used instead.
    if (message.isEmpty() || sqlite3_errcode(_db) == SQLITE_OK) message = QString::fromUtf8(sqlite3_errstr(code));
    // The statement helps with errors of the statement itself, not with those of the file.
    if (!context.isEmpty() && (code & 0xff) == SQLITE_ERROR) message += QStringLiteral(" in: ") + context;
    // Prefers the extended code, which says more: a broken UNIQUE rule gives 2067, whose low byte
    // is the general constraint code 19.
    throw DatabaseException(message, sqlite3_extended_errcode(_db) ? sqlite3_extended_errcode(_db) : code);
}

// Reads every row into memory before returning, so no open cursor is left behind and the caller
// may write while going through the result. Changes are recorded here as well, because a statement
// that returns rows can also modify them, as INSERT with RETURNING does.
SqlResult SqlSession::select(const QString &sql, const QList<SqlValue> &args) {
    bool cached = false;
    sqlite3_stmt *statement = prepare(sql, cached);
    const size_t mark = _pending.size();
    try {
        bind(statement, args);
        const int columnCount = sqlite3_column_count(statement);
        QStringList columns;
        for (int c = 0; c < columnCount; ++c)
            columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));
        SqlResult result(std::move(columns));
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<SqlValue> row;
            row.reserve(size_t(columnCount));
            for (int c = 0; c < columnCount; ++c)
                row.push_back(columnValue(statement, c));
            result.appendRow(std::move(row));
        }
        if (code != SQLITE_DONE) fail(code);
        release(statement, cached);
        statementFinished(mark, true);
        return result;
    } catch (...) {
        release(statement, cached);
        statementFinished(mark, false);
        throw;
    }
}

// Goes by the type of the stored value, not the declared type of the column, so one column can
// give a number in one row and a null in the next.
SqlValue SqlSession::columnValue(sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return int64_t(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: return std::monostate{};
    }
}

// Takes the first column of the first row and does not step further. A query without rows gives a
// default SqlValue, not an error.
SqlValue SqlSession::selectValue(const QString &sql, const QList<SqlValue> &args) {
    bool cached = false;
    sqlite3_stmt *statement = prepare(sql, cached);
    try {
        bind(statement, args);
        const int code = sqlite3_step(statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE) fail(code);
        // The value is copied out before release(), since the reset ends the life of SQLite's own
        // text and blob memory.
        SqlValue value = code == SQLITE_ROW ? columnValue(statement, 0) : SqlValue{};
        release(statement, cached);
        return value;
    } catch (...) {
        release(statement, cached);
        throw;
    }
}

int64_t SqlSession::write(const QString &sql, const QList<SqlValue> &args) {
    // Must come before the statement is stepped, because the pre-update hook needs the column
    // positions from the first row on.
    if (!_conversationColumnsFound) findConversationColumns();
    bool cached = false;
    sqlite3_stmt *statement = prepare(sql, cached);
    const size_t mark = _pending.size();
    try {
        bind(statement, args);
        int code;
        // Rows are passed over, so a statement with a RETURNING clause also runs to its end.
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) fail(code);
        release(statement, cached);
        statementFinished(mark, true);
        // Counts the rows of the latest completed INSERT, UPDATE or DELETE; another kind of
        // statement leaves the earlier count standing.
        return sqlite3_changes64(_db);
    } catch (...) {
        release(statement, cached);
        statementFinished(mark, false);
        throw;
    }
}

// Runs SQL without recording its row changes; markTouched() can report them by table. Without
// values the text may hold several statements, with values it goes through write() and must be a
// single one.
void SqlSession::execute(const QString &sql, const QList<SqlValue> &args) {
    // Plain SQL text may change the tables' columns.
    if (args.isEmpty()) _conversationColumnsFound = false;
    // The former setting is put back on both ways out, so a call made while recording was already
    // off leaves it off.
    const bool recording = _recording;
    _recording = false;
    try {
        if (args.isEmpty()) {
            char *error = nullptr;
            const int code = sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
            if (code != SQLITE_OK) {
                // SQLite allocated the error text, so it is copied before being freed.
                const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(code));
                sqlite3_free(error);
                throw DatabaseException(message + QStringLiteral(" in: ") + sql, sqlite3_extended_errcode(_db));
            }
        } else {
            write(sql, args);
        }
    } catch (...) {
        _recording = recording;
        throw;
    }
    _recording = recording;
}

void SqlSession::control(const QByteArray &sql) {
    // Unlike execute(), leaves the tables' known columns alone: opening or
    // ending a transaction changes no table.
    char *error = nullptr;
    const int code = sqlite3_exec(_db, sql.constData(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(code));
        sqlite3_free(error);
        throw DatabaseException(message + QStringLiteral(" in: ") + QString::fromLatin1(sql),
                                sqlite3_extended_errcode(_db));
    }
}

int64_t SqlSession::lastInsertRowId() const { return sqlite3_last_insert_rowid(_db); }

int SqlSession::userVersion() {
    const SqlResult result = select(QStringLiteral("PRAGMA user_version"));
    return int(std::get<int64_t>(result.row(0).at(0)));
}

void SqlSession::setUserVersion(int version) { execute(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

QStringList SqlSession::columnNames(const QString &table) {
    QStringList names;
    // The table-valued form lets the table name be bound as a value. The names come in column
    // order, which findConversationColumns() relies on; an unknown table gives an empty list.
    const SqlResult info = select(QStringLiteral("SELECT \"name\" FROM pragma_table_info(?)"), {table});
    for (int i = 0; i < info.size(); ++i)
        names.append(std::get<QString>(info.row(i).at(0)));
    return names;
}

SqlSession::Transaction::Transaction(SqlSession &session)
    : _session(session), _mark(session._pending.size()), _depth(session._transactionDepth) {
    // The outermost level takes the write lock at once, so waiting for another writer happens here
    // and not halfway through the work. Deeper levels are savepoints: the second is nested_1, the
    // third nested_2.
    _session.control(_depth == 0 ? QByteArray("BEGIN IMMEDIATE") : "SAVEPOINT nested_" + QByteArray::number(_depth));
    // Counted after the statement, so a failed BEGIN leaves the depth as it was; the destructor
    // does not run for a constructor that threw.
    ++_session._transactionDepth;
}

void SqlSession::Transaction::commit() {
    _session.control(_depth == 0 ? QByteArray("COMMIT") : "RELEASE nested_" + QByteArray::number(_depth));
    // Set only once the statement has succeeded: if COMMIT throws, the destructor still rolls
    // back.
    _done = true;
    --_session._transactionDepth;
    // Publishes the pending changes after the outermost commit. After a nested one they stay
    // pending, as the outer transaction can still be undone.
    _session.statementFinished(_session._pending.size(), true);
}

SqlSession::Transaction::~Transaction() {
    if (_done) return;
    --_session._transactionDepth;
    // What the work undone did to the tables' columns is undone with it.
    _session._conversationColumnsFound = false;
    // Rolling back never throws here; a failed ROLLBACK means SQLite already ended the transaction.
    if (_depth == 0) {
        sqlite3_exec(_session._db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray name = QByteArray("nested_") + QByteArray::number(_depth);
        // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it, so
        // the outer level goes on as before.
        sqlite3_exec(_session._db, ("ROLLBACK TO " + name + "; RELEASE " + name).constData(), nullptr, nullptr,
                     nullptr);
    }
    // Drops the changes recorded since this level began and keeps those of the outer levels.
    _session._pending.resize(std::min(_mark, _session._pending.size()));
}
