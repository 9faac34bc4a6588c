#include "database/contact_message_totals.h"

#include "database/sql_session.h"
#include "database/table_changes.h"
#include "database/table_statements.h"
#include "database/temporary_totals.h"

#include <QStringList>

#include <iterator>

namespace {
// The plain or signed messages of a sender newer than its read mark, 0
// without one.
const TemporaryTotals::CountedRows kUnread{
    QStringLiteral("contact_unread_totals"), QStringLiteral("sender"), QStringLiteral("contact_messages"),
    QStringLiteral("from"), [](const QString &row, const QString &sender) {
        return QStringLiteral("%1.\"txt_type\" IN (0, 2) AND %1.\"timestamp\" > IFNULL((SELECT "
                              "\"last_read_timestamp\" FROM \"contact_messages_read_state\" WHERE "
                              "\"contact_public_key\" = %2), 0)")
            .arg(row, sender);
    }};

QString recountUnread(const QString &sender) { return TemporaryTotals::recount(kUnread, sender); }

// Stores the newest plain or signed message from `sender` to `recipient`,
// found from the end of the ("from", "to") index; nothing when there is none.
// The pair must have no entry.
QString insertLatest(const QString &sender, const QString &recipient) {
    return QStringLiteral("INSERT INTO \"contact_latest_totals\" (\"sender\", \"recipient\", \"id\") "
                          "SELECT \"from\", \"to\", \"id\" FROM \"contact_messages\" WHERE \"from\" = %1 AND \"to\" = "
                          "%2 AND \"txt_type\" IN (0, 2) ORDER BY \"id\" DESC LIMIT 1;")
        .arg(sender, recipient);
}

QString refindLatest(const QString &sender, const QString &recipient) {
    return QStringLiteral("DELETE FROM \"contact_latest_totals\" WHERE \"sender\" = %1 AND \"recipient\" = %2; ")
               .arg(sender, recipient) +
           insertLatest(sender, recipient);
}

QString addUnread(const QString &row) { return TemporaryTotals::add(kUnread, row); }
QString removeUnread(const QString &row) { return TemporaryTotals::remove(kUnread, row); }

QString addLatest() {
    return QStringLiteral(
        "INSERT INTO \"contact_latest_totals\" (\"sender\", \"recipient\", \"id\") SELECT NEW.\"from\", NEW.\"to\", "
        "NEW.\"id\" WHERE NEW.\"txt_type\" IN (0, 2) AND NOT EXISTS (SELECT 1 FROM \"contact_latest_totals\" WHERE "
        "\"sender\" = NEW.\"from\" AND \"recipient\" = NEW.\"to\"); "
        "UPDATE \"contact_latest_totals\" SET \"id\" = NEW.\"id\" WHERE \"sender\" = NEW.\"from\" AND \"recipient\" = "
        "NEW.\"to\" AND \"id\" < NEW.\"id\" AND NEW.\"txt_type\" IN (0, 2);");
}

QString trigger(const char *name, const QString &event, const QString &body, const QString &when = {}) {
    return TemporaryTotals::trigger(QLatin1String(name), event, body, when);
}

const char *const kTriggerNames[] = {
    "contact_totals_message_inserted",   "contact_totals_message_deleted",    "contact_totals_message_moved",
    "contact_totals_latest_deleted",     "contact_totals_latest_moved",       "contact_totals_read_state_inserted",
    "contact_totals_read_state_updated", "contact_totals_read_state_deleted",
};

QString setUpScript() {
    const QString messages = QStringLiteral("ON \"main\".\"contact_messages\"");
    const QString readState = QStringLiteral("ON \"main\".\"contact_messages_read_state\"");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    QStringList script;
    for (const char *name : kTriggerNames)
        script << QStringLiteral("DROP TRIGGER IF EXISTS \"temp\".\"%1\";").arg(QLatin1String(name));
    script << QStringLiteral("DROP TABLE IF EXISTS \"temp\".\"contact_unread_totals\";")
           << QStringLiteral("DROP TABLE IF EXISTS \"temp\".\"contact_latest_totals\";")
           << QStringLiteral("CREATE TEMP TABLE \"contact_unread_totals\" (\"sender\" TEXT NOT NULL PRIMARY KEY, "
                             "\"unread\" INTEGER NOT NULL);")
           << QStringLiteral("CREATE TEMP TABLE \"contact_latest_totals\" (\"sender\" TEXT NOT NULL, \"recipient\" "
                             "TEXT NOT NULL, \"id\" INTEGER NOT NULL, PRIMARY KEY (\"sender\", \"recipient\"));")
           << QStringLiteral("CREATE INDEX \"temp\".\"contact_latest_totals_recipient\" ON \"contact_latest_totals\" "
                             "(\"recipient\");");
    script << trigger(kTriggerNames[0], QStringLiteral("INSERT ") + messages,
                      addUnread(newRow) + QLatin1Char(' ') + addLatest());
    script << trigger(kTriggerNames[1], QStringLiteral("DELETE ") + messages, removeUnread(oldRow));
    script << trigger(kTriggerNames[2], QStringLiteral("UPDATE OF \"from\", \"timestamp\", \"txt_type\" ") + messages,
                      removeUnread(oldRow) + QLatin1Char(' ') + addUnread(newRow));
    // Only the deletion of a pair's newest message makes its newest one change.
    script << trigger(kTriggerNames[3], QStringLiteral("DELETE ") + messages,
                      refindLatest(QStringLiteral("OLD.\"from\""), QStringLiteral("OLD.\"to\"")),
                      QStringLiteral("OLD.\"id\" = (SELECT \"id\" FROM \"contact_latest_totals\" WHERE \"sender\" = "
                                     "OLD.\"from\" AND \"recipient\" = OLD.\"to\")"));
    script << trigger(kTriggerNames[4], QStringLiteral("UPDATE OF \"id\", \"from\", \"to\", \"txt_type\" ") + messages,
                      refindLatest(QStringLiteral("OLD.\"from\""), QStringLiteral("OLD.\"to\"")) + QLatin1Char(' ') +
                          refindLatest(QStringLiteral("NEW.\"from\""), QStringLiteral("NEW.\"to\"")));
    script << trigger(kTriggerNames[5], QStringLiteral("INSERT ") + readState,
                      recountUnread(QStringLiteral("NEW.\"contact_public_key\"")));
    script << trigger(kTriggerNames[6], QStringLiteral("UPDATE ") + readState,
                      recountUnread(QStringLiteral("OLD.\"contact_public_key\"")) + QLatin1Char(' ') +
                          recountUnread(QStringLiteral("NEW.\"contact_public_key\"")));
    script << trigger(kTriggerNames[7], QStringLiteral("DELETE ") + readState,
                      recountUnread(QStringLiteral("OLD.\"contact_public_key\"")));
    return script.join(QLatin1Char('\n'));
}

void fill(SqlSession &session) {
    const QString messages = QStringLiteral("contact_messages");
    const QString count = TemporaryTotals::count(kUnread, QStringLiteral("?1"));
    const QString latest = insertLatest(QStringLiteral("?1"), QStringLiteral("?2"));
    for (const SqlValue &sender : distinctValues(session, messages, QStringLiteral("from"))) {
        session.write(count, {sender});
        for (const SqlValue &recipient :
             distinctValues(session, messages, QStringLiteral("to"), QStringLiteral("\"from\" = ?"), {sender}))
            session.write(latest, {sender, recipient});
    }
}
} // namespace

