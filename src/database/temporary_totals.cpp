#include "database/temporary_totals.h"

#include "database/sql_session.h"

namespace {
QString sourceTable(const QString &prefix) { return QStringLiteral("\"temp\".\"%1source\"").arg(prefix); }

// Whether the set's triggers are all in place (its bookkeeping table is
// made with them) and no other connection wrote to the file since its totals
// were filled.
bool isCurrent(SqlSession &session, const QString &prefix, int triggerCount, const SqlValue &dataVersion) {
    const SqlValue triggers = session.selectValue(
        QStringLiteral(
            "SELECT COUNT(*) FROM \"temp\".\"sqlite_master\" WHERE \"type\" = 'trigger' AND \"name\" GLOB ?"),
        {prefix + QLatin1Char('*')});
    if (std::get<int64_t>(triggers) != triggerCount) return false;
    const SqlValue filledAt =
        session.selectValue(QStringLiteral("SELECT \"data_version\" FROM %1").arg(sourceTable(prefix)));
    return filledAt == dataVersion;
}
} // namespace

QString TemporaryTotals::trigger(const QString &name, const QString &event, const QString &body, const QString &when) {
    return QStringLiteral("CREATE TEMP TRIGGER \"%1\" AFTER %2 %3 BEGIN %4 END;")
        .arg(name, event, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, body);
}

void TemporaryTotals::ensure(SqlSession &session, const QString &prefix, int triggerCount, const QString &setUpScript,
                             const std::function<void(SqlSession &)> &fill) {
    const SqlValue dataVersion = session.selectValue(QStringLiteral("PRAGMA data_version"));
    if (isCurrent(session, prefix, triggerCount, dataVersion)) return;
    // A row that an insert replaces is taken out through the delete triggers.
    session.execute(QStringLiteral("PRAGMA recursive_triggers = ON"));
    session.transaction([&] {
        session.execute(setUpScript);
        fill(session);
        // The version of the file the totals were filled from.
        session.execute(
            QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (\"data_version\" INTEGER);").arg(sourceTable(prefix)));
        session.execute(QStringLiteral("DELETE FROM %1").arg(sourceTable(prefix)));
        session.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(sourceTable(prefix)), {dataVersion});
    });
}

QString TemporaryTotals::count(const CountedRows &rows, const QString &key) {
    const QString table = QLatin1Char('"') + rows.table + QLatin1Char('"');
    return QStringLiteral(
               "INSERT INTO \"%1\" (\"%2\", \"unread\") SELECT %3, (SELECT COUNT(*) FROM %4 WHERE %4.\"%5\" = "
               "%3 AND %6) WHERE %3 IS NOT NULL;")
        .arg(rows.totals, rows.totalsKey, key, table, rows.key, rows.counted(table, key));
}

QString TemporaryTotals::recount(const CountedRows &rows, const QString &key) {
    return QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = %3; ").arg(rows.totals, rows.totalsKey, key) +
           count(rows, key);
}

QString TemporaryTotals::add(const CountedRows &rows, const QString &row) {
    const QString key = QStringLiteral("%1.\"%2\"").arg(row, rows.key);
    return QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"unread\") SELECT %3, 0 WHERE %3 IS NOT NULL AND NOT EXISTS "
                          "(SELECT 1 FROM \"%1\" WHERE \"%2\" = %3); UPDATE \"%1\" SET \"unread\" = \"unread\" + 1 "
                          "WHERE \"%2\" = %3 AND %4;")
        .arg(rows.totals, rows.totalsKey, key, rows.counted(row, key));
}

QString TemporaryTotals::remove(const CountedRows &rows, const QString &row) {
    const QString key = QStringLiteral("%1.\"%2\"").arg(row, rows.key);
    return QStringLiteral("UPDATE \"%1\" SET \"unread\" = \"unread\" - 1 WHERE \"%2\" = %3 AND %4;")
        .arg(rows.totals, rows.totalsKey, key, rows.counted(row, key));
}
