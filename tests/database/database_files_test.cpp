// Export, who may read the files, and files that cannot be used: not a
// database, read-only, locked, full.
#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "sqlite_file.h"

#include "database/rows/quick_message.h"
#include "database/rows/quick_messages_companion.h"
#include "database/table_statements.h"
#include "r.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::await;

namespace {
QStringList exportCopies() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("database_export*")}, QDir::Files);
}

// Makes a file unwritable, also for root (immutable flag). False when the system refuses.
bool setWritable(const QString &path, bool writable) {
    if (geteuid() != 0) {
        return QFile::setPermissions(path, writable ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = writable ? (flags & ~FS_IMMUTABLE_FL) : (flags | FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
// The permission bits of the file at `path`; -1 when there is none.
int modeOf(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return -1;
    return int(status.st_mode & 07777);
}

// The process's file creation mask as a scope: everybody may read what is
// created meanwhile, unless the code creating it says otherwise.
class OpenUmask {
public:
    OpenUmask() : _old(::umask(022)) {}
    ~OpenUmask() { ::umask(_old); }
    OpenUmask(const OpenUmask &) = delete;
    OpenUmask &operator=(const OpenUmask &) = delete;

private:
    mode_t _old;
};

const QStringList kCompanions = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
} // namespace

class DatabaseFilesTest : public DatabaseFixture {
protected:
    // Export copies go to the temporary folder; each test gets its own, so that tests running side
    // by side never see each other's copies.
    void SetUp() override {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(_temp.isValid());
        _hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        _oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(_temp.path()));
        ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(_temp.path()).canonicalPath());
    }
    void TearDown() override {
        if (_hadTemp) {
            qputenv("TMPDIR", _oldTemp);
        } else {
            qunsetenv("TMPDIR");
        }
        Database::setExportHookForTesting({});
        Database::setBusyTimeout(std::chrono::seconds(5));
        DatabaseFixture::TearDown();
    }

private:
    QTemporaryDir _temp;
    QByteArray _oldTemp;
    bool _hadTemp = false;
};

TEST_F(DatabaseFilesTest, ExportIsACompleteCopyForTheUserOnlyAndLeavesNoFileBehind) {
    Database *database = openDatabase();
    await(database->run(
        [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("saved"))); }));
    // A copy left under the old fixed name is cleared first.
    QFile leftover(QDir(QDir::tempPath()).filePath(QStringLiteral("database_export.db")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("old");
    leftover.close();
    // A file already at the destination, readable by everyone, is replaced and narrowed.
    const QString copyPath = QDir(folder()).filePath(QStringLiteral("copy.db"));
    QFile earlier(copyPath);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    ASSERT_TRUE(earlier.setPermissions(earlier.permissions() | QFile::ReadOther | QFile::ReadGroup));

    QFile::Permissions copyPermissions;
    Database::setExportHookForTesting([&](const QString &path) { copyPermissions = QFile::permissions(path); });
    await(database->exportDatabaseTo(copyPath));
    EXPECT_EQ(copyPermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFile::permissions(copyPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(exportCopies().isEmpty());

    SqliteFile file(copyPath);
    EXPECT_EQ(file.userVersion(), 33);
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT text FROM quick_messages")).toString(), QStringLiteral("saved"));
}

TEST_F(DatabaseFilesTest, FailedExportRemovesItsCopyAndLeavesTheEarlierFile) {
    Database *database = openDatabase();
    const QString copyPath = QDir(folder()).filePath(QStringLiteral("copy.db"));
    QFile earlier(copyPath);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    Database::setExportHookForTesting([](const QString &) { throw DatabaseException(QStringLiteral("cannot read")); });
    EXPECT_THROW(await(database->exportDatabaseTo(copyPath)), DatabaseException);
    EXPECT_TRUE(exportCopies().isEmpty());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
}

// Writing the copy over the open file, or over its log or the log's index,
// would leave the connection writing to a file no longer there: refused,
// also through a link to it or another name of its folder, and the store
// goes on as before.
TEST_F(DatabaseFilesTest, ExportRefusesTheStoreFilesThemselves) {
    Database *database = openDatabase();
    await(database->run(
        [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("kept"))); }));
    const QString link = QDir(folder()).filePath(QStringLiteral("link.db"));
    ASSERT_TRUE(QFile::link(filePath(), link));
    const QString folderLink = QDir(folder()).filePath(QStringLiteral("documents"));
    ASSERT_TRUE(QFile::link(folder(), folderLink));
    const QString relative = QDir::current().relativeFilePath(filePath() + QStringLiteral("-wal"));

    struct Case {
        const char *name;
        QString target;
    };
    const std::vector<Case> cases = {
        {"the file", filePath()},
        {"its log", filePath() + QStringLiteral("-wal")},
        {"the log's index", filePath() + QStringLiteral("-shm")},
        {"a link to the file", link},
        {"through a link to its folder", QDir(folderLink).filePath(Database::fileName(radioKey()))},
        {"a path with dots",
         folder() + QStringLiteral("/./sub/../") + Database::fileName(radioKey()) + QStringLiteral("-shm")},
        {"a relative path", relative},
    };
    QDir(folder()).mkdir(QStringLiteral("sub"));
    QStringList before;
    for (const QString &suffix : kCompanions) {
        QFile file(filePath() + suffix);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before.append(QString::fromLatin1(file.readAll().toHex()));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            await(database->exportDatabaseTo(c.target));
            ADD_FAILURE() << "exported over " << c.target.toStdString();
        } catch (const DatabaseException &error) {
            EXPECT_EQ(error.message(), R::strings().the_database_cannot_be_exported_over_its_own_files());
        }
        EXPECT_TRUE(exportCopies().isEmpty());
    }
    EXPECT_EQ(R::strings().the_database_cannot_be_exported_over_its_own_files(),
              QStringLiteral("The database cannot be exported over its own files. Choose another name or folder."));
    for (qsizetype i = 0; i < kCompanions.size(); ++i) {
        QFile file(filePath() + kCompanions[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(file.readAll().toHex()), before[i]) << kCompanions[i].toStdString();
    }
    await(database->run(
        [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("later"))); }));
    EXPECT_EQ(await(database->run([](SqlSession &s) { return selectRows<QuickMessage>(s); })).size(), 2);

    // A file of another name beside it is no store file.
    const QString beside = QDir(folder()).filePath(Database::fileName(radioKey()) + QStringLiteral(".copy"));
    await(database->exportDatabaseTo(beside));
    EXPECT_EQ(SqliteFile(beside).userVersion(), 33);
}