void ContactMessageTotals::ensure(SqlSession &session) {
    TemporaryTotals::ensure(session, QStringLiteral("contact_totals_"), int(std::size(kTriggerNames)), setUpScript(),
                            fill);
}

QHash<QString, int64_t> ContactMessageTotals::unreadCounts(SqlSession &session) {
    ensure(session);
    const SqlResult rows = session.select(
        QStringLiteral("SELECT \"sender\", \"unread\" FROM \"temp\".\"contact_unread_totals\" WHERE \"unread\" > 0"));
    QHash<QString, int64_t> counts;
    counts.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        counts.insert(std::get<QString>(rows.row(row).at(0)), std::get<int64_t>(rows.row(row).at(1)));
    return counts;
}

namespace {
QList<std::pair<int64_t, QString>> readLatest(const SqlResult &rows) {
    QList<std::pair<int64_t, QString>> latest;
    latest.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        latest.append({std::get<int64_t>(rows.row(row).at(1)), std::get<QString>(rows.row(row).at(0))});
    return latest;
}
} // namespace

QList<std::pair<int64_t, QString>> ContactMessageTotals::latestMessageIds(SqlSession &session, const QString &ownKey) {
    ensure(session);
    return readLatest(session.select(
        QStringLiteral("SELECT \"peer\", MAX(\"id\") AS \"latest\" FROM (SELECT \"recipient\" AS \"peer\", \"id\" FROM "
                       "\"temp\".\"contact_latest_totals\" WHERE \"sender\" = ?1 UNION ALL SELECT \"sender\", \"id\" "
                       "FROM \"temp\".\"contact_latest_totals\" WHERE \"recipient\" = ?1) GROUP BY \"peer\" ORDER BY "
                       "\"latest\" DESC"),
        {ownKey}));
}

QList<std::pair<int64_t, QString>> ContactMessageTotals::latestMessageIds(SqlSession &session, const QString &ownKey,
                                                                          const QStringList &peers) {
    ensure(session);
    // Two seeks of the pairs' primary key per peer.
    return readLatest(session.select(
        QStringLiteral("SELECT \"peer\", MAX(\"id\") AS \"latest\" FROM (SELECT \"recipient\" AS \"peer\", \"id\" FROM "
                       "\"temp\".\"contact_latest_totals\" WHERE \"sender\" = ?1 AND \"recipient\" IN (SELECT "
                       "\"value\" FROM json_each(?2)) UNION ALL SELECT \"sender\", \"id\" FROM "
                       "\"temp\".\"contact_latest_totals\" WHERE \"recipient\" = ?1 AND \"sender\" IN (SELECT "
                       "\"value\" FROM json_each(?2))) GROUP BY \"peer\" ORDER BY \"latest\" DESC"),
        {ownKey, TableChanges::jsonArray(peers)}));
}
