/*
 * Creates, drops and upgrades the tables of the database. A new file gets its tables from
 * createAll, straight from the current schema, while an older one goes through upgrade, which
 * walks a compile-time list of steps and runs those above the stored version. Most SQL comes from
 * Schema, so the steps mostly name tables and columns. The code here neither opens a transaction
 * nor records the new version.
 */
#include "database/migrations.h"

#include "constants.h"

#include "database/schema.h"
#include "database/sql_session.h"

#include <array>

namespace {
// The last two kinds run fixed SQL that names its own table and column.
enum class Kind { CreateTable, AddColumn, DropTable, DropChannelIndex, SetPublicChannelSecret };

// A null table marks an unused slot, which upgrade skips. Each real statement therefore needs a
// table, even a kind that does not read it.
struct Statement {
    Kind kind;
    const char *table = nullptr;
    const char *column = nullptr;
};

struct Step {
    int version;
    // Slots not listed in a step are left with a null table. Step 22 fills all five, so a longer
    // step needs a larger array.
    std::array<Statement, 5> statements;
};

constexpr Statement create(const char *table) { return {Kind::CreateTable, table}; }
constexpr Statement add(const char *table, const char *column) { return {Kind::AddColumn, table, column}; }

// Step N runs on a file whose stored version is below N. A create step makes
// the table with all of today's columns, so the add steps after it find
// their columns and add nothing.
constexpr std::array kSteps{
    Step{3, {create("contacts")}},
    Step{4, {add("contacts", "repeater_admin_password")}},
    Step{5, {add("contacts", "room_password"), add("contact_messages", "room_post_author_pub_key_prefix")}},
    Step{6, {add("contact_messages", "attempt")}},
    Step{7, {add("contact_messages", "snr"), add("channel_messages", "snr")}},
    Step{8, {add("contacts", "last_message_sent_or_received_at")}},
    Step{9, {create("channels")}},
    Step{10, {Statement{Kind::DropTable, "channel_messages_read_state"}, create("channel_messages_read_state")}},
    Step{11,
         {add("channel_messages", "channel_secret"),
          Statement{Kind::DropChannelIndex, "channel_messages", "channel_idx"},
          Statement{Kind::SetPublicChannelSecret, "channel_messages", "channel_secret"}}},
    Step{12, {add("contact_messages", "max_attempts")}},
    Step{13, {create("discovered_contacts")}},
    Step{14, {add("channels", "is_new_message_notification_enabled")}},
    Step{15, {add("channel_messages", "repeats_heard_count")}},
    Step{16, {create("blocked_channel_message_senders")}},
    Step{17, {create("channel_message_heard_repeats")}},
    Step{18, {add("discovered_contacts", "advert_path")}},
    Step{19, {add("contacts", "custom_name")}},
    Step{20, {add("channels", "is_self_mention_notification_enabled")}},
    Step{21, {add("contacts", "draft_message_text"), add("channels", "draft_message_text")}},
    Step{22,
         {create("region_transport_keys"), add("channels", "region_scope_name"), add("channels", "region_scope_key"),
          add("channel_messages", "region_scope_name"), add("channel_messages", "region_scope_key")}},
    Step{23, {add("channel_message_heard_repeats", "path_len")}},
    Step{24, {add("discovered_contacts", "advert_path_len")}},
    Step{25, {add("channels", "send_unscoped")}},
    Step{26, {add("channels", "message_retention_duration_seconds")}},
    Step{27,
         {add("contacts", "remote_management_is_admin"), add("contacts", "remote_management_last_firmware_ver_level")}},
    Step{28, {add("channel_messages", "transport_code1"), add("channel_messages", "transport_code2")}},
    Step{29, {create("local_command_line_messages")}},
    Step{30, {create("quick_messages")}},
    Step{31, {add("quick_messages", "is_favourite")}},
    Step{32, {add("quick_messages", "sort_order")}},
    Step{33, {create("contact_telemetry"), create("telemetry_contacts")}},
};

// upgrade runs the steps in list order, so a step out of place would run before the ones it builds
// on.
constexpr bool versionsStrictlyIncrease() {
    for (size_t i = 1; i < kSteps.size(); ++i) {
        if (kSteps[i].version <= kSteps[i - 1].version) return false;
    }
    return true;
}
static_assert(versionsStrictlyIncrease(), "upgrade steps must be in strictly increasing version order");
// Raising the schema version without adding a step for it stops the build here.
static_assert(kSteps.back().version == Schema::version, "the last upgrade step must reach the schema version");

void run(SqlSession &session, const Statement &statement) {
    const QString table = QString::fromLatin1(statement.table);
    switch (statement.kind) {
    case Kind::CreateTable: session.execute(Schema::table(table).createStatement()); break;
    case Kind::AddColumn:
        // SQLite refuses to add a column that exists. A file at version 8 meets this: step 9
        // creates channels with all of today's columns, so step 14 finds its column already there.
        if (!Migrations::columnExists(session, table, QString::fromLatin1(statement.column))) {
            session.execute(Schema::table(table).addColumnStatement(QString::fromLatin1(statement.column)));
        }
        break;
    // The rows go with the table: step 10 drops the read state and creates it again empty.
    case Kind::DropTable: session.execute(Schema::table(table).dropStatement()); break;
    case Kind::DropChannelIndex:
        session.execute(QStringLiteral("ALTER TABLE \"channel_messages\" DROP COLUMN \"channel_idx\";"));
        break;
    case Kind::SetPublicChannelSecret:
        // Without a WHERE, every message stored before step 11 is assigned to the public channel.
        // The column must exist by then, so the step adds it first.
        session.execute(QStringLiteral("UPDATE \"channel_messages\" SET \"channel_secret\" = ?;"),
                        {SqlValue{Constants::publicChannelSecret()}});
        break;
    }
}
} // namespace

void Migrations::createAll(SqlSession &session) {
    for (const TableInfo &table : Schema::allTables())
        session.execute(table.createStatement());
}

void Migrations::deleteAllTables(SqlSession &session) {
    const auto &tables = Schema::allTables();
    // Goes through the list backwards, so a table is dropped before those created ahead of it,
    // which it may refer to.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        session.execute(table->dropStatement());
}

// From version 30 this runs steps 31, 32 and 33; from the current version it does nothing. No step
// creates contact_messages or channel_messages, so the file must already have them, and an empty
// file belongs to createAll.
void Migrations::upgrade(SqlSession &session, int from) {
    for (const Step &step : kSteps) {
        if (from >= step.version) continue;
        for (const Statement &statement : step.statements) {
            if (statement.table) run(session, statement);
        }
    }
}

// Asks the file itself and not the schema, so it also sees columns added earlier in the same
// upgrade.
bool Migrations::columnExists(SqlSession &session, const QString &table, const QString &column) {
    return session.columnNames(table).contains(column);
}
