#include "database/sql_session.h"
#include "sqlite_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {
using namespace std::chrono_literals;

// The rows a copy of the database and its log hold, as a crash would leave
// them: opening the copy rebuilds the log's index from the log file alone,
// so a commit counts only if its frames, headers and checksums are all there.
int64_t rowsAfterACrash(const QString &path, const QString &copyFolder) {
    const QString copy = copyFolder + QStringLiteral("/copy.sqlite");
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    if (!QFile::copy(path, copy)) throw std::runtime_error("cannot copy the database");
    if (QFile::exists(path + QStringLiteral("-wal")) &&
        !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"))) {
        throw std::runtime_error("cannot copy the log");
    }
    SqliteFile copied(copy);
    return copied.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong();
}

// A session writes through the gathering layer; a second, plain connection
// reads the file as another program would, straight after each commit.
struct Case {
    const char *name;
    int rowsPerCommit;
    int rowBytes;
    // A transaction that is rolled back before each commit.
    bool rollBackFirst;
    // The log emptied into the database file before each commit, so that
    // the next one writes from the start of the log again.
    bool checkpointFirst;
    // A page cache of a few pages, and every row of the commit written
    // again before it: pages already spilled to the log are put there again
    // in place, and the commit sets the checksums of their frames again.
    bool spillAndChangeAgain = false;
};

const Case kCases[] = {
    {"one row", 1, 40, false, false},
    {"many pages", 60, 900, false, false},
    // More than the page cache holds: pages go to the log, and are read back,
    // before the commit; more than the layer gathers at once, too.
    {"spilling", 3000, 1000, false, false},
    {"after a rollback", 5, 500, true, false},
    {"after a checkpoint", 5, 500, false, true},
    {"spilled pages changed again", 200, 1000, false, false, true},
};

TEST(WalWriteGathering, EveryCommitIsInTheFilesWhenItReturns) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir copyFolder;
        const QString path = folder.filePath(QStringLiteral("gathered.sqlite"));
        auto session = SqlSession::open(path, 1s);
        session->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
        if (c.spillAndChangeAgain) session->execute(QStringLiteral("PRAGMA cache_size=10"));
        SqliteFile reader(path);
        int64_t rows = 0;
        for (int commit = 0; commit < 4; ++commit) {
            auto insertRows = [&] {
                for (int i = 0; i < c.rowsPerCommit; ++i) {
                    session->write(QStringLiteral("INSERT INTO t (body) VALUES (?)"),
                                   {QByteArray(c.rowBytes, char('a' + (commit + i) % 26))});
                }
                if (c.spillAndChangeAgain) {
                    session->write(QStringLiteral("UPDATE t SET body = zeroblob(length(body)) WHERE id > ?"),
                                   {int64_t(rows)});
                }
            };
            if (c.rollBackFirst) {
                EXPECT_THROW(session->transaction([&] {
                    insertRows();
                    throw std::runtime_error("undone");
                }),
                             std::runtime_error);
            }
            if (c.checkpointFirst) session->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            session->transaction(insertRows);
            rows += c.rowsPerCommit;
            EXPECT_EQ(rowsAfterACrash(path, copyFolder.path()), rows);
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), rows);
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT SUM(length(body)) FROM t")).toLongLong(), rows * c.rowBytes);
            // The session reads back what it wrote, spilled pages included.
            EXPECT_EQ(std::get<int64_t>(session->selectValue(QStringLiteral("SELECT COUNT(*) FROM t"))), rows);
        }
        EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// A transaction that spills pages into the log and is rolled back leaves
// nothing behind that could later land on frames another connection has
// committed at the same place in the log.
TEST(WalWriteGathering, ARolledBackTransactionLeavesAnotherConnectionsCommitIntact) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared.sqlite"));
    auto first = SqlSession::open(path, 1s);
    first->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    // The log emptied, so that undoing the transaction reads nothing back
    // from the log: SQLite has no reason to touch it again before the other
    // connection writes there.
    first->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // A small page cache, so that the transaction below spills its pages to
    // the log long before it would commit, but less than the layer gathers.
    first->execute(QStringLiteral("PRAGMA cache_size=10"));
    auto second = SqlSession::open(path, 1s);

    EXPECT_THROW(first->transaction([&] {
        for (int i = 0; i < 200; ++i) {
            first->write(QStringLiteral("INSERT INTO t (body) VALUES (?)"), {QByteArray(1000, 'x')});
        }
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    // The other connection commits where the rolled-back pages were put.
    second->transaction([&] {
        for (int i = 0; i < 8; ++i) {
            second->write(QStringLiteral("INSERT INTO t (body) VALUES (?)"), {QByteArray(700, 'y')});
        }
    });

    for (SqlSession *session : {first.get(), second.get()}) {
        EXPECT_EQ(std::get<int64_t>(session->selectValue(QStringLiteral("SELECT COUNT(*) FROM t"))), 8);
        EXPECT_EQ(std::get<int64_t>(session->selectValue(QStringLiteral("SELECT SUM(length(body)) FROM t"))), 8 * 700);
        EXPECT_EQ(std::get<QString>(session->selectValue(QStringLiteral("PRAGMA integrity_check"))),
                  QStringLiteral("ok"));
    }
    SqliteFile reader(path);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), 8);
    EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
