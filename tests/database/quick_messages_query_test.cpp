/*
 * Checks the queries on quick messages and on the local command line history through the calls of
 * Database. Changes are made with awaited calls, and the lists are read from a WatchRecorder,
 * which collects each result that a watch query delivers. A result can arrive after the call that
 * caused it has returned, so where several changes follow each other a test waits for the expected
 * content and not for a number of results.
 */
#include "store_query_fixture.h"

using testing_support::await;

namespace {
// Keeps the order of the list, so comparing the result checks the sorting along with the content.
QStringList texts(const QList<QuickMessage> &messages) {
    QStringList result;
    for (const QuickMessage &message : messages)
        result.append(message.text_);
    return result;
}
} // namespace

using QuickMessagesQueryTest = StoreQueryTest;

TEST_F(QuickMessagesQueryTest, NewMessagesGoToTheEndOfTheOrder) {
    WatchRecorder<QList<QuickMessage>> quick(db->watchQuickMessages());
    EXPECT_TRUE(quick.waitFor(1).isEmpty());
    const int64_t a = await(db->insertQuickMessage(QStringLiteral("a"), false));
    await(db->insertQuickMessage(QStringLiteral("b"), true));
    const int64_t c = await(db->insertQuickMessage(QStringLiteral("c"), false));
    ASSERT_TRUE(testing_support::runUntil([&] { return quick.values.back().size() == 3; }));
    const auto rows = quick.values.back();
    EXPECT_EQ(rows[0].sortOrder, 0);
    EXPECT_EQ(rows[1].sortOrder, 1);
    EXPECT_TRUE(rows[1].isFavourite);
    EXPECT_EQ(rows[2].sortOrder, 2);

    // Deleting the last leaves the gap below it; the next takes the highest remaining plus one.
    await(db->deleteQuickMessage(c));
    await(db->deleteQuickMessage(a));
    // Only b is left, with order 1, so d gets 1 + 1 = 2, the number c had. Taking the row count
    // instead would give 1, which b already has.
    await(db->insertQuickMessage(QStringLiteral("d"), false));
    ASSERT_TRUE(testing_support::runUntil([&] {
        return texts(quick.values.back()) == QStringList{QStringLiteral("b"), QStringLiteral("d")};
    }));
    EXPECT_EQ(quick.values.back()[1].sortOrder, 2);

    await(db->deleteAllQuickMessages());
    ASSERT_TRUE(testing_support::runUntil([&] { return quick.values.back().isEmpty(); }));
    // Ids are not used again, even after the table was emptied: e must get a higher id than c,
    // although no row is left to count on from.
    EXPECT_EQ(await(db->insertQuickMessage(QStringLiteral("e"), false)) > c, true);
}

TEST_F(QuickMessagesQueryTest, UpdatesKeepThePlace) {
    await(db->insertQuickMessage(QStringLiteral("a"), false));
    const int64_t b = await(db->insertQuickMessage(QStringLiteral("b"), false));
    // Both updates return the number of rows they changed: 1 for b, and 0 without an error for
    // 999, an id that no row has.
    EXPECT_EQ(await(db->updateQuickMessage(b, QStringLiteral("B"), true)), 1);
    EXPECT_EQ(await(db->updateQuickMessageIsFavourite(b, false)), 1);
    EXPECT_EQ(await(db->updateQuickMessage(999, QStringLiteral("x"), true)), 0);
    EXPECT_EQ(await(db->updateQuickMessageIsFavourite(999, true)), 0);
    WatchRecorder<QList<QuickMessage>> quick(db->watchQuickMessages());
    const auto rows = quick.waitFor(1);
    EXPECT_EQ(texts(rows), (QStringList{QStringLiteral("a"), QStringLiteral("B")}));
    EXPECT_EQ(rows[1].sortOrder, 1);
    // The first update made b a favourite and the second took that back, without touching the text
    // or the place.
    EXPECT_FALSE(rows[1].isFavourite);
}

TEST_F(QuickMessagesQueryTest, ReorderingRenumbersOnlyWhatMovedInOneCommit) {
    for (const char *text : {"a", "b", "c"})
        await(db->insertQuickMessage(QString::fromUtf8(text), false));
    WatchRecorder<QList<QuickMessage>> quick(db->watchQuickMessages());
    QList<QuickMessage> rows = quick.waitFor(1);
    QList<QList<TableUpdate>> announced;
    // Records what each commit announces, so that the number of commits can be checked apart from
    // the number of watch results.
    QObject::connect(db, &Database::tablesUpdated,
                     [&](const QList<TableUpdate> &updates) { announced.append(updates); });

    // Nothing moved: no update, no new result.
    await(db->updateQuickMessagesOrder(rows));
    EXPECT_EQ(quick.settledCount(), 1u);
    EXPECT_TRUE(announced.isEmpty());

    // Turns a, b, c into c, a, b. The structs keep their old sortOrder; the position in the list
    // is what counts. Here each row moves: c from 2 to 0, a from 0 to 1, b from 1 to 2. That makes
    // three ids, all in a single announcement.
    rows.prepend(rows.takeLast());
    await(db->updateQuickMessagesOrder(rows));
    EXPECT_EQ(texts(quick.waitFor(2)), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(quick.settledCount(), 2u);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0][0].updated.size(), 3);
}

TEST_F(QuickMessagesQueryTest, EqualOrdersAreListedById) {
    const int64_t a = await(db->insertQuickMessage(QStringLiteral("a"), false));
    const int64_t b = await(db->insertQuickMessage(QStringLiteral("b"), false));
    // The position in the list becomes the new order, so this swaps the two: b gets 0 and a gets
    // 1. The next call lists a alone, at position 0, so both rows now have 0 and the smaller id,
    // that of a, decides.
    await(db->updateQuickMessagesOrder({QuickMessage{.id = b, .sortOrder = 1}, QuickMessage{.id = a, .sortOrder = 0}}));
    await(db->updateQuickMessagesOrder({QuickMessage{.id = a, .sortOrder = 1}}));
    WatchRecorder<QList<QuickMessage>> quick(db->watchQuickMessages());
    EXPECT_EQ(texts(quick.waitFor(1)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(QuickMessagesQueryTest, CommandLineHistoryIsNewestFirst) {
    WatchRecorder<QList<LocalCommandLineMessage>> history(db->watchLocalCommandLineMessages());
    EXPECT_TRUE(history.waitFor(1).isEmpty());
    await(db->insertLocalCommandLineMessage(QStringLiteral("ver"), true));
    // Moves the clock by hand, so the two entries differ in time and "newest first" does not rest
    // on a tie.
    now += 20;
    await(db->insertLocalCommandLineMessage(QStringLiteral("v1.2"), false));
    ASSERT_TRUE(testing_support::runUntil([&] { return history.values.back().size() == 2; }));
    const auto rows = history.values.back();
    EXPECT_EQ(rows[0].text_, QStringLiteral("v1.2"));
    EXPECT_FALSE(rows[0].isOutgoing);
    // The clock value is stored as it is, not cut down to seconds.
    EXPECT_EQ(rows[0].timestamp, now);
    EXPECT_TRUE(rows[1].isOutgoing);

    await(db->deleteLocalCommandLineMessages());
    ASSERT_TRUE(testing_support::runUntil([&] { return history.values.back().isEmpty(); }));
}
