/*
 * Runs a Database against a real SQLite file in a temporary folder and checks the order of its
 * work, the table updates it announces, its watched queries, its errors and its closing. Work goes
 * in as a lambda on an SqlSession and comes back as a task that the test awaits. Whatever such a
 * lambda captures by reference has to outlive that await. Results of a watch arrive through the
 * event loop, so tests keep the loop turning with runUntil before they check them.
 */
#include "database/database_test_seam.h"
#include "database_fixture.h"
#include "sqlite_file.h"

#include "database/rows/channel_messages_companion.h"
#include "database/rows/contact_messages_companion.h"
#include "database/rows/quick_message.h"
#include "database/rows/quick_messages_companion.h"
#include "database/rows/region_transport_keys_companion.h"
#include "database/table_statements.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <thread>

using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;
using testing_support::waitPast;

namespace {
// Hands back the id of the new row, which the announcement test compares with the ids it is told
// about.
int64_t addQuickMessage(SqlSession &session, const QString &text) {
    return insertRow(session, QuickMessagesCompanion::insert(text));
}

// The table list is what ties the watch to announced changes; the query text is not consulted by
// the caller. Ordering by id keeps rows in the order they were added. The caller owns the watch
// and must hold on to it for as long as it wants results.
std::unique_ptr<WatchedQuery<QList<QuickMessage>>> watchQuickMessages(Database *database) {
    return database->watch<QList<QuickMessage>>({QStringLiteral("quick_messages")}, [](SqlSession &session) {
        return selectRows<QuickMessage>(session, QStringLiteral("ORDER BY \"id\""));
    });
}

// Counts the results a watch emits.
struct Emissions {
    int count = 0;
    QList<QuickMessage> last;
    // Ends the listening before the values it writes go.
    QObject context;

    // The callback keeps a pointer to this object, so the object has to stay where it is while
    // listening. Its QObject member already rules out copying and moving it, and being declared
    // last it is destroyed first.
    void listenTo(WatchedQuery<QList<QuickMessage>> &watch) {
        watch.listen(&context, [this](const QList<QuickMessage> &rows) {
            ++count;
            last = rows;
        });
    }
};
} // namespace

using DatabaseTest = DatabaseFixture;

// All twenty tasks are issued before the first is awaited, so they really queue up instead of
// running one by one because the test waited in between.
TEST_F(DatabaseTest, StatementsRunOffTheEventLoopOneAtATimeInOrder) {
    Database *database = openDatabase();
    const auto caller = std::this_thread::get_id();
    // No lock guards this vector. The pushes rely on the lambdas running one at a time, and the
    // test reads it only after every task has been awaited.
    auto order = std::make_shared<std::vector<int>>();
    std::vector<QCoro::Task<std::thread::id>> tasks;
    for (int i = 0; i < 20; ++i) {
        // The index is captured by value because the lambda may run after the loop has moved on.
        tasks.push_back(database->run([i, order](SqlSession &) {
            order->push_back(i);
            return std::this_thread::get_id();
        }));
    }
    // Each task yields the id of the thread its lambda ran on, which must not be the test's own
    // thread.
    for (auto &task : tasks)
        EXPECT_NE(await(std::move(task)), caller);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(*order, expected);
}

// The four lists in a TableUpdate here are the table, then the ids of inserted, updated and
// deleted rows.
TEST_F(DatabaseTest, CommittedWritesAnnounceTheirRows) {
    Database *database = openDatabase();
    QList<QList<TableUpdate>> announced;
    QObject::connect(database, &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });

    // Every write is awaited before the next is issued, so each commits by itself and gets an
    // announcement of its own.
    const int64_t first = await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("a")); }));
    const int64_t second = await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("b")); }));
    // Only the row with text "b" matches, so the update must carry the second id and not the
    // first.
    await(database->run([](SqlSession &s) {
        return updateRows(s, QuickMessagesCompanion{.isFavourite = true}, QStringLiteral("\"text\" = ?"),
                          {QStringLiteral("b")});
    }));
    // Without a condition both rows go in one statement, and their ids arrive together in one
    // update.
    await(database->run([](SqlSession &s) { return deleteRows(s, QStringLiteral("quick_messages")); }));
    // Changing no row announces nothing.
    await(database->run([](SqlSession &s) { return deleteRows(s, QStringLiteral("quick_messages")); }));

    // Five writes ran after the connection was made, but the last delete found an empty table,
    // which leaves four announcements.
    ASSERT_EQ(announced.size(), 4);
    EXPECT_EQ(announced[0], (QList<TableUpdate>{{QStringLiteral("quick_messages"), {first}, {}, {}}}));
    EXPECT_EQ(announced[1], (QList<TableUpdate>{{QStringLiteral("quick_messages"), {second}, {}, {}}}));
    EXPECT_EQ(announced[2], (QList<TableUpdate>{{QStringLiteral("quick_messages"), {}, {second}, {}}}));
    EXPECT_EQ(announced[3], (QList<TableUpdate>{{QStringLiteral("quick_messages"), {}, {}, {first, second}}}));
}

