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
const TemporaryTotals::CountedRows kUnreadChannelRows{
    QStringLiteral("channel_unread_totals"), QStringLiteral("secret"), QStringLiteral("channel_messages"),
    QStringLiteral("channel_secret"), [](const QString &row, const QString &secret) {
        return QStringLiteral("%1.\"timestamp\" > IFNULL((SELECT \"last_read_timestamp\" FROM "
                              "\"channel_messages_read_state\" WHERE \"channel_secret\" = %2), 0)")
            .arg(row, secret);
    }};

QString addUnreadChannelRow(const QString &row) { return TemporaryTotals::add(kUnreadChannelRows, row); }
QString removeUnreadChannelRow(const QString &row) { return TemporaryTotals::remove(kUnreadChannelRows, row); }
QString recountUnreadChannel(const QString &secret) { return TemporaryTotals::recount(kUnreadChannelRows, secret); }

const char *const kChannelTriggerNames[] = {
    "channel_totals_message_inserted",    "channel_totals_message_deleted",    "channel_totals_message_moved",
    "channel_totals_read_state_inserted", "channel_totals_read_state_updated", "channel_totals_read_state_deleted",
};

QString channelSetUpScript() {
    const QString messages = QStringLiteral("ON \"main\".\"channel_messages\"");
    const QString readState = QStringLiteral("ON \"main\".\"channel_messages_read_state\"");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const auto trigger = [](const char *name, const QString &event, const QString &body) {
        return TemporaryTotals::trigger(QLatin1String(name), event, body);
    };
    QStringList script;
    for (const char *name : kChannelTriggerNames)
        script << QStringLiteral("DROP TRIGGER IF EXISTS \"temp\".\"%1\";").arg(QLatin1String(name));
    script << QStringLiteral("DROP TABLE IF EXISTS \"temp\".\"channel_unread_totals\";")
           << QStringLiteral("CREATE TEMP TABLE \"channel_unread_totals\" (\"secret\" BLOB NOT NULL PRIMARY KEY, "
                             "\"unread\" INTEGER NOT NULL);");
    script << trigger(kChannelTriggerNames[0], QStringLiteral("INSERT ") + messages, addUnreadChannelRow(newRow));
    script << trigger(kChannelTriggerNames[1], QStringLiteral("DELETE ") + messages, removeUnreadChannelRow(oldRow));
    script << trigger(kChannelTriggerNames[2],
                      QStringLiteral("UPDATE OF \"channel_secret\", \"timestamp\" ") + messages,
                      removeUnreadChannelRow(oldRow) + QLatin1Char(' ') + addUnreadChannelRow(newRow));
    script << trigger(kChannelTriggerNames[3], QStringLiteral("INSERT ") + readState,
                      recountUnreadChannel(QStringLiteral("NEW.\"channel_secret\"")));
    script << trigger(kChannelTriggerNames[4], QStringLiteral("UPDATE ") + readState,
                      recountUnreadChannel(QStringLiteral("OLD.\"channel_secret\"")) + QLatin1Char(' ') +
                          recountUnreadChannel(QStringLiteral("NEW.\"channel_secret\"")));
    script << trigger(kChannelTriggerNames[5], QStringLiteral("DELETE ") + readState,
                      recountUnreadChannel(QStringLiteral("OLD.\"channel_secret\"")));
    return script.join(QLatin1Char('\n'));
}

void fillChannelTotals(SqlSession &session) {
    const QString count = TemporaryTotals::count(kUnreadChannelRows, QStringLiteral("?1"));
    for (const SqlValue &secret :
         distinctValues(session, QStringLiteral("channel_messages"), QStringLiteral("channel_secret")))
        session.write(count, {secret});
}
} // namespace

void ChannelMessageTotals::ensure(SqlSession &session) {
    TemporaryTotals::ensure(session, QStringLiteral("channel_totals_"), int(std::size(kChannelTriggerNames)),
                            channelSetUpScript(), fillChannelTotals);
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