// The store holds channel secrets and the whole history in the clear: its
// file, log and log index are created for the owner only, whatever the
// creation mask lets others read.
TEST_F(DatabaseFilesTest, NewStoreFilesAreForTheOwnerOnly) {
    const OpenUmask openMask;
    Database *database = openDatabase();
    await(database->run(
        [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("secret"))); }));
    for (const QString &suffix : kCompanions) {
        SCOPED_TRACE(suffix.toStdString());
        EXPECT_EQ(modeOf(filePath() + suffix), 0600);
    }
}

// Files made before, readable or writable by others, are narrowed when
// opened: the log, its index and a journal too.
TEST_F(DatabaseFilesTest, ExistingStoreFilesAreNarrowedWhenOpened) {
    const OpenUmask openMask;
    SqliteFile earlier(filePath());
    earlier.exec(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1)"));
    const std::vector<std::pair<QString, mode_t>> modes = {
        {QString(), 0664}, {QStringLiteral("-wal"), 0644}, {QStringLiteral("-shm"), 0666}};
    for (const auto &[suffix, mode] : modes) {
        ASSERT_EQ(::chmod(QFile::encodeName(filePath() + suffix).constData(), mode), 0) << suffix.toStdString();
    }
    const QString journal = filePath() + QStringLiteral("-journal");
    {
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);

    openDatabase();
    for (const QString &suffix : kCompanions + QStringList{QStringLiteral("-journal")}) {
        SCOPED_TRACE(suffix.toStdString());
        const int mode = modeOf(filePath() + suffix);
        // SQLite may remove an empty journal it does not need.
        if (mode != -1 || suffix != QStringLiteral("-journal")) EXPECT_EQ(mode, 0600);
    }
}