// Conversation keys let a listener tell which conversations a write touched. For channel messages
// the key is the channel secret, and for direct messages both the "to" and the "from" value count.
TEST_F(DatabaseTest, WritesToConversationTablesAnnounceTheConversationsTheyTouched) {
    Database *database = openDatabase();
    const QByteArray a(16, '\x0a');
    const QByteArray b(16, '\x0b');
    const auto channelMessage = [](const QByteArray &secret, const QString &text) {
        auto message = ChannelMessagesCompanion::insert(0, 1, text, 1);
        message.channelSecret = std::optional(secret);
        return message;
    };
    // Written before anything is connected, so it is not counted. Its text "old" matches none of
    // the conditions below, so it must not add its key to a later update or delete.
    await(database->run([&](SqlSession &s) { insertRow(s, channelMessage(b, QStringLiteral("old"))); }));

    struct Case {
        const char *name;
        std::function<void(SqlSession &)> write;
        QString table;
        QList<SqlValue> keys;
    };
    // The cases share one table and depend on their order: the update needs the "x" row of the
    // first case, and the delete needs the "y" rows of the second.
    const std::vector<Case> cases = {
        {"insert",
         [&](SqlSession &s) { insertRow(s, channelMessage(a, QStringLiteral("x"))); },
         QStringLiteral("channel_messages"),
         {a}},
        {"rows of one channel share its key",
         [&](SqlSession &s) {
             // The transaction turns three inserts into one commit, so one announcement is
             // expected, with the key listed once and not three times.
             s.transaction([&] {
                 for (int i = 0; i < 3; ++i)
                     insertRow(s, channelMessage(a, QStringLiteral("y")));
             });
         },
         QStringLiteral("channel_messages"),
         {a}},
        {"update names the conversation before and after",
         [&](SqlSession &s) {
             // Moves the "x" row from secret a to secret b. Listeners of both need to hear of it,
             // since one loses a row and the other gains it.
             updateRows(s, ChannelMessagesCompanion{.channelSecret = std::optional(b)},
                        QStringLiteral("\"text\" = 'x'"));
         },
         QStringLiteral("channel_messages"),
         {a, b}},
        {"delete names the conversation it left",
         [&](SqlSession &s) { deleteRows(s, QStringLiteral("channel_messages"), QStringLiteral("\"text\" = 'y'")); },
         QStringLiteral("channel_messages"),
         {a}},
        {"direct message names both keys",
         [&](SqlSession &s) {
             insertRow(s, ContactMessagesCompanion::insert(QStringLiteral("received"), QStringLiteral("to-key"),
                                                           QStringLiteral("from-key"), 0, 1, QStringLiteral("hi"), 1));
         },
         QStringLiteral("contact_messages"),
         {QStringLiteral("to-key"), QStringLiteral("from-key")}},
        {"table without conversations",
         [&](SqlSession &s) { addQuickMessage(s, QStringLiteral("q")); },
         QStringLiteral("quick_messages"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<TableUpdate> announced;
        // The lambda refers to a list that lives for one round of the loop, so the connection is
        // cut before the round ends.
        auto connection = QObject::connect(database, &Database::tablesUpdated,
                                           [&](const QList<TableUpdate> &updates) { announced.append(updates); });
        await(database->run(c.write));
        QObject::disconnect(connection);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced[0].table, c.table);
        QList<SqlValue> keys = announced[0].conversationKeys;
        QList<SqlValue> expected = c.keys;
        // The order of the keys is not part of what is promised, so both sides are sorted before
        // they are compared. Duplicates would still show up as a difference in length.
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }

    // A rolled-back write leaves no key behind for the next one.
    QList<TableUpdate> announced;
    QObject::connect(database, &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });
    // Throwing from the lambda is what rolls the transaction back, and the same exception reaches
    // the caller through the awaited task.
    EXPECT_THROW(await(database->transaction([&](SqlSession &s) {
                     insertRow(s, channelMessage(a, QStringLiteral("gone")));
                     throw DatabaseException(QStringLiteral("stop"));
                 })),
                 DatabaseException);
    await(database->run([&](SqlSession &s) { insertRow(s, channelMessage(b, QStringLiteral("kept"))); }));
    ASSERT_EQ(announced.size(), 1);
    // Had the key of the rolled-back insert stayed behind, this list would hold a as well as b.
    EXPECT_EQ(announced[0].conversationKeys, QList<SqlValue>{b});
}

