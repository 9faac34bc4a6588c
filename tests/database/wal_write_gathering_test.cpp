#include "database/sql_session.h"
#include "sqlite_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {
using namespace std::chrono_literals;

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
};

const Case kCases[] = {
    {"one row", 1, 40, false, false},
    {"many pages", 60, 900, false, false},
    // More than the page cache holds: pages go to the log, and are read back,
    // before the commit; more than the layer gathers at once, too.
    {"spilling", 3000, 1000, false, false},
    {"after a rollback", 5, 500, true, false},
    {"after a checkpoint", 5, 500, false, true},
};

TEST(WalWriteGathering, EveryCommitIsInTheFilesWhenItReturns) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("gathered.sqlite"));
        auto session = SqlSession::open(path, 1s);
        session->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
        SqliteFile reader(path);
        int64_t rows = 0;
        for (int commit = 0; commit < 4; ++commit) {
            auto insertRows = [&] {
                for (int i = 0; i < c.rowsPerCommit; ++i) {
                    session->write(QStringLiteral("INSERT INTO t (body) VALUES (?)"),
                                   {QByteArray(c.rowBytes, char('a' + (commit + i) % 26))});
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
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), rows);
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT SUM(length(body)) FROM t")).toLongLong(), rows * c.rowBytes);
            // The session reads back what it wrote, spilled pages included.
            EXPECT_EQ(std::get<int64_t>(session->selectValue(QStringLiteral("SELECT COUNT(*) FROM t"))), rows);
        }
        EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

} // namespace
