/*
 * Checks the probe's store command, which opens or creates the SQLite file of a key in a data
 * directory and prints its name and schema version. Each test uses its own temporary directory and
 * looks at both the printed line and the files left there, including their permission bits. A
 * database that cannot be opened gives an error line, while missing options give exit code 2 and a
 * usage text.
 */
#include "probe_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using nlohmann::json;

namespace {
const QString kKey(64, QLatin1Char('c'));
// Built from the key above, which must therefore be defined first in this file.
const std::string kFileName = "trellune_" + kKey.toStdString() + ".sqlite";

// The permission bits of each file in `dir`, by name.
std::map<std::string, int> modesIn(const QTemporaryDir &dir) {
    // The mask 07777 drops the file type bits from the mode. A file whose status cannot be read is
    // left out of the map.
    std::map<std::string, int> modes;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
        struct stat status {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &status) == 0)
            modes[name.toStdString()] = int(status.st_mode & 07777);
    }
    return modes;
}

// The probe runs with a creation mask that lets everybody read new files.
class ProbeStore : public ::testing::Test {
protected:
    // Under 022 a file created with 0666 ends up as 0644, so the 0600 the tests expect cannot come
    // from the mask. The old mask is restored because it belongs to the whole process.
    void SetUp() override { _oldMask = ::umask(022); }
    void TearDown() override { ::umask(_oldMask); }

private:
    mode_t _oldMask = 0;
};
} // namespace

// The store holds channel secrets and the whole history: created for its owner only.
TEST_F(ProbeStore, CreatesAndReportsTheFile) {
    QTemporaryDir dir;
    const ProbeRun run =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.lines, std::vector<json>{json({{"file", kFileName}, {"userVersion", 33}})});
    EXPECT_TRUE(QDir(dir.path()).exists(QString::fromStdString(kFileName)));
    const std::map<std::string, int> modes = modesIn(dir);
    // Without this, an empty directory would let the loop below pass with nothing checked.
    ASSERT_FALSE(modes.empty());
    for (const auto &[name, mode] : modes)
        EXPECT_EQ(mode, 0600) << name;
}

// A file made readable by others before is narrowed as it opens.
TEST_F(ProbeStore, UpgradesAnOlderFile) {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(dir.filePath(QString::fromStdString(kFileName)));
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    // Above the current version: no step runs and the file is stamped current.
    sqlite3_exec(db, "PRAGMA user_version = 40", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    const ProbeRun run =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(run.lines, std::vector<json>{json({{"file", kFileName}, {"userVersion", 33}})});
    // A missing file would read as mode 0 here and fail.
    EXPECT_EQ(modesIn(dir)[kFileName], 0600);
}

TEST_F(ProbeStore, ReportsErrorsAndBadUsage) {
    QTemporaryDir dir;
    const ProbeRun invalid = runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(),
                                       QStringLiteral("--key"), QStringLiteral("ABC")});
    EXPECT_EQ(invalid.exitCode, 0);
    EXPECT_EQ(invalid.lines, std::vector<json>{json({{"error", "invalid database name: ABC"}})});
    // An invalid name must be rejected before a file is created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QFile garbage(dir.filePath(QString::fromStdString(kFileName)));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The bytes lack the SQLite header, which makes SQLite itself report the error expected below.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const ProbeRun notADatabase =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(notADatabase.lines, std::vector<json>{json({{"error", "file is not a database"}})});

    const ProbeRun usage = runProbe({QStringLiteral("store"), QStringLiteral("--key"), kKey});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.standardError.toStdString(), "usage: trellune-probe store --data-dir DIR --key HEX64\n");
}