// Guards against column positions that were learned inside a transaction and outlive its rollback.
// With the shifted positions still in use, the last insert would report values from one column too
// early in place of "to-key" and "from-key".
TEST_F(DatabaseTest, ConversationKeysFollowTheColumnsBackAfterARolledBackColumnChange) {
    Database *database = openDatabase();
    QList<TableUpdate> announced;
    QObject::connect(database, &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });
    // Dropping "status" moves "to" and "from" one place to the left, until the rollback puts it back.
    EXPECT_THROW(await(database->transaction([](SqlSession &s) {
                     s.execute(QStringLiteral("ALTER TABLE \"contact_messages\" DROP COLUMN \"status\""));
                     // A write has to happen while the column is gone, so that the changed layout
                     // is really put to use before the rollback. It is plain SQL because the
                     // companion's insert would also fill "status".
                     s.write(QStringLiteral(
                         "INSERT INTO \"contact_messages\" (\"to\", \"from\", \"txt_type\", \"sender_timestamp\", "
                         "\"text\", \"timestamp\") VALUES ('to-gone', 'from-gone', 0, 1, 'gone', 1)"));
                     throw DatabaseException(QStringLiteral("stop"));
                 })),
                 DatabaseException);
    await(database->run([](SqlSession &s) {
        insertRow(s, ContactMessagesCompanion::insert(QStringLiteral("received"), QStringLiteral("to-key"),
                                                      QStringLiteral("from-key"), 0, 1, QStringLiteral("hi"), 1));
    }));
    ASSERT_EQ(announced.size(), 1);
    QList<SqlValue> keys = announced[0].conversationKeys;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QList<SqlValue>{QStringLiteral("from-key"), QStringLiteral("to-key")}));
}

// One commit gives one announcement, however many tables it wrote to, with one entry per table.
TEST_F(DatabaseTest, TransactionAnnouncesOnceAfterCommitAndNothingWhenRolledBack) {
    Database *database = openDatabase();
    QList<QList<TableUpdate>> announced;
    QObject::connect(database, &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });

    await(database->transaction([](SqlSession &s) {
        addQuickMessage(s, QStringLiteral("a"));
        addQuickMessage(s, QStringLiteral("b"));
        insertRow(s, RegionTransportKeysCompanion::insert(QStringLiteral("#uk"), QByteArray(16, '\x01')));
    }));
    ASSERT_EQ(announced.size(), 1);
    ASSERT_EQ(announced[0].size(), 2);
    // Entries are expected in the order in which the tables were first written: quick_messages,
    // then region_transport_keys.
    EXPECT_EQ(announced[0][0].table, QStringLiteral("quick_messages"));
    EXPECT_EQ(announced[0][0].inserted.size(), 2);
    EXPECT_EQ(announced[0][1].table, QStringLiteral("region_transport_keys"));

    EXPECT_THROW(await(database->transaction([](SqlSession &s) {
                     addQuickMessage(s, QStringLiteral("c"));
                     throw DatabaseException(QStringLiteral("stop"));
                 })),
                 DatabaseException);
    // The count stays at one from the first transaction, and the two rows left show that "c" was
    // undone and not merely kept quiet.
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(await(database->run([](SqlSession &s) { return selectRows<QuickMessage>(s); })).size(), 2);
}

