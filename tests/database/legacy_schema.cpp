/*
 * Writes an empty database file with the layout of an earlier schema version, derived from the
 * present table definitions. Two maps tell at which version a table or column arrived, and a name
 * found in neither counts as present from the start. Whatever is newer than the requested version
 * is left out, and the file is stamped with that version. A table or column that a later upgrade
 * adds therefore has to be entered in the maps too, or it will appear in files of every version.
 */
#include "legacy_schema.h"

#include "database/schema.h"
#include "sqlite_file.h"

#include <QHash>

namespace {
// The version whose upgrade step created each table that did not exist from the start.
const QHash<QString, int> kTableAdded{
    {QStringLiteral("contacts"), 3},
    {QStringLiteral("channels"), 9},
    {QStringLiteral("discovered_contacts"), 13},
    {QStringLiteral("blocked_channel_message_senders"), 16},
    {QStringLiteral("channel_message_heard_repeats"), 17},
    {QStringLiteral("region_transport_keys"), 22},
    {QStringLiteral("local_command_line_messages"), 29},
    {QStringLiteral("quick_messages"), 30},
    {QStringLiteral("contact_telemetry"), 33},
    {QStringLiteral("telemetry_contacts"), 33},
};

// The version whose upgrade step added each column that a table did not have from its start.
const QHash<QString, int> kColumnAdded{
    {QStringLiteral("contacts.repeater_admin_password"), 4},
    {QStringLiteral("contacts.room_password"), 5},
    {QStringLiteral("contacts.last_message_sent_or_received_at"), 8},
    {QStringLiteral("contacts.custom_name"), 19},
    {QStringLiteral("contacts.draft_message_text"), 21},
    {QStringLiteral("contacts.remote_management_is_admin"), 27},
    {QStringLiteral("contacts.remote_management_last_firmware_ver_level"), 27},
    {QStringLiteral("contact_messages.room_post_author_pub_key_prefix"), 5},
    {QStringLiteral("contact_messages.attempt"), 6},
    {QStringLiteral("contact_messages.snr"), 7},
    {QStringLiteral("contact_messages.max_attempts"), 12},
    {QStringLiteral("channel_messages.snr"), 7},
    {QStringLiteral("channel_messages.channel_secret"), 11},
    {QStringLiteral("channel_messages.repeats_heard_count"), 15},
    {QStringLiteral("channel_messages.region_scope_name"), 22},
    {QStringLiteral("channel_messages.region_scope_key"), 22},
    {QStringLiteral("channel_messages.transport_code1"), 28},
    {QStringLiteral("channel_messages.transport_code2"), 28},
    {QStringLiteral("channels.is_new_message_notification_enabled"), 14},
    {QStringLiteral("channels.is_self_mention_notification_enabled"), 20},
    {QStringLiteral("channels.draft_message_text"), 21},
    {QStringLiteral("channels.region_scope_name"), 22},
    {QStringLiteral("channels.region_scope_key"), 22},
    {QStringLiteral("channels.send_unscoped"), 25},
    {QStringLiteral("channels.message_retention_duration_seconds"), 26},
    {QStringLiteral("discovered_contacts.advert_path"), 18},
    {QStringLiteral("discovered_contacts.advert_path_len"), 24},
    {QStringLiteral("channel_message_heard_repeats.path_len"), 23},
    {QStringLiteral("quick_messages.is_favourite"), 31},
    {QStringLiteral("quick_messages.sort_order"), 32},
};

// Builds one CREATE TABLE statement. For contacts at version 5, the two password columns (4 and 5)
// come after the original ones, while custom_name (19) is left out.
QString legacyCreate(const TableInfo &table, int version, const LegacySchema::Options &options) {
    if (table.name() == QLatin1String("channel_messages_read_state") && version < 10) {
        // Before version 10 the channel read state was kept per slot.
        return QStringLiteral("CREATE TABLE \"channel_messages_read_state\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                              "AUTOINCREMENT, \"channel_idx\" INTEGER NOT NULL UNIQUE, \"last_read_timestamp\" "
                              "INTEGER NOT NULL);");
    }
    QStringList original;
    QList<std::pair<int, QString>> added;
    for (const TableInfo::Column &column : table.columns()) {
        const QString key = table.name() + QLatin1Char('.') + column.name;
        int since = kColumnAdded.value(key, 0);
        // With this option the columns of versions 31 and 32 count as original, so a version 30
        // table already has them, in their present places.
        if (table.name() == QLatin1String("quick_messages") && since > 30 && options.quickMessageColumnsPresent) {
            since = 0;
        }
        if (since > version) continue;
        if (since == 0) {
            original.append(column.definition());
        } else {
            added.append({since, column.definition()});
        }
        // Before version 11 messages named their channel by slot. The old column is put right
        // after the id, and channel_secret, which arrived with 11, has been skipped by the check
        // above.
        if (table.name() == QLatin1String("channel_messages") && column.name == QLatin1String("id") && version < 11) {
            original.append(QStringLiteral("\"channel_idx\" INTEGER NOT NULL"));
        }
    }
    // Columns that upgrades added sit after the original ones, in the order they came.
    std::stable_sort(added.begin(), added.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The sort is stable, so columns of the same version keep their order in the table, such as
    // the two region scope columns of channels, both from 22.
    for (const auto &[since, definition] : added)
        original.append(definition);
    // Table constraints must follow all columns in SQL. The keys are today's, whatever the
    // version, and SQLite refuses the statement if one names a column that was left out.
    for (const QStringList &key : table.uniqueKeys()) {
        QStringList quoted;
        for (const QString &column : key)
            quoted.append(TableInfo::quote(column));
        original.append(QStringLiteral("UNIQUE (%1)").arg(quoted.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE %1 (%2);")
        .arg(TableInfo::quote(table.name()), original.join(QStringLiteral(", ")));
}
} // namespace

// The statements have no IF NOT EXISTS, so the file must not hold these tables yet.
void LegacySchema::create(const QString &path, int version, const Options &options) {
    SqliteFile file(path);
    // One transaction covers the tables and the version number, so the file gets both or neither.
    file.exec(QStringLiteral("BEGIN"));
    for (const TableInfo &table : Schema::allTables()) {
        // At version 15, for instance, discovered_contacts (13) is created and
        // region_transport_keys (22) is not.
        if (kTableAdded.value(table.name(), 0) > version) continue;
        if (options.missingTables.contains(table.name())) continue;
        file.exec(legacyCreate(table, version, options));
    }
    file.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    file.exec(QStringLiteral("COMMIT"));
}
