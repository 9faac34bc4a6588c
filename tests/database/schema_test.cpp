/*
 * Pins the database layout, both as SQLite stores it and as the SQL text that builds it. Most
 * tests open a new database through the fixture, then read the same file through SqliteFile, so
 * they see what was really written and not what the Schema objects claim. The database must be
 * opened first, since that is what creates the tables. The statement test needs no open database:
 * it compares the generated SQL letter by letter.
 */
#include "database_fixture.h"
#include "sqlite_file.h"

#include "database/schema.h"

using testing_support::await;

namespace {
// The comparison is between lists, so order counts as well as content: a new table must be added
// here at the place where the schema creates it.
const QStringList kSchemaOrder{
    QStringLiteral("contacts"),
    QStringLiteral("discovered_contacts"),
    QStringLiteral("contact_messages"),
    QStringLiteral("contact_messages_read_state"),
    QStringLiteral("channels"),
    QStringLiteral("channel_messages"),
    QStringLiteral("channel_message_heard_repeats"),
    QStringLiteral("channel_messages_read_state"),
    QStringLiteral("blocked_channel_message_senders"),
    QStringLiteral("region_transport_keys"),
    QStringLiteral("local_command_line_messages"),
    QStringLiteral("quick_messages"),
    QStringLiteral("contact_telemetry"),
    QStringLiteral("telemetry_contacts"),
};
} // namespace

using SchemaTest = DatabaseFixture;

