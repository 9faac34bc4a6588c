/*
 * Checks how the database brings files of other versions to the current schema. LegacySchema
 * writes a file at a given version, the test may add rows to it, the database opens and upgrades
 * it, and a SqliteFile then reads the result directly. Rows are added in a block of their own, so
 * that the SqliteFile is destroyed before the database opens the same file. When an upgrade fails,
 * Database asks a static reset question, which tests fill with scripted answers and TearDown()
 * clears again. MemoryLogger shows whether the upgrade hook ran and from which version.
 */
#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "legacy_schema.h"
#include "sqlite_file.h"

#include "database/schema.h"
#include "database/secret_protector.h"
#include "utils/memory_logger.h"

#include <deque>
#include <vector>

using testing_support::await;

namespace {
// Spelled out here instead of being taken from the application, so that a changed built-in secret
// fails the test rather than moving along with it.
const QByteArray kPublicChannelSecret = QByteArray::fromBase64("Wq5oCo8lSm3oOi1xBc9oEm==");

// Compares the end of an entry, so whatever the logger puts in front does not matter. It also
// keeps a failed upgrade from matching: its line goes on after `to=33` with ` failed: ...`.
bool logged(const QString &line) {
    for (const QString &entry : MemoryLogger::memoryLogs()) {
        if (entry.endsWith(line)) return true;
    }
    return false;
}

// Rows come in rowid order, so two dumps are equal only if the entries agree in type, name, SQL
// text and place. Indexes that SQLite makes by itself have a NULL sql, which becomes an empty
// string here.
QString schemaDump(SqliteFile &file) {
    QStringList lines;
    for (const QVariantList &row :
         file.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid")))
        lines.append(row[0].toString() + QStringLiteral(" ") + row[1].toString() + QStringLiteral(" ") +
                     row[2].toString());
    return lines.join(QStringLiteral("\n"));
}
} // namespace

class MigrationTest : public DatabaseFixture {
protected:
    // The question is static and outlives the test, while the scripted one refers to a local
    // variable of the test body that is gone by now. Clearing it here also covers a test that left
    // early through a failed ASSERT, and doing it first keeps the base class from reaching the
    // dead script.
    void TearDown() override {
        Database::setUpgradeResetQuestion(nullptr);
        DatabaseFixture::TearDown();
    }

    // Answers the reset question as scripted (no when the script is used up)
    // and records each failure it was asked about.
    struct ScriptedResetAnswers {
        std::deque<bool> answers;
        std::vector<DatabaseUpgradeException> asked;
    };
    void answerResetQuestion(ScriptedResetAnswers &script) {
        // The lambda holds a reference, so the script must live until the question is replaced or
        // cleared. The body has no co_await, so it uses the script and `failure` only while the
        // call runs.
        Database::setUpgradeResetQuestion([&script](const DatabaseUpgradeException &failure) -> QCoro::Task<bool> {
            script.asked.push_back(failure);
            bool answer = false;
            if (!script.answers.empty()) {
                answer = script.answers.front();
                script.answers.pop_front();
            }
            co_return answer;
        });
    }

    // The upgraded file has exactly the tables of a new one, and each table
    // the same columns (name, type, NULL-ness, default, key), unique keys and
    // boolean checks. Columns that upgrades added may sit in another order.
    void expectCurrentSchema(const QString &name) {
        // A new file serves as the yardstick, so no list of expected columns has to be kept here.
        // Its key must differ from that of the file under test, or the file would be compared with
        // itself.
        const QString freshName = radioKey('f');
        openDatabase(freshName);
        SqliteFile fresh(filePath(freshName));
        SqliteFile upgraded(filePath(name));
        QStringList freshTables = fresh.tables();
        QStringList upgradedTables = upgraded.tables();
        // Only the set of tables counts, not their order. If the ASSERT below fails, it leaves
        // this helper alone; the calling test carries on.
        freshTables.sort();
        upgradedTables.sort();
        ASSERT_EQ(upgradedTables, freshTables);
        for (const TableInfo &table : Schema::allTables()) {
            SCOPED_TRACE(table.name().toStdString());
            EXPECT_EQ(upgraded.columns(table.name()), fresh.columns(table.name()));
            EXPECT_EQ(upgraded.uniqueKeys(table.name()), fresh.uniqueKeys(table.name()));
            for (const TableInfo::Column &column : table.columns()) {
                // Checked in both directions: a boolean column must have the check and any other
                // column must not. The text has to match to the character, for instance `CHECK
                // ("is_favourite" IN (0, 1))`.
                const QString check = QStringLiteral("CHECK (\"%1\" IN (0, 1))").arg(column.name);
                EXPECT_EQ(upgraded.createSql(table.name()).contains(check), column.boolean)
                    << column.name.toStdString();
            }
        }
        EXPECT_EQ(upgraded.userVersion(), 33);
    }
};

TEST_F(MigrationTest, EveryOlderVersionUpgradesToTheCurrentSchema) {
    struct Case {
        int version;
        bool quickMessageColumnsPresent;
    };
    // The versions lie on both sides of the current 33; 34 and 1000 are above it and still log an
    // onUpgrade line. Version 30 comes twice, because its step has to cope with quick_messages
    // both with and without the two newer columns.
    const Case cases[] = {{2, false}, {8, false}, {9, false}, {10, false}, {30, false},
                          {30, true}, {32, true}, {34, true}, {1000, true}};
    // The nine cases take the keys '0' to '8', one file each, which stay clear of the 'f' that
    // expectCurrentSchema() uses.
    char digit = '0';
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QString name = radioKey(digit++);
        LegacySchema::create(filePath(name), c.version, {{}, c.quickMessageColumnsPresent});
        openDatabase(name);
        expectCurrentSchema(name);
        EXPECT_EQ(logged(QStringLiteral("[Database] MigrationStrategy.onUpgrade: from=%1, to=33").arg(c.version)),
                  true);
    }
}