TEST_F(DatabaseTest, WatchEmitsOnListeningAndAfterWritesToItsTablesOnly) {
    Database *database = openDatabase();
    auto watch = watchQuickMessages(database);
    Emissions emissions;
    emissions.listenTo(*watch);
    // Listening alone triggers a first run, so an empty table still gives one emission with no
    // rows.
    ASSERT_TRUE(runUntil([&] { return emissions.count == 1; }));
    EXPECT_TRUE(emissions.last.isEmpty());

    await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("hello")); }));
    ASSERT_TRUE(runUntil([&] { return emissions.count == 2; }));
    ASSERT_EQ(emissions.last.size(), 1);
    EXPECT_EQ(emissions.last[0].text_, QStringLiteral("hello"));

    // Another table, and an update or delete that matches no row: no new run.
    await(database->run(
        [](SqlSession &s) { return insertRow(s, RegionTransportKeysCompanion::insert(QStringLiteral("#a"), "k")); }));
    // No row has id 999, so this update and the delete after it change nothing and must not cause
    // another run.
    await(database->run([](SqlSession &s) {
        return updateRows(s, QuickMessagesCompanion{.text_ = QStringLiteral("x")}, QStringLiteral("\"id\" = ?"),
                          {int64_t(999)});
    }));
    await(database->run([](SqlSession &s) {
        return deleteRows(s, QStringLiteral("quick_messages"), QStringLiteral("\"id\" = ?"), {int64_t(999)});
    }));
    // Every change announced so far has been read.
    ASSERT_TRUE(runUntil([&] { return watch->isIdle(); }));
    // Checked only once the watch is idle, because a run still under way could otherwise raise the
    // count after the check.
    EXPECT_EQ(emissions.count, 2);
}

TEST_F(DatabaseTest, WatchRunsCoalesceWithinOneTurn) {
    Database *database = openDatabase();
    auto watch = watchQuickMessages(database);
    Emissions emissions;
    emissions.listenTo(*watch);
    ASSERT_TRUE(runUntil([&] { return emissions.count == 1; }));

    // Fifty writes issued together, as a message backlog is drained.
    std::vector<QCoro::Task<int64_t>> writes;
    // The tasks are collected and not awaited here, so that many commits can land close together.
    for (int i = 0; i < 50; ++i)
        writes.push_back(database->run([i](SqlSession &s) { return addQuickMessage(s, QString::number(i)); }));
    for (auto &write : writes)
        await(std::move(write));
    // Both conditions are needed: the full result shows that no write was missed, and idleness
    // shows that no further run is still to come.
    ASSERT_TRUE(runUntil([&] { return emissions.last.size() == 50 && watch->isIdle(); }));
    // One run per write would give 51 emissions including the first. The limit is not an exact
    // number because it depends on how the commits fall across turns of the event loop.
    EXPECT_LE(emissions.count, 4);
    EXPECT_EQ(emissions.last.size(), 50);
}