// SQLite keeps user_version in the file header, and WAL mode also persists in the file, so both
// can be read back through SqliteFile. A change of schema version must be repeated here.
TEST_F(SchemaTest, NewFileHasTheFourteenTablesInSchemaOrderAtVersion33) {
    openDatabase();
    SqliteFile file(filePath());
    EXPECT_EQ(file.tables(), kSchemaOrder);
    EXPECT_EQ(file.userVersion(), 33);
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Every column with its type, NULL-ness, default and key, as the tables were specified.
TEST_F(SchemaTest, ColumnsOfEveryTable) {
    openDatabase();
    SqliteFile file(filePath());
    // Each text is name, type, NOT NULL flag, default ("-" for none) and primary key position.
    // "send_unscoped INTEGER 1 0 0" is a required integer with default 0 that is not part of the
    // key. Columns are listed alphabetically, not in the order they are declared: quick_messages
    // declares text second, yet it comes last here.
    const std::vector<std::pair<QString, QStringList>> expected{
        {QStringLiteral("contacts"),
         {QStringLiteral("adv_lat INTEGER 1 - 0"), QStringLiteral("adv_lon INTEGER 1 - 0"),
          QStringLiteral("adv_name TEXT 1 - 0"), QStringLiteral("custom_name TEXT 0 - 0"),
          QStringLiteral("draft_message_text TEXT 0 - 0"), QStringLiteral("flags INTEGER 1 - 0"),
          QStringLiteral("id INTEGER 1 - 1"), QStringLiteral("last_advert INTEGER 1 - 0"),
          QStringLiteral("last_message_sent_or_received_at INTEGER 0 - 0"), QStringLiteral("last_mod INTEGER 1 - 0"),
          QStringLiteral("out_path BLOB 1 - 0"), QStringLiteral("out_path_len INTEGER 1 - 0"),
          QStringLiteral("public_key BLOB 1 - 0"), QStringLiteral("remote_management_is_admin INTEGER 0 - 0"),
          QStringLiteral("remote_management_last_firmware_ver_level INTEGER 0 - 0"),
          QStringLiteral("repeater_admin_password TEXT 0 - 0"), QStringLiteral("room_password TEXT 0 - 0"),
          QStringLiteral("type INTEGER 1 - 0")}},
        {QStringLiteral("channels"),
         {QStringLiteral("channel_idx INTEGER 1 - 0"), QStringLiteral("draft_message_text TEXT 0 - 0"),
          QStringLiteral("id INTEGER 1 - 1"), QStringLiteral("is_new_message_notification_enabled INTEGER 1 1 0"),
          QStringLiteral("is_self_mention_notification_enabled INTEGER 1 1 0"),
          QStringLiteral("last_message_sent_or_received_at INTEGER 0 - 0"),
          QStringLiteral("message_retention_duration_seconds INTEGER 0 - 0"), QStringLiteral("name TEXT 1 - 0"),
          QStringLiteral("region_scope_key TEXT 0 - 0"), QStringLiteral("region_scope_name TEXT 0 - 0"),
          QStringLiteral("secret BLOB 1 - 0"), QStringLiteral("send_unscoped INTEGER 1 0 0")}},
        {QStringLiteral("channel_messages"),
         {QStringLiteral("channel_secret BLOB 0 - 0"), QStringLiteral("from TEXT 0 - 0"),
          QStringLiteral("id INTEGER 1 - 1"), QStringLiteral("path_len INTEGER 0 - 0"),
          QStringLiteral("region_scope_key TEXT 0 - 0"), QStringLiteral("region_scope_name TEXT 0 - 0"),
          QStringLiteral("repeats_heard_count INTEGER 1 0 0"), QStringLiteral("sender_timestamp INTEGER 1 - 0"),
          QStringLiteral("snr REAL 0 - 0"), QStringLiteral("text TEXT 1 - 0"),
          QStringLiteral("timestamp INTEGER 1 - 0"), QStringLiteral("transport_code1 INTEGER 0 - 0"),
          QStringLiteral("transport_code2 INTEGER 0 - 0"), QStringLiteral("txt_type INTEGER 1 - 0")}},
        {QStringLiteral("quick_messages"),
         {QStringLiteral("id INTEGER 1 - 1"), QStringLiteral("is_favourite INTEGER 1 0 0"),
          QStringLiteral("sort_order INTEGER 1 0 0"), QStringLiteral("text TEXT 1 - 0")}},
        {QStringLiteral("telemetry_contacts"),
         {QStringLiteral("added_at INTEGER 1 - 0"), QStringLiteral("contact_public_key TEXT 1 - 0"),
          QStringLiteral("id INTEGER 1 - 1"), QStringLiteral("sort_order INTEGER 1 0 0")}},
    };
    // The table name goes into the message because the loop compares several tables with a single
    // statement.
    for (const auto &[table, columns] : expected)
        EXPECT_EQ(file.columns(table), columns) << table.toStdString();
}

TEST_F(SchemaTest, UniqueKeysAndBooleanChecks) {
    openDatabase();
    SqliteFile file(filePath());
    // Each entry is one unique key, with its columns joined by a comma.
    // "channel_secret,sender_name" is a single key over the pair, so the same sender can be
    // blocked in two channels but not twice in one. An empty list means the table has no unique
    // key, so region_transport_keys may hold the same region more than once.
    const std::vector<std::pair<QString, QStringList>> keys{
        {QStringLiteral("contacts"), {QStringLiteral("public_key")}},
        {QStringLiteral("discovered_contacts"), {QStringLiteral("public_key")}},
        {QStringLiteral("contact_messages"), {}},
        {QStringLiteral("contact_messages_read_state"), {QStringLiteral("contact_public_key")}},
        {QStringLiteral("channels"), {QStringLiteral("channel_idx")}},
        {QStringLiteral("channel_messages"), {}},
        {QStringLiteral("channel_message_heard_repeats"), {QStringLiteral("channel_message_id,path")}},
        {QStringLiteral("channel_messages_read_state"), {QStringLiteral("channel_secret")}},
        {QStringLiteral("blocked_channel_message_senders"), {QStringLiteral("channel_secret,sender_name")}},
        {QStringLiteral("region_transport_keys"), {}},
        {QStringLiteral("contact_telemetry"), {QStringLiteral("contact_public_key")}},
        {QStringLiteral("telemetry_contacts"), {QStringLiteral("contact_public_key")}},
    };
    for (const auto &[table, expected] : keys)
        EXPECT_EQ(file.uniqueKeys(table), expected) << table.toStdString();

    // A boolean column refuses anything but 0 and 1.
    file.exec(QStringLiteral("INSERT INTO quick_messages (text, is_favourite) VALUES ('a', 1)"));
    // The same insert with 1 has just succeeded, so only the value can be the reason for this
    // refusal.
    EXPECT_THROW(file.exec(QStringLiteral("INSERT INTO quick_messages (text, is_favourite) VALUES ('a', 2)")),
                 std::runtime_error);
    // A negative value is tried as well, since a check for "at most 1" would let -1 through.
    EXPECT_THROW(file.exec(QStringLiteral(
                     "INSERT INTO local_command_line_messages (text, is_outgoing, timestamp) VALUES ('a', -1, 0)")),
                 std::runtime_error);
}

// The order of the parts is fixed: type, NOT NULL, key, DEFAULT, then CHECK. Any difference in
// spacing or quoting fails, even where SQLite would read the statement the same way.
TEST_F(SchemaTest, StatementsAreWrittenInTheStoreForm) {
    EXPECT_EQ(
        Schema::table(QStringLiteral("quick_messages")).createStatement(),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"quick_messages\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"text\" TEXT NOT NULL, \"is_favourite\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favourite\" IN (0, 1)), "
            "\"sort_order\" INTEGER NOT NULL DEFAULT 0);"));
    // A key over several columns cannot be written on one column, so it follows the last column as
    // a table constraint. A key of one column stays inline, as public_key shows below.
    EXPECT_EQ(Schema::table(QStringLiteral("blocked_channel_message_senders")).createStatement(),
              QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS \"blocked_channel_message_senders\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                  "AUTOINCREMENT, \"channel_secret\" BLOB NOT NULL, \"sender_name\" TEXT NOT NULL, "
                  "\"blocked_messages_count\" INTEGER NOT NULL, \"blocked_at\" INTEGER NOT NULL, UNIQUE "
                  "(\"channel_secret\", \"sender_name\"));"));
    // SQLite adds a NOT NULL column to an existing table only if it has a default other than NULL,
    // which is what existing rows then read. A column meant to be added this way therefore needs
    // its DEFAULT.
    EXPECT_EQ(Schema::table(QStringLiteral("channels")).addColumnStatement(QStringLiteral("send_unscoped")),
              QStringLiteral("ALTER TABLE \"channels\" ADD COLUMN \"send_unscoped\" INTEGER NOT NULL DEFAULT 0 CHECK "
                             "(\"send_unscoped\" IN (0, 1));"));
    EXPECT_EQ(Schema::table(QStringLiteral("contacts")).column(QStringLiteral("public_key"))->definition(),
              QStringLiteral("\"public_key\" BLOB NOT NULL UNIQUE"));
}

TEST_F(SchemaTest, DeleteAllTablesDropsEveryTable) {
    Database *database = openDatabase();
    // Waits for the drops to finish, since reading the file earlier could still find tables.
    await(database->deleteAllTables());
    SqliteFile file(filePath());
    // AUTOINCREMENT makes SQLite keep its own sqlite_sequence table, which cannot be dropped. The
    // empty list therefore relies on tables() leaving that internal table out.
    EXPECT_TRUE(file.tables().isEmpty());
}
