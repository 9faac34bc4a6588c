/*
 * Describes the store's tables, indexes and conversation columns as data. Small helpers build one
 * Column each, buildTables() combines them into the table list, and the Schema functions hand out
 * references to lists built on first use. SqlSession reads the conversation tables and columns
 * from here to find out which conversation a changed row belongs to, so those names must match the
 * columns listed in buildTables().
 */
#include "database/schema.h"

#include "database/database_exception.h"

namespace {
using Column = TableInfo::Column;
using Type = TableInfo::Type;

// Every table starts with this column. Its fifth initializer is true here and false or left out in
// the other helpers.
Column id() { return Column{QStringLiteral("id"), Type::Integer, false, {}, true}; }
// The initializers are positional, so these helpers depend on the member order of
// TableInfo::Column. The third one separates a nullable column from a required one; left out, the
// column is required.
Column integer(const char *name) { return Column{QString::fromLatin1(name), Type::Integer}; }
Column nullableInteger(const char *name) { return Column{QString::fromLatin1(name), Type::Integer, true}; }
Column real(const char *name) { return Column{QString::fromLatin1(name), Type::Real}; }
Column nullableReal(const char *name) { return Column{QString::fromLatin1(name), Type::Real, true}; }
Column text(const char *name) { return Column{QString::fromLatin1(name), Type::Text}; }
Column nullableText(const char *name) { return Column{QString::fromLatin1(name), Type::Text, true}; }
Column blob(const char *name) { return Column{QString::fromLatin1(name), Type::Blob}; }
Column nullableBlob(const char *name) { return Column{QString::fromLatin1(name), Type::Blob, true}; }
// Works on its own copy, so it can wrap another helper's result, as in unique(blob("public_key")).
Column unique(Column column) {
    column.unique = true;
    return column;
}
// Stored as an integer; the last flag tells it from a plain integer column. The default is SQL
// text, so "1" means on, and the empty text stands for no default given.
Column boolean(const char *name, const char *defaultSql = "") {
    return Column{QString::fromLatin1(name), Type::Integer, false, QString::fromLatin1(defaultSql), false, false, true};
}
Column nullableBoolean(const char *name) {
    return Column{QString::fromLatin1(name), Type::Integer, true, {}, false, false, true};
}
Column withDefault(Column column, const char *defaultSql) {
    column.defaultSql = QString::fromLatin1(defaultSql);
    return column;
}

// Both contact tables share the first eleven columns. Discovered contacts add two for the advert
// path, which makes 13; saved contacts add seven for passwords, drafts and management state, which
// makes 18. A column added to the shared list changes both tables.
QList<Column> contactColumns(bool discovered) {
    QList<Column> columns{id(),
                          unique(blob("public_key")),
                          integer("type"),
                          integer("flags"),
                          integer("out_path_len"),
                          blob("out_path"),
                          text("adv_name"),
                          integer("last_advert"),
                          integer("adv_lat"),
                          integer("adv_lon"),
                          integer("last_mod")};
    if (discovered) {
        columns << nullableBlob("advert_path") << nullableInteger("advert_path_len");
    } else {
        columns << nullableText("repeater_admin_password") << nullableText("room_password")
                << nullableInteger("last_message_sent_or_received_at") << nullableText("custom_name")
                << nullableText("draft_message_text") << nullableBoolean("remote_management_is_admin")
                << nullableInteger("remote_management_last_firmware_ver_level");
    }
    return columns;
}

// The order here is the order allTables() reports. The optional third argument groups columns of
// one table, such as channel_message_id with path.
QList<TableInfo> buildTables() {
    return {
        TableInfo(QStringLiteral("contacts"), contactColumns(false)),
        TableInfo(QStringLiteral("discovered_contacts"), contactColumns(true)),
        TableInfo(QStringLiteral("contact_messages"),
                  {id(), nullableInteger("attempt"), text("status"), text("to"), text("from"),
                   nullableInteger("path_len"), integer("txt_type"), integer("sender_timestamp"), text("text"),
                   nullableInteger("expected_ack_crc"), nullableInteger("send_result"), nullableInteger("rtt"),
                   nullableText("error"), integer("timestamp"), nullableText("room_post_author_pub_key_prefix"),
                   nullableReal("snr"), nullableInteger("max_attempts")}),
        TableInfo(QStringLiteral("contact_messages_read_state"),
                  {id(), unique(text("contact_public_key")), integer("last_read_timestamp")}),
        TableInfo(QStringLiteral("channels"),
                  {id(), unique(integer("channel_idx")), text("name"), blob("secret"),
                   nullableInteger("last_message_sent_or_received_at"),
                   boolean("is_new_message_notification_enabled", "1"),
                   boolean("is_self_mention_notification_enabled", "1"), nullableText("draft_message_text"),
                   nullableText("region_scope_name"), nullableText("region_scope_key"), boolean("send_unscoped", "0"),
                   nullableInteger("message_retention_duration_seconds")}),
        TableInfo(QStringLiteral("channel_messages"),
                  {id(), nullableBlob("channel_secret"), nullableText("from"), nullableInteger("path_len"),
                   integer("txt_type"), integer("sender_timestamp"), text("text"), integer("timestamp"),
                   nullableReal("snr"), withDefault(integer("repeats_heard_count"), "0"),
                   nullableText("region_scope_name"), nullableText("region_scope_key"),
                   nullableInteger("transport_code1"), nullableInteger("transport_code2")}),
        TableInfo(QStringLiteral("channel_message_heard_repeats"),
                  {id(), integer("channel_message_id"), blob("path"), nullableInteger("path_len"), real("snr"),
                   integer("heard_at")},
                  {{QStringLiteral("channel_message_id"), QStringLiteral("path")}}),
        TableInfo(QStringLiteral("channel_messages_read_state"),
                  {id(), unique(blob("channel_secret")), integer("last_read_timestamp")}),
        TableInfo(QStringLiteral("blocked_channel_message_senders"),
                  {id(), blob("channel_secret"), text("sender_name"), integer("blocked_messages_count"),
                   integer("blocked_at")},
                  {{QStringLiteral("channel_secret"), QStringLiteral("sender_name")}}),
        TableInfo(QStringLiteral("region_transport_keys"), {id(), text("name"), blob("key")}),
        TableInfo(QStringLiteral("local_command_line_messages"),
                  {id(), text("text"), boolean("is_outgoing"), integer("timestamp")}),
        TableInfo(QStringLiteral("quick_messages"),
                  {id(), text("text"), boolean("is_favourite", "0"), withDefault(integer("sort_order"), "0")}),
        TableInfo(QStringLiteral("contact_telemetry"),
                  {id(), unique(text("contact_public_key")), blob("lpp_sensor_data"), integer("fetched_at")}),
        TableInfo(QStringLiteral("telemetry_contacts"), {id(), unique(text("contact_public_key")), integer("added_at"),
                                                         withDefault(integer("sort_order"), "0")}),
    };
}
} // namespace