// Destroying a database hands its worker the last job and returns at once,
// even while the worker is busy with a long job such as a copy for export.
TEST_F(DatabaseFilesTest, DestroyingTheDatabaseDoesNotWaitForALongJobOfItsWorker) {
    auto database = std::make_unique<Database>(radioKey('b'));
    await(database->waitUntilReady());
    struct Copy {
        std::promise<void> release;
        std::atomic<bool> running = false;
        std::atomic<bool> releasedWhileRunning = false;
        std::atomic<bool> done = false;
    };
    auto copy = std::make_shared<Copy>();
    QObject context;
    database->runFor(
        &context,
        [copy, released = copy->release.get_future().share()](SqlSession &) {
            copy->running = true;
            copy->releasedWhileRunning = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            copy->done = true;
        },
        [] {}, [](const QString &) {});
    ASSERT_TRUE(testing_support::runUntil([&] { return copy->running.load(); }));

    database.reset();
    copy->release.set_value();
    ASSERT_TRUE(testing_support::runUntil([&] { return copy->done.load(); }, std::chrono::seconds(15)));
    EXPECT_TRUE(copy->releasedWhileRunning);
}

TEST_F(DatabaseFilesTest, FileThatIsNotADatabaseFailsToOpenAndStaysUntouched) {
    const QByteArray garbage(8192, 'x');
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    Database *database = createDatabase();
    try {
        await(database->waitUntilReady());
        FAIL() << "opened a file that is not a database";
    } catch (const DatabaseException &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("file is not a database"))) << error.what();
    }
    EXPECT_THROW(await(DatabaseTestSeam::customSelect(*database, QStringLiteral("SELECT 1"))), DatabaseException);
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST_F(DatabaseFilesTest, ReadOnlyFileFailsToOpen) {
    await(openDatabase()->close());
    if (!setWritable(filePath(), false)) GTEST_SKIP() << "cannot make the file read-only here";
    Database *database = createDatabase();
    try {
        await(database->waitUntilReady());
        setWritable(filePath(), true);
        FAIL() << "opened a read-only file";
    } catch (const DatabaseException &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("read-only"))) << error.what();
    }
    setWritable(filePath(), true);
}

TEST_F(DatabaseFilesTest, LockedFileGivesAClearErrorAfterTheBusyTimeout) {
    Database::setBusyTimeout(std::chrono::milliseconds(20));
    Database *database = openDatabase();
    SqliteFile other(filePath());
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        await(database->run(
            [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("x"))); }));
        FAIL() << "wrote past another connection's lock";
    } catch (const DatabaseException &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("database is locked"))) << error.what();
    }
    other.exec(QStringLiteral("ROLLBACK"));
    await(
        database->run([](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("x"))); }));
}

TEST_F(DatabaseFilesTest, FullDiskFailsTheWriteAndKeepsEarlierRows) {
    Database *database = openDatabase();
    await(database->run(
        [](SqlSession &s) { return insertRow(s, QuickMessagesCompanion::insert(QStringLiteral("first"))); }));
    await(DatabaseTestSeam::customStatement(*database, QStringLiteral("PRAGMA max_page_count = 12")));
    try {
        await(database->transaction([](SqlSession &s) {
            for (int i = 0; i < 1000; ++i)
                insertRow(s, QuickMessagesCompanion::insert(QString(4000, QLatin1Char('x'))));
        }));
        FAIL() << "the database never filled up";
    } catch (const DatabaseException &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("database or disk is full"))) << error.what();
    }
    const auto rows = await(database->run([](SqlSession &s) { return selectRows<QuickMessage>(s); }));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text_, QStringLiteral("first"));
    SqliteFile file(filePath());
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