TEST_F(MigrationTest, NewFileRunsNoUpgradeStep) {
    // The log is shared by the whole process, so a line left by an earlier upgrade would be found
    // below without this.
    MemoryLogger::clear();
    openDatabase();
    for (const QString &line : MemoryLogger::memoryLogs())
        EXPECT_FALSE(line.contains(QLatin1String("onUpgrade"))) << line.toStdString();
}

TEST_F(MigrationTest, Version10ChannelMessagesAllGetThePublicChannelSecret) {
    LegacySchema::create(filePath(), 10);
    {
        SqliteFile file(filePath());
        // Two different channel numbers, 0 and 3, show that the number plays no part: both rows
        // must end up with the same secret.
        file.exec(QStringLiteral(
            "INSERT INTO channel_messages (channel_idx, txt_type, sender_timestamp, text, timestamp) VALUES "
            "(0, 0, 1, 'Alice: hi', 10), (3, 0, 2, 'Bob: yo', 20)"));
    }
    openDatabase();
    SqliteFile file(filePath());
    // An entry of columns() describes more than the name, so the entries are joined and searched
    // for it as text.
    EXPECT_FALSE(file.columns(QStringLiteral("channel_messages"))
                     .join(QStringLiteral(","))
                     .contains(QLatin1String("channel_idx")));
    const auto rows = file.query(QStringLiteral("SELECT channel_secret, text FROM channel_messages ORDER BY id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toByteArray(), kPublicChannelSecret);
    EXPECT_EQ(rows[1][0].toByteArray(), kPublicChannelSecret);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Bob: yo"));
}

TEST_F(MigrationTest, Version9LosesItsChannelReadState) {
    LegacySchema::create(filePath(), 9);
    {
        SqliteFile file(filePath());
        // Read state of version 9 hangs on the channel number. It is dropped and not converted, so
        // a count of 1 after the upgrade would mean that this row had been carried over.
        file.exec(
            QStringLiteral("INSERT INTO channel_messages_read_state (channel_idx, last_read_timestamp) VALUES (0, 5)"));
    }
    openDatabase();
    SqliteFile file(filePath());
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT COUNT(*) FROM channel_messages_read_state")).toInt(), 0);
}

TEST_F(MigrationTest, Version8KeepsItsRowsAndGainsChannelsWithEveryColumn) {
    LegacySchema::create(filePath(), 8);
    {
        SqliteFile file(filePath());
        file.exec(QStringLiteral(
            "INSERT INTO contacts (public_key, type, flags, out_path_len, out_path, adv_name, last_advert, "
            "adv_lat, adv_lon, last_mod, room_password, last_message_sent_or_received_at) VALUES "
            "(x'01', 1, 0, -1, x'', 'Alice', 1, 2, 3, 4, 'pw', 99)"));
        file.exec(QStringLiteral(
            "INSERT INTO contact_messages (attempt, status, \"to\", \"from\", txt_type, sender_timestamp, text, "
            "timestamp) VALUES (0, 'sending', 'b', 'a', 0, 1, 'hello', 2)"));
    }
    openDatabase();
    SqliteFile file(filePath());
    // The old row never had a custom_name, and the null QVariant expects it to be NULL now, not an
    // empty string.
    EXPECT_EQ(file.query(QStringLiteral("SELECT adv_name, last_message_sent_or_received_at, custom_name FROM contacts"))
                  .front(),
              (QVariantList{QStringLiteral("Alice"), qint64(99), QVariant()}));
    // The password kept in clear is protected now.
    EXPECT_EQ(SecretProtector::current()->unprotect(
                  file.scalar(QStringLiteral("SELECT room_password FROM contacts")).toString()),
              QStringLiteral("pw"));
    // The round trip above does not show what the file holds, so the stored text itself must carry
    // the prefix of the protected form.
    EXPECT_TRUE(file.scalar(QStringLiteral("SELECT room_password FROM contacts"))
                    .toString()
                    .startsWith(QLatin1String("aesgcm1:")));
    EXPECT_EQ(file.query(QStringLiteral("SELECT text, attempt, max_attempts FROM contact_messages")).front(),
              (QVariantList{QStringLiteral("hello"), qint64(0), QVariant()}));
    // Names three columns only, so the query below reads the defaults of the created table: both
    // notification switches on, send_unscoped off.
    file.exec(QStringLiteral("INSERT INTO channels (channel_idx, name, secret) VALUES (0, 'Public', x'00')"));
    EXPECT_EQ(
        file.query(QStringLiteral("SELECT is_new_message_notification_enabled, is_self_mention_notification_enabled, "
                                  "send_unscoped FROM channels"))
            .front(),
        (QVariantList{qint64(1), qint64(1), qint64(0)}));
}

TEST_F(MigrationTest, AboveCurrentVersionRunsNoStepAndIsStampedCurrent) {
    LegacySchema::create(filePath(), 40, {{}, true});
    {
        SqliteFile file(filePath());
        // A table unknown to the current schema. It must still be there after opening, which shows
        // that a file from a higher version is kept and not rebuilt, although its user_version
        // goes down from 40 to 33.
        file.exec(QStringLiteral("CREATE TABLE future_table (x INTEGER)"));
    }
    openDatabase();
    SqliteFile file(filePath());
    EXPECT_EQ(file.userVersion(), 33);
    EXPECT_TRUE(file.tables().contains(QLatin1String("future_table")));
}

// Version 8 without contact_messages: step 12 cannot add its column.
TEST_F(MigrationTest, DeclinedResetLeavesTheFileExactlyAtItsOldVersionAndAsksAgain) {
    LegacySchema::create(filePath(), 8, {{QStringLiteral("contact_messages")}});
    QString before;
    {
        SqliteFile file(filePath());
        file.exec(QStringLiteral(
            "INSERT INTO channel_messages (channel_idx, txt_type, sender_timestamp, text, timestamp) VALUES "
            "(1, 0, 1, 'kept', 1)"));
        // Compared again after the failed upgrade. The failure comes at step 12, so an equal dump
        // shows that nothing an earlier step did was left in the file.
        before = schemaDump(file);
    }
    ScriptedResetAnswers script;
    script.answers = {false};
    answerResetQuestion(script);
    MemoryLogger::clear();

    Database *database = createDatabase();
    try {
        // The failed upgrade surfaces here as an exception, after the question has been asked and
        // answered with no.
        await(database->waitUntilReady());
        ADD_FAILURE() << "the upgrade should have failed";
    } catch (const DatabaseUpgradeException &failure) {
        EXPECT_EQ(failure.fromVersion(), 8);
        EXPECT_EQ(failure.toVersion(), 33);
        EXPECT_TRUE(failure.reason().startsWith(QLatin1String("no such table: contact_messages")))
            << failure.reason().toStdString();
    }
    // Later queries fail as well, not just waitUntilReady(). The version 8 file does have a
    // contacts table, so the exception comes from the failed upgrade and not from a missing table.
    EXPECT_THROW(await(DatabaseTestSeam::customSelect(*database, QStringLiteral("SELECT * FROM contacts"))),
                 DatabaseException);
    // Closed before the file is read directly, so that the checks see what is left on disk without
    // this connection in the way.
    await(database->close());

    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].fromVersion(), 8);
    EXPECT_TRUE(std::any_of(MemoryLogger::memoryLogs().begin(), MemoryLogger::memoryLogs().end(), [](const QString &l) {
        return l.contains(QStringLiteral(
            "[Database] MigrationStrategy.onUpgrade: from=8, to=33 failed: no such table: contact_messages"));
    }));
    {
        SqliteFile file(filePath());
        EXPECT_EQ(file.userVersion(), 8);
        EXPECT_EQ(schemaDump(file), before);
        EXPECT_EQ(file.scalar(QStringLiteral("SELECT text FROM channel_messages")).toString(), QStringLiteral("kept"));
    }

    // Nobody to ask counts as a no; the next open tries again.
    Database::setUpgradeResetQuestion(nullptr);
    Database *again = createDatabase();
    EXPECT_THROW(await(again->waitUntilReady()), DatabaseUpgradeException);
    EXPECT_EQ(SqliteFile(filePath()).userVersion(), 8);
}

TEST_F(MigrationTest, ConfirmedResetRecreatesAnEmptyCurrentSchema) {
    LegacySchema::create(filePath(), 8, {{QStringLiteral("contact_messages")}});
    {
        SqliteFile file(filePath());
        file.exec(QStringLiteral(
            "INSERT INTO channel_messages (channel_idx, txt_type, sender_timestamp, text, timestamp) VALUES "
            "(1, 0, 1, 'lost', 1)"));
    }
    ScriptedResetAnswers script;
    script.answers = {true};
    answerResetQuestion(script);
    Database *database = openDatabase();
    // One question is enough: after the yes, the same open goes on to a usable database.
    EXPECT_EQ(script.asked.size(), 1u);
    EXPECT_TRUE(await(DatabaseTestSeam::customSelect(*database, QStringLiteral("SELECT * FROM contacts"))).isEmpty());
    // The reset covers the whole file: contact_messages, left out at the start, exists again, and
    // the row 'lost' in the otherwise intact channel_messages is gone.
    expectCurrentSchema(radioKey());
    EXPECT_EQ(SqliteFile(filePath()).scalar(QStringLiteral("SELECT COUNT(*) FROM channel_messages")).toInt(), 0);
}
