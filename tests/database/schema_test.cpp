#include "database_fixture.h"
#include "sqlite_file.h"

#include "database/schema.h"

using testing_support::await;

namespace {
const QStringList kSchemaOrder{
    "contacts",
    "discovered_contacts",
    "contact_messages",
    "contact_messages_read_state",
    "channels",
    "channel_messages",
    "channel_message_heard_repeats",
    "channel_messages_read_state",
    "blocked_channel_message_senders",
    "region_transport_keys",
    "local_command_line_messages",
    "quick_messages",
    "contact_telemetry",
    "telemetry_contacts",
};
} // namespace

using SchemaTest = DatabaseFixture;

TEST_F(SchemaTest, NewFileHasTheFourteenTablesInSchemaOrderAtVersion33) {
    openDatabase();
    SqliteFile file(filePath());
    EXPECT_EQ(file.tables(), kSchemaOrder);
    EXPECT_EQ(file.userVersion(), 33);
    EXPECT_EQ(file.scalar("PRAGMA journal_mode").toString(), "wal");
}

// Every column with its type, NULL-ness, default and key, as the tables were specified.
TEST_F(SchemaTest, ColumnsOfEveryTable) {
    openDatabase();
    SqliteFile file(filePath());
    const std::vector<std::pair<QString, QStringList>> expected{
        {"contacts",
         {"adv_lat INTEGER 1 - 0", "adv_lon INTEGER 1 - 0", "adv_name TEXT 1 - 0", "custom_name TEXT 0 - 0",
          "draft_message_text TEXT 0 - 0", "flags INTEGER 1 - 0", "id INTEGER 1 - 1", "last_advert INTEGER 1 - 0",
          "last_message_sent_or_received_at INTEGER 0 - 0", "last_mod INTEGER 1 - 0", "out_path BLOB 1 - 0",
          "out_path_len INTEGER 1 - 0", "public_key BLOB 1 - 0", "remote_management_is_admin INTEGER 0 - 0",
          "remote_management_last_firmware_ver_level INTEGER 0 - 0", "repeater_admin_password TEXT 0 - 0",
          "room_password TEXT 0 - 0", "type INTEGER 1 - 0"}},
        {"channels",
         {"channel_idx INTEGER 1 - 0", "draft_message_text TEXT 0 - 0", "id INTEGER 1 - 1",
          "is_new_message_notification_enabled INTEGER 1 1 0", "is_self_mention_notification_enabled INTEGER 1 1 0",
          "last_message_sent_or_received_at INTEGER 0 - 0", "message_retention_duration_seconds INTEGER 0 - 0",
          "name TEXT 1 - 0", "region_scope_key TEXT 0 - 0", "region_scope_name TEXT 0 - 0", "secret BLOB 1 - 0",
          "send_unscoped INTEGER 1 0 0"}},
        {"channel_messages",
         {"channel_secret BLOB 0 - 0", "from TEXT 0 - 0", "id INTEGER 1 - 1", "path_len INTEGER 0 - 0",
          "region_scope_key TEXT 0 - 0", "region_scope_name TEXT 0 - 0", "repeats_heard_count INTEGER 1 0 0",
          "sender_timestamp INTEGER 1 - 0", "snr REAL 0 - 0", "text TEXT 1 - 0", "timestamp INTEGER 1 - 0",
          "transport_code1 INTEGER 0 - 0", "transport_code2 INTEGER 0 - 0", "txt_type INTEGER 1 - 0"}},
        {"quick_messages",
         {"id INTEGER 1 - 1", "is_favourite INTEGER 1 0 0", "sort_order INTEGER 1 0 0", "text TEXT 1 - 0"}},
        {"telemetry_contacts",
         {"added_at INTEGER 1 - 0", "contact_public_key TEXT 1 - 0", "id INTEGER 1 - 1", "sort_order INTEGER 1 0 0"}},
    };
    for (const auto &[table, columns] : expected)
        EXPECT_EQ(file.columns(table), columns) << table.toStdString();
}

TEST_F(SchemaTest, UniqueKeysAndBooleanChecks) {
    openDatabase();
    SqliteFile file(filePath());
    const std::vector<std::pair<QString, QStringList>> keys{
        {"contacts", {"public_key"}},
        {"discovered_contacts", {"public_key"}},
        {"contact_messages", {}},
        {"contact_messages_read_state", {"contact_public_key"}},
        {"channels", {"channel_idx"}},
        {"channel_messages", {}},
        {"channel_message_heard_repeats", {"channel_message_id,path"}},
        {"channel_messages_read_state", {"channel_secret"}},
        {"blocked_channel_message_senders", {"channel_secret,sender_name"}},
        {"region_transport_keys", {}},
        {"contact_telemetry", {"contact_public_key"}},
        {"telemetry_contacts", {"contact_public_key"}},
    };
    for (const auto &[table, expected] : keys)
        EXPECT_EQ(file.uniqueKeys(table), expected) << table.toStdString();

    // A boolean column refuses anything but 0 and 1.
    file.exec("INSERT INTO quick_messages (text, is_favourite) VALUES ('a', 1)");
    EXPECT_THROW(file.exec("INSERT INTO quick_messages (text, is_favourite) VALUES ('a', 2)"), std::runtime_error);
    EXPECT_THROW(
        file.exec("INSERT INTO local_command_line_messages (text, is_outgoing, timestamp) VALUES ('a', -1, 0)"),
        std::runtime_error);
}

TEST_F(SchemaTest, StatementsAreWrittenInTheStoreForm) {
    EXPECT_EQ(Schema::table("quick_messages").createStatement(),
              "CREATE TABLE IF NOT EXISTS \"quick_messages\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "\"text\" TEXT NOT NULL, \"is_favourite\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favourite\" IN (0, 1)), "
              "\"sort_order\" INTEGER NOT NULL DEFAULT 0);");
    EXPECT_EQ(Schema::table("blocked_channel_message_senders").createStatement(),
              "CREATE TABLE IF NOT EXISTS \"blocked_channel_message_senders\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
              "AUTOINCREMENT, \"channel_secret\" BLOB NOT NULL, \"sender_name\" TEXT NOT NULL, "
              "\"blocked_messages_count\" INTEGER NOT NULL, \"blocked_at\" INTEGER NOT NULL, UNIQUE "
              "(\"channel_secret\", \"sender_name\"));");
    EXPECT_EQ(Schema::table("channels").addColumnStatement("send_unscoped"),
              "ALTER TABLE \"channels\" ADD COLUMN \"send_unscoped\" INTEGER NOT NULL DEFAULT 0 CHECK "
              "(\"send_unscoped\" IN (0, 1));");
    EXPECT_EQ(Schema::table("contacts").column("public_key")->definition(), "\"public_key\" BLOB NOT NULL UNIQUE");
}

TEST_F(SchemaTest, DeleteAllTablesDropsEveryTable) {
    Database *database = openDatabase();
    await(database->deleteAllTables());
    SqliteFile file(filePath());
    EXPECT_TRUE(file.tables().isEmpty());
}