// The schema's lists are never destroyed: a store's worker may still be
// finishing its last job while the process ends and its statics go.

const QList<TableInfo> &Schema::allTables() {
    // The list is built on the first call, and C++ runs that initialisation once even when several
    // threads arrive together. Later calls return the same list.
    static const QList<TableInfo> *const tables = new QList<TableInfo>(buildTables());
    return *tables;
}

// Compares names exactly, including case, so "Contacts" is not found. The returned reference
// points into the lasting list and may be kept.
const TableInfo &Schema::table(const QString &name) {
    for (const TableInfo &table : allTables()) {
        if (table.name() == name) return table;
    }
    throw DatabaseException(QStringLiteral("no table named %1 in the schema").arg(name));
}

const QList<Schema::Index> &Schema::indexes() {
    // Quotes the index and table names itself but inserts the column list as it stands, so callers
    // quote each column. "from" and "to" are SQL keywords and would not parse bare. IF NOT EXISTS
    // goes by the index name alone: new columns under an old name would leave the existing index
    // of a database unchanged.
    const auto index = [](const char *table, const char *name, const char *columns) {
        return Index{QString::fromLatin1(table),
                     QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (%3);")
                         .arg(QLatin1String(name), QLatin1String(table), QLatin1String(columns))};
    };
    // Column order matters: SQLite can match the leading columns by equality and then use the next
    // one for a range or for sorting. With "channel_secret", "timestamp" it finds one channel's
    // rows already ordered by time, but a search by timestamp alone gains little.
    static const QList<Index> *const indexes = new QList<Index>{
        // The messages between two keys, and the newest of a conversation.
        index("contact_messages", "contact_messages_from_to", "\"from\", \"to\""),
        // A conversation's listed messages by type: its pages, count and positions.
        index("contact_messages", "contact_messages_from_to_type", "\"from\", \"to\", \"txt_type\""),
        // A conversation's messages of one type by stored time: the command line's pages.
        index("contact_messages", "contact_messages_from_to_type_timestamp",
              "\"from\", \"to\", \"txt_type\", \"timestamp\""),
        // Unread counts per sender.
        index("contact_messages", "contact_messages_from_timestamp", "\"from\", \"timestamp\", \"txt_type\""),
        // The duplicate test of received messages.
        index("contact_messages", "contact_messages_from_sender_timestamp", "\"from\", \"sender_timestamp\""),
        // A channel's messages, its unread count and its retention.
        index("channel_messages", "channel_messages_secret_timestamp", "\"channel_secret\", \"timestamp\""),
        // The newest message of each channel.
        index("channel_messages", "channel_messages_secret", "\"channel_secret\""),
        // The lookup of a message heard on the air.
        index("channel_messages", "channel_messages_secret_sender_timestamp",
              "\"channel_secret\", \"sender_timestamp\""),
    };
    return *indexes;
}

// The order of the names is the order in which SqlSession records a row's keys, so a direct
// message gives its "from" key before its "to" key.
QStringList Schema::conversationColumns(const QString &table) {
    if (table == QLatin1String("channel_messages")) return {QStringLiteral("channel_secret")};
    if (table == QLatin1String("contact_messages")) return {QStringLiteral("from"), QStringLiteral("to")};
    return {};
}

// Must name the tables for which conversationColumns() returns something. SqlSession walks this
// list, so a table added only to conversationColumns() would report no conversation keys.
const QStringList &Schema::conversationTables() {
    static const QStringList *const tables =
        new QStringList{QStringLiteral("channel_messages"), QStringLiteral("contact_messages")};
    return *tables;
}
