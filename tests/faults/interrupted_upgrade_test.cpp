// A process killed while it upgrades an old database file: the probe's `store`
// command opens a file of an old schema version and is killed with SIGKILL
// before each statement of the upgrade that changes the file, its commit and
// the statement after it (with TRELLUNE_FAULT_EVERY_STATEMENT=1 before every
// statement), through the SQL fault library. Afterwards the file is sound and opens either at its old version
// with its old schema untouched or at the new version with the new schema,
// never anything between, and the next open completes the upgrade.
#include "fault_scale.h"
#include "legacy_schema.h"
#include "probe_process.h"
#include "sqlite_check.h"
#include "sqlite_file.h"

#include "database/schema.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

namespace {

const QString kKey(64, QLatin1Char('d'));
// The oldest file an upgrade starts from: every step runs.
constexpr int kOldVersion = 2;

QString fileIn(const QTemporaryDir &folder) { return folder.filePath(QStringLiteral("trellune_%1.sqlite").arg(kKey)); }

// The tables (and, with `indexes`, the indexes) of a file as SQLite keeps them.
QString schemaDump(const QString &file, bool indexes) {
    SqliteFile db(file);
    QStringList lines;
    const QString filter = indexes ? QString() : QStringLiteral(" WHERE type = 'table'");
    for (const QVariantList &row : db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master") + filter +
                                            QStringLiteral(" ORDER BY name")))
        lines.append(row[0].toString() + QStringLiteral(" ") + row[1].toString() + QStringLiteral(" ") +
                     row[2].toString());
    return lines.join(QStringLiteral("\n"));
}

ProbeProcess storeProbe(const QTemporaryDir &folder) {
    return ProbeProcess(
        {QStringLiteral("store"), QStringLiteral("--data-dir"), folder.path(), QStringLiteral("--key"), kKey});
}

TEST(InterruptedUpgrade, TheFileIsAtTheOldOrTheNewVersionNeverBetween) {
    // The old file, and the same file after an upgrade that ran through.
    QTemporaryDir pristine;
    LegacySchema::create(fileIn(pristine), kOldVersion);
    const QString oldSchema = schemaDump(fileIn(pristine), true);

    QTemporaryDir clean;
    LegacySchema::create(fileIn(clean), kOldVersion);
    ProbeProcess traced = storeProbe(clean);
    const QString trace = clean.filePath(QStringLiteral("sql-trace.txt"));
    traced.traceSqlTo(trace);
    const ProbeOutcome upgraded = traced.run();
    ASSERT_TRUE(upgraded.finished) << upgraded.standardError.toStdString();
    ASSERT_EQ(SqliteFile(fileIn(clean)).userVersion(), Schema::version);
    const QString newTables = schemaDump(fileIn(clean), false);

    // Every statement from the start of the upgrade's transaction to just
    // after its commit.
    QFile traceFile(trace);
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly));
    long begin = 0;
    long commit = 0;
    QList<long> killPoints;
    const bool everyStatement = faultScale("TRELLUNE_FAULT_EVERY_STATEMENT", 0) == 1;
    for (long n = 1; !traceFile.atEnd(); ++n) {
        const QByteArray line = traceFile.readLine();
        const QByteArray sql = line.mid(line.indexOf('\t') + 1).trimmed();
        if (begin == 0 && sql.startsWith("BEGIN")) begin = n;
        if (begin == 0 || (commit != 0 && n > commit + 1)) continue;
        if (commit == 0 && sql.startsWith("COMMIT")) commit = n;
        const bool reads = sql.startsWith("SELECT") || (sql.startsWith("PRAGMA") && !sql.contains('='));
        if (everyStatement || !reads || n == commit + 1) killPoints.append(n);
    }
    ASSERT_GT(begin, 0);
    ASSERT_GT(commit, begin + 30); // a statement or more per step
    if (kSanitizedBuild && !everyStatement) {
        // About six points spread over the upgrade, always with the commit
        // and the statement after it.
        QList<long> sampled;
        const qsizetype step = std::max<qsizetype>(1, killPoints.size() / 5);
        for (qsizetype i = 0; i < killPoints.size(); i += step)
            sampled.append(killPoints[i]);
        for (const long n : {commit, commit + 1})
            if (!sampled.contains(n)) sampled.append(n);
        killPoints = sampled;
    }

    int atOld = 0;
    int atNew = 0;
    for (const long statement : killPoints) {
        SCOPED_TRACE(statement);
        QTemporaryDir folder;
        LegacySchema::create(fileIn(folder), kOldVersion);
        ProbeProcess probe = storeProbe(folder);
        probe.killBeforeStatement(statement);
        const ProbeOutcome killed = probe.run();
        EXPECT_TRUE(killed.killed);

        const QString file = fileIn(folder);
        EXPECT_EQ(sqlite_check::integrity(file), QStringLiteral("ok"));
        const int version = SqliteFile(file).userVersion();
        if (version == kOldVersion) {
            ++atOld;
            EXPECT_EQ(schemaDump(file, true), oldSchema);
        } else {
            ++atNew;
            EXPECT_EQ(version, Schema::version);
            EXPECT_EQ(schemaDump(file, false), newTables);
        }

        const ProbeOutcome reopened = storeProbe(folder).run();
        ASSERT_TRUE(reopened.finished) << reopened.standardError.toStdString();
        ASSERT_EQ(reopened.lines.size(), 1);
        EXPECT_TRUE(reopened.lines[0].contains("\"userVersion\":33")) << reopened.lines[0].toStdString();
        EXPECT_EQ(schemaDump(file, false), newTables);
    }
    // Killed before the commit the file stays old; killed after it, it is new.
    EXPECT_EQ(atOld, killPoints.size() - 1);
    EXPECT_EQ(atNew, 1);
    std::cout << "upgrade from version " << kOldVersion << " (" << (commit - begin + 1) << " statements): killed at "
              << killPoints.size() << " points\n";
}

} // namespace
