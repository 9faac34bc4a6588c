/*
 * Each query opens its own connection through Db, runs one statement and closes the connection on
 * return, so no state is kept between calls. Failure is told through the return value: a message,
 * -1 or an empty list.
 */
#include "sqlite_check.h"

#include <sqlite3.h>

namespace sqlite_check {
namespace {
struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &file) {
        // Without the create flag a missing file is an error instead of a new empty database.
        // SQLite usually hands back a handle even when opening fails, so it is closed here and set
        // to null for the callers to test.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }
};
} // namespace

QString integrity(const QString &file) {
    Db db(file);
    if (!db.db) return QStringLiteral("cannot open");
    sqlite3_stmt *statement = nullptr;
    QString answer;
    if (sqlite3_prepare_v2(db.db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        // A damaged file may give several rows, one per problem; they are joined by newlines.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (!answer.isEmpty()) answer += QLatin1Char('\n');
            answer += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
    } else {
        answer = QString::fromUtf8(sqlite3_errmsg(db.db));
    }
    sqlite3_finalize(statement);
    return answer;
}

long long scalar(const QString &file, const QString &sql) {
    Db db(file);
    if (!db.db) return -1;
    sqlite3_stmt *statement = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so a failed prepare needs no separate path.
    sqlite3_finalize(statement);
    return value;
}
QStringList texts(const QString &file, const QString &sql) {
    Db db(file);
    QStringList out;
    if (!db.db) return out;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    return out;
}
} // namespace sqlite_check
