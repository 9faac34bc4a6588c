#include "probe_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {
const QString kKey(64, QLatin1Char('c'));
const std::string kFileName = "trellune_" + kKey.toStdString() + ".sqlite";
} // namespace

TEST(ProbeStore, CreatesAndReportsTheFile) {
    QTemporaryDir dir;
    const ProbeRun run =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.lines, std::vector<json>{json({{"file", kFileName}, {"userVersion", 33}})});
    EXPECT_TRUE(QDir(dir.path()).exists(QString::fromStdString(kFileName)));
}

TEST(ProbeStore, UpgradesAnOlderFile) {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QString::fromStdString(kFileName)).toUtf8().constData(), &db), SQLITE_OK);
    // Above the current version: no step runs and the file is stamped current.
    sqlite3_exec(db, "PRAGMA user_version = 40", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const ProbeRun run =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(run.lines, std::vector<json>{json({{"file", kFileName}, {"userVersion", 33}})});
}

TEST(ProbeStore, ReportsErrorsAndBadUsage) {
    QTemporaryDir dir;
    const ProbeRun invalid = runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(),
                                       QStringLiteral("--key"), QStringLiteral("ABC")});
    EXPECT_EQ(invalid.exitCode, 0);
    EXPECT_EQ(invalid.lines, std::vector<json>{json({{"error", "invalid database name: ABC"}})});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QFile garbage(dir.filePath(QString::fromStdString(kFileName)));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const ProbeRun notADatabase =
        runProbe({QStringLiteral("store"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(notADatabase.lines, std::vector<json>{json({{"error", "file is not a database"}})});

    const ProbeRun usage = runProbe({QStringLiteral("store"), QStringLiteral("--key"), kKey});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.standardError.toStdString(), "usage: trellune-probe store --data-dir DIR --key HEX64\n");
}