TEST_F(DatabaseTest, WatchWithAMinimumIntervalRunsOncePerIntervalAndReadsTheLastChange) {
    Database *database = openDatabase();
    auto watch = watchQuickMessages(database);
    const auto interval = std::chrono::milliseconds(300);
    // Set before listening starts, so that the interval already applies to the first run.
    watch->setMinimumInterval(interval);
    Emissions emissions;
    emissions.listenTo(*watch);
    ASSERT_TRUE(runUntil([&] { return emissions.count == 1; }));

    // Writes one after another, each committed before the next is issued, as
    // a backlog is drained: each one a turn of its own.
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 40; ++i)
        await(database->run([i](SqlSession &s) { return addQuickMessage(s, QString::number(i)); }));
    // Measured before the final wait, so it covers only the writes. The limit below follows from
    // it: a burst of 700 ms holds two whole intervals of 300 ms, giving at most 2 + 2 + 1 = 5
    // emissions, where one per write would give 41.
    const auto took = std::chrono::milliseconds(burst.elapsed());
    ASSERT_TRUE(runUntil([&] { return emissions.last.size() == 40 && watch->isIdle(); }));
    // The first run after the quiet start, then at most one per interval begun.
    EXPECT_LE(emissions.count, 2 + int(took / interval) + 1);

    // A change after a quiet interval gives one run, which reads it.
    waitPast(interval);
    // Taken after the quiet interval, so the check below counts only what the late write causes.
    const int before = emissions.count;
    await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("late")); }));
    ASSERT_TRUE(runUntil([&] { return emissions.count == before + 1; }));
    // The forty rows of the burst and the late one.
    EXPECT_EQ(emissions.last.size(), 41);
    ASSERT_TRUE(runUntil([&] { return watch->isIdle(); }));
    // Looked at again once idle, to catch a needless second run for the same change.
    EXPECT_EQ(emissions.count, before + 1);
}

TEST_F(DatabaseTest, FailingWatchReportsTheErrorAndKeepsWatching) {
    Database *database = openDatabase();
    // Shared with the query, which reads it on each run. It is switched off after the error has
    // come in and before the write that calls for the next run.
    auto failing = std::make_shared<bool>(true);
    auto watch = database->watch<int>({QStringLiteral("quick_messages")}, [failing](SqlSession &s) {
        // The failing statement names a table that does not exist, while the watch itself is
        // registered for quick_messages. A write there must therefore start a new run although the
        // last one failed.
        if (*failing) s.select(QStringLiteral("SELECT * FROM no_such_table"));
        return 7;
    });
    QStringList errors;
    int value = 0;
    QObject context;
    watch->listen(
        &context, [&](int v) { value = v; }, [&](const QString &error) { errors.append(error); });
    ASSERT_TRUE(runUntil([&] { return !errors.isEmpty(); }));
    EXPECT_TRUE(errors[0].contains(QLatin1String("no such table"))) << errors[0].toStdString();
    *failing = false;
    await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("x")); }));
    EXPECT_TRUE(runUntil([&] { return value == 7; }));
}

TEST_F(DatabaseTest, InsertLackingARequiredColumnIsRefusedBeforeAnySql) {
    Database *database = openDatabase();
    QSignalSpy announced(database, &Database::tablesUpdated);
    try {
        // Sets a favourite flag but no text, which is the required column.
        await(database->run([](SqlSession &s) { return insertRow(s, QuickMessagesCompanion{.isFavourite = true}); }));
        FAIL() << "insert without text succeeded";
    } catch (const DatabaseException &error) {
        // The wording is that of the companion check and not SQLite's own NOT NULL message, which
        // shows that the insert was stopped earlier.
        EXPECT_EQ(error.message(), QStringLiteral("insert into quick_messages lacks the required column text"));
    }
    // Counts the rows by opening the file itself, so the answer does not depend on the Database
    // under test.
    EXPECT_EQ(SqliteFile(filePath()).scalar(QStringLiteral("SELECT COUNT(*) FROM quick_messages")).toInt(), 0);
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(DatabaseTest, NullInANotNullColumnIsAClearError) {
    Database *database = openDatabase();
    // SQLite refuses the write itself...
    try {
        // Raw SQL goes around the companion check, so that SQLite's own constraint is what
        // answers.
        await(DatabaseTestSeam::customStatement(*database,
                                                QStringLiteral("INSERT INTO quick_messages (text) VALUES (NULL)")));
        FAIL();
    } catch (const DatabaseException &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("NOT NULL constraint failed: quick_messages.text")))
            << error.what();
    }
    // ...and a row that holds one anyway (a column added without NOT NULL) does not map.
    await(DatabaseTestSeam::customStatement(
        *database,
        QStringLiteral("CREATE TABLE loose (id INTEGER, text TEXT, is_favourite INTEGER, sort_order INTEGER)")));
    // The table has the columns of quick_messages, but "text" may be NULL there, so SQLite accepts
    // the row.
    await(DatabaseTestSeam::customStatement(*database, QStringLiteral("INSERT INTO loose VALUES (1, NULL, 0, 0)")));
    try {
        await(database->run(
            [](SqlSession &s) { return readRows<QuickMessage>(s.select(QStringLiteral("SELECT * FROM loose"))); }));
        FAIL();
    } catch (const DatabaseException &error) {
        // The error names quick_messages although the row came from "loose", because the names are
        // those of the type being read and not of the table selected from.
        EXPECT_EQ(error.message(), QStringLiteral("NULL in NOT NULL column quick_messages.text"));
    }
}

