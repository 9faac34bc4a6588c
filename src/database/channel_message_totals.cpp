#include "database/channel_message_totals.h"

#include "database/record_support.h"
#include "database/sql_session.h"
#include "database/table_statements.h"
#include "database/temporary_totals.h"
#include "utils/hex_util.h"

#include <QStringList>

#include <iterator>

namespace {
// A channel's messages stored after its read mark (every message when it has none).
const TemporaryTotals::CountedRows kUnread{
    QStringLiteral("channel_unread_totals"), QStringLiteral("secret"), QStringLiteral("channel_messages"),
    QStringLiteral("channel_secret"), [](const QString &row, const QString &secret) {
        return QStringLiteral("%1.\"timestamp\" > IFNULL((SELECT \"last_read_timestamp\" FROM "
                              "\"channel_messages_read_state\" WHERE \"channel_secret\" = %2), 0)")
            .arg(row, secret);
    }};

QString addUnread(const QString &row) { return TemporaryTotals::add(kUnread, row); }
QString removeUnread(const QString &row) { return TemporaryTotals::remove(kUnread, row); }
QString recountUnread(const QString &secret) { return TemporaryTotals::recount(kUnread, secret); }

const char *const kTriggerNames[] = {
    "channel_totals_message_inserted",    "channel_totals_message_deleted",    "channel_totals_message_moved",
    "channel_totals_read_state_inserted", "channel_totals_read_state_updated", "channel_totals_read_state_deleted",
};

QString setUpScript() {
    const QString messages = QStringLiteral("ON \"main\".\"channel_messages\"");
    const QString readState = QStringLiteral("ON \"main\".\"channel_messages_read_state\"");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const auto trigger = [](const char *name, const QString &event, const QString &body) {
        return TemporaryTotals::trigger(QLatin1String(name), event, body);
    };
    QStringList script;
    for (const char *name : kTriggerNames)
        script << QStringLiteral("DROP TRIGGER IF EXISTS \"temp\".\"%1\";").arg(QLatin1String(name));
    script << QStringLiteral("DROP TABLE IF EXISTS \"temp\".\"channel_unread_totals\";")
           << QStringLiteral("CREATE TEMP TABLE \"channel_unread_totals\" (\"secret\" BLOB NOT NULL PRIMARY KEY, "
                             "\"unread\" INTEGER NOT NULL);");
    script << trigger(kTriggerNames[0], QStringLiteral("INSERT ") + messages, addUnread(newRow));
    script << trigger(kTriggerNames[1], QStringLiteral("DELETE ") + messages, removeUnread(oldRow));
    script << trigger(kTriggerNames[2], QStringLiteral("UPDATE OF \"channel_secret\", \"timestamp\" ") + messages,
                      removeUnread(oldRow) + QLatin1Char(' ') + addUnread(newRow));
    script << trigger(kTriggerNames[3], QStringLiteral("INSERT ") + readState,
                      recountUnread(QStringLiteral("NEW.\"channel_secret\"")));
    script << trigger(kTriggerNames[4], QStringLiteral("UPDATE ") + readState,
                      recountUnread(QStringLiteral("OLD.\"channel_secret\"")) + QLatin1Char(' ') +
                          recountUnread(QStringLiteral("NEW.\"channel_secret\"")));
    script << trigger(kTriggerNames[5], QStringLiteral("DELETE ") + readState,
                      recountUnread(QStringLiteral("OLD.\"channel_secret\"")));
    return script.join(QLatin1Char('\n'));
}

void fill(SqlSession &session) {
    const QString count = TemporaryTotals::count(kUnread, QStringLiteral("?1"));
    for (const SqlValue &secret :
         distinctValues(session, QStringLiteral("channel_messages"), QStringLiteral("channel_secret")))
        session.write(count, {secret});
}
} // namespace

void ChannelMessageTotals::ensure(SqlSession &session) {
    TemporaryTotals::ensure(session, QStringLiteral("channel_totals_"), int(std::size(kTriggerNames)), setUpScript(),
                            fill);
}

QHash<QString, int64_t> ChannelMessageTotals::unreadCounts(SqlSession &session) {
    ensure(session);
    const SqlResult rows = session.select(
        QStringLiteral("SELECT \"secret\", \"unread\" FROM \"temp\".\"channel_unread_totals\" WHERE \"unread\" > 0"));
    QHash<QString, int64_t> counts;
    counts.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        counts.insert(HexUtil::bytesToHex(record_detail::fromSql<QByteArray>(rows.row(row).at(0), "channel_messages",
                                                                             "channel_secret")),
                      std::get<int64_t>(rows.row(row).at(1)));
    return counts;
}