TEST_F(DatabaseTest, InvalidNamesAreRefusedBeforeAnyPathIsBuilt) {
    // In turn: empty, one character short, one too long, capital letters, a path step and a letter
    // beyond f. The last two are exactly 64 characters long (3 + 61 and 63 + 1), so a check of
    // length alone would let them pass.
    for (const QString &name :
         {QString(), QString(63, QLatin1Char('a')), QString(65, QLatin1Char('a')), QString(64, QLatin1Char('A')),
          QStringLiteral("../") + QString(61, QLatin1Char('a')), QString(63, QLatin1Char('a')) + QStringLiteral("g")}) {
        EXPECT_FALSE(Database::isValidName(name)) << name.toStdString();
        // The constructor itself has to throw; nothing is awaited here.
        EXPECT_THROW(Database database(name), DatabaseException);
        EXPECT_THROW(Database::fileName(name), DatabaseException);
    }
    EXPECT_EQ(Database::fileName(radioKey('0')),
              QStringLiteral("trellune_") + QString(64, QLatin1Char('0')) + QStringLiteral(".sqlite"));
    // Neither the refused names nor the call to fileName may leave a file behind in the folder.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(DatabaseTest, ClosingEndsWatchesAndLaterOperationsFail) {
    Database *database = openDatabase();
    auto watch = watchQuickMessages(database);
    QSignalSpy ended(watch.get(), &QueryWatcher::ended);
    // Starts the watch without a listener, since only its end matters here.
    watch->start();
    await(database->close());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_THROW(await(DatabaseTestSeam::customSelect(*database, QStringLiteral("SELECT 1"))), DatabaseException);
    // A second close must finish without an error. The fixture depends on that, because it closes
    // each of its databases again when the test ends.
    await(database->close());
}

TEST_F(DatabaseTest, ACallerResumesAsItsResultArrivesAfterTheAnnouncementAndMayDropTheDatabaseThere) {
    // Held by the test and not by the fixture, because it is destroyed halfway through and the
    // fixture would close it again afterwards.
    auto database = std::make_unique<Database>(radioKey('b'));
    await(database->waitUntilReady());
    QList<TableUpdate> announced;
    QObject::connect(database.get(), &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });
    bool afterAnnouncement = false;
    bool closed = false;
    // The coroutine reaches its captures through this lambda object, so the lambda is kept in a
    // named variable that outlives the run.
    auto caller = [&]() -> QCoro::Task<void> {
        co_await database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("a")); });
        // Read straight after resuming, so it records whether the announcement had already been
        // delivered by then.
        afterAnnouncement = !announced.isEmpty();
        // Closed and destroyed from inside the event that handed the result over.
        co_await database->close();
        database.reset();
        closed = true;
    };
    // The task is kept, not awaited, while the event loop below drives the coroutine to its end.
    auto running = caller();
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_TRUE(afterAnnouncement) << "the caller resumed before the change was announced";
    // Opened after the Database is gone, so the row can only come from what was written to disk.
    SqliteFile file(filePath(radioKey('b')));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT COUNT(*) FROM quick_messages")).toInt(), 1);
}

TEST_F(DatabaseTest, ReopeningKeepsTheData) {
    Database *database = openDatabase();
    await(database->run([](SqlSession &s) { return addQuickMessage(s, QStringLiteral("kept")); }));
    await(database->close());
    // The same default name leads to the same file, so this second object reads what the first one
    // wrote. The first is closed beforehand but stays in the fixture's list.
    Database *again = openDatabase();
    const auto rows = await(again->run([](SqlSession &s) { return selectRows<QuickMessage>(s); }));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text_, QStringLiteral("kept"));
}
