// The visible discover list: one table of the filter, order and search cases,
// and the model following the store by rows.
#include "discover_fixture.h"

#include "screens/discover/discover_list.h"
#include "screens/discover/discover_list_model.h"
#include "screens/discover/discover_screen_state.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Builds a row without a database. The id and, unless first is given, the first key byte come from
// lastMod, so rows of different times below 256 get different keys: 100 gives a key starting 0x64.
// A first of 0 counts as not given.
DiscoveredContact node(const char *name, int type, int64_t lastMod, std::optional<QByteArray> path = std::nullopt,
                       std::optional<int64_t> pathLen = std::nullopt, char first = 0) {
    DiscoveredContact row;
    row.id = lastMod;
    row.publicKey = QByteArray(1, first ? first : char(lastMod)) + QByteArray(31, '\x01');
    row.type = type;
    row.advName = QString::fromUtf8(name);
    row.lastMod = lastMod;
    row.advertPath = std::move(path);
    row.advertPathLen = pathLen;
    return row;
}

// The heard rows of the table: hop counts 0, 1, 3 and none, a length byte of
// 255, and a row with 3 path bytes but no length byte.
QList<DiscoverList::SharedEntry> heard() {
    // Listed from newest to oldest, so the order by time leaves the entries as they stand and
    // equal hop counts can be checked against this order. Type 7 belongs to none of the named
    // filters and shows up only under all.
    const QList<DiscoveredContact> rows{
        node("Zero", 2, 100, QByteArray(64, '\0'), 0),                       // direct, 1-byte
        node("One two-byte", 2, 90, QByteArray::fromHex("a1b2"), 0x41),      // 1 hop, 2-byte
        node("Three", 1, 80, QByteArray::fromHex("010203"), 3),              // 3 hops, 1-byte
        node("No path", 2, 70),                                              // no hop count
        node("Flood", 3, 60, QByteArray(64, '\0'), 255),                     // 63 for the order
        node("Old row", 4, 50, QByteArray::fromHex("aabbcc"), std::nullopt), // 3 bytes, no length
        node("Has blank", 1, 40, std::nullopt, std::nullopt, '\xA1'),
        node("Other", 7, 30),
    };
    // The entries are shared and constant, and compute answers with positions in this list, not
    // with copies of the rows.
    QList<DiscoverList::SharedEntry> entries;
    for (const DiscoveredContact &row : rows)
        entries.append(std::make_shared<const DiscoverList::Entry>(row));
    return entries;
}

// A filter, the names it leaves in their exact order, and the search field's hint.
struct ListCase {
    const char *name;
    DiscoverList::Filter filter;
    QStringList expected;
    QString hint;
};

void PrintTo(const ListCase &c, std::ostream *out) { *out << c.name; }

// The defaults let everything through, newest first, so a case names only what it restricts.
DiscoverList::Filter filter(QStringList types = {QStringLiteral("all")}, std::optional<int> size = std::nullopt,
                            DiscoverList::Order order = DiscoverList::Order::HeardRecently, QString query = {}) {
    DiscoverList::Filter f;
    f.types = std::move(types);
    f.hashSize = size;
    f.order = order;
    f.query = std::move(query);
    return f;
}

class DiscoverListTest : public ::testing::TestWithParam<ListCase> {};

// Runs the pure computation without a model. The set of contacts is empty, so no entry counts as
// added.
TEST_P(DiscoverListTest, TheVisibleListAndTheHint) {
    const ListCase &c = GetParam();
    const QList<DiscoverList::SharedEntry> entries = heard();
    const DiscoverList::Result result = DiscoverList::compute(entries, {}, c.filter);
    QStringList names;
    // The visible list holds indices into entries, already in display order; they are turned into
    // names so that a failure is readable.
    for (const qsizetype index : result.visible)
        names.append(entries.at(index)->row.advName);
    EXPECT_EQ(names, c.expected);
    // The count for the hint is taken before the search: the query <A1 leaves one row visible, but
    // the hint still says 8.
    EXPECT_EQ(DiscoverList::searchHint(result.filteredCount, c.filter.types), c.hint);
}

using Order = DiscoverList::Order;
// All names in the order of heard(), which is also the order by time.
const QStringList kAll{QStringLiteral("Zero"),      QStringLiteral("One two-byte"), QStringLiteral("Three"),
                       QStringLiteral("No path"),   QStringLiteral("Flood"),        QStringLiteral("Old row"),
                       QStringLiteral("Has blank"), QStringLiteral("Other")};

// A length byte of 0x41 is one 2-byte hop. Rows without a path pass a size of one and fail a size
// of two, and 255 is treated the same way. In the hop orders 255 counts as 63, the two rows with 3
// hops keep their order by time, and rows without a hop count come last in both directions. A
// query with < matches the start of the key and one with > its end; a single blank is searched for
// as it is, not trimmed away. If all is among the types, the others have no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoverListTest,
    ::testing::Values(
        ListCase{"everything_newest_first", filter(), kAll, QStringLiteral("Search 8 Contacts...")},
        ListCase{"repeaters_of_two_bytes",
                 filter({QStringLiteral("repeater")}, 2),
                 {QStringLiteral("One two-byte")},
                 QStringLiteral("Search 1 Repeater...")},
        ListCase{"repeaters_of_one_byte_with_the_pathless",
                 filter({QStringLiteral("repeater")}, 1),
                 {QStringLiteral("Zero"), QStringLiteral("No path")},
                 QStringLiteral("Search 2 Repeaters...")},
        ListCase{"length_byte_255_fails_a_size_of_two",
                 filter({QStringLiteral("room")}, 2),
                 {},
                 QStringLiteral("Search 0 Room Servers...")},
        ListCase{"length_byte_255_counts_as_pathless",
                 filter({QStringLiteral("room")}, 1),
                 {QStringLiteral("Flood")},
                 QStringLiteral("Search 1 Room Server...")},
        ListCase{"least_hops",
                 filter({QStringLiteral("all")}, std::nullopt, Order::LeastHops),
                 {QStringLiteral("Zero"), QStringLiteral("One two-byte"), QStringLiteral("Three"),
                  QStringLiteral("Old row"), QStringLiteral("Flood"), QStringLiteral("No path"),
                  QStringLiteral("Has blank"), QStringLiteral("Other")},
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"most_hops",
                 filter({QStringLiteral("all")}, std::nullopt, Order::MostHops),
                 {QStringLiteral("Flood"), QStringLiteral("Three"), QStringLiteral("Old row"),
                  QStringLiteral("One two-byte"), QStringLiteral("Zero"), QStringLiteral("No path"),
                  QStringLiteral("Has blank"), QStringLiteral("Other")},
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"key_prefix",
                 filter({QStringLiteral("all")}, std::nullopt, Order::HeardRecently, QStringLiteral("<A1")),
                 {QStringLiteral("Has blank")},
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"key_suffix",
                 filter({QStringLiteral("all")}, std::nullopt, Order::HeardRecently, QStringLiteral("0101>")), kAll,
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"blanks_match_only_names_with_blanks",
                 filter({QStringLiteral("all")}, std::nullopt, Order::HeardRecently, QStringLiteral(" ")),
                 {QStringLiteral("One two-byte"), QStringLiteral("No path"), QStringLiteral("Old row"),
                  QStringLiteral("Has blank")},
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"name_in_any_case",
                 filter({QStringLiteral("all")}, std::nullopt, Order::HeardRecently, QStringLiteral("tHrEe")),
                 {QStringLiteral("Three")},
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"all_with_another_type", filter({QStringLiteral("all"), QStringLiteral("sensor")}), kAll,
                 QStringLiteral("Search 8 Contacts...")},
        ListCase{"users",
                 filter({QStringLiteral("chat")}),
                 {QStringLiteral("Three"), QStringLiteral("Has blank")},
                 QStringLiteral("Search 2 Users...")},
        ListCase{"sensors",
                 filter({QStringLiteral("sensor")}),
                 {QStringLiteral("Old row")},
                 QStringLiteral("Search 1 Sensor...")}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// The text shown and the number used for sorting are worked out differently, so the two can
// disagree for the same row, as they do for a path without a length byte.
TEST(DiscoverListHops, TheItemTextOfEachPathKind) {
    EXPECT_EQ(DiscoverList::hopText(node("a", 1, 1, QByteArray(64, '\0'), 0)), QStringLiteral("Direct"));
    EXPECT_EQ(DiscoverList::hopText(node("a", 1, 1, QByteArray::fromHex("a1b2"), 0x41)), QStringLiteral("1 hop"));
    EXPECT_EQ(DiscoverList::hopText(node("a", 1, 1, QByteArray::fromHex("010203"), 3)), QStringLiteral("3 hops"));
    // No length byte: read as one 1-byte hop, while the order counts 3.
    EXPECT_EQ(DiscoverList::hopText(node("a", 1, 1, QByteArray::fromHex("aabbcc"))), QStringLiteral("1 hop"));
    EXPECT_EQ(DiscoverList::hopCount(node("a", 1, 1, QByteArray::fromHex("aabbcc"))), 3);
    // Shown as Direct, although the same byte sorts as 63 hops in the table above.
    EXPECT_EQ(DiscoverList::hopText(node("a", 1, 1, QByteArray(64, '\0'), 255)), QStringLiteral("Direct"));
    // Neither path nor length: there is no text at all, which is different from Direct.
    EXPECT_FALSE(DiscoverList::hopText(node("a", 1, 1)).has_value());
}

// Hides the entries whose public key is among the contacts. Only keys are compared, so names and
// types play no part.
TEST(DiscoverListHidden, AddedNodesLeaveWhenShowAddedIsOff) {
    const QList<DiscoverList::SharedEntry> entries = heard();
    DiscoverList::Filter f = filter();
    f.showAdded = false;
    const QSet<QByteArray> contacts{entries.at(0)->row.publicKey, entries.at(2)->row.publicKey};
    const DiscoverList::Result result = DiscoverList::compute(entries, contacts, f);
    // Unlike a search, hiding lowers the count used for the hint: 8 entries minus 2 contacts.
    EXPECT_EQ(result.filteredCount, 6);
    // The two hidden entries are looked for by their index in the full list, the same 0 and 2 that
    // supplied the contact keys.
    EXPECT_FALSE(result.visible.contains(0));
    EXPECT_FALSE(result.visible.contains(2));
}
} // namespace

class DiscoverListModelTest : public DiscoverTest {};

// Takes one attached model through an update, an insert, a deletion, a filter change and a full
// clear. Each must reach the view as row changes, because a reset would make it lose its scroll
// position and selection.
TEST_F(DiscoverListModelTest, StoreChangesArriveAsRowsNeverAsAReset) {
    const int64_t a = addNode(key('\x01'), QStringLiteral("Alpha"), 1, 100);
    const int64_t b = addNode(key('\x02'), QStringLiteral("Bravo"), 2, 90);
    addNode(key('\x03'), QStringLiteral("Charlie"), 2, 80);
    DiscoverListModel model;
    // Checks the model's own rules at each signal, such as matching begin and end calls. In this
    // mode it logs a breach as a warning instead of stopping the program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // The spies are in place before attach, so the first load is covered as well and must not be a
    // reset either.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    // Rows arrive asynchronously, so each store change from here on is followed by runUntil before
    // the model is read.
    model.attach(database);
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 3; }));

    // A new advert of Charlie moves it to the top.
    const auto charlie = DiscoveredContactsCompanion::insert(
        {.publicKey = key('\x03'), .type = 2, .advName = QStringLiteral("Charlie"), .lastAdvert = 1, .lastMod = 200});
    // The conflict on public_key updates the stored row instead of adding a second one, so the
    // list keeps its three rows.
    await(database->run([charlie](SqlSession &s) { return upsertRow(s, charlie, {QStringLiteral("public_key")}); }));
    // Waits for the name at the top, because the row count is 3 before and after this change and
    // would prove nothing.
    ASSERT_TRUE(runUntil([&] { return model.visibleRow(0).advName == QStringLiteral("Charlie"); }));
    EXPECT_EQ(moves.size(), 1);
    addNode(key('\x04'), QStringLiteral("Delta"), 4, 300);
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 4; }));
    EXPECT_EQ(model.visibleRow(0).advName, QStringLiteral("Delta"));
    await(database->deleteDiscoveredContactById(b));
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 3; }));
    DiscoverList::Filter f = model.filter();
    f.order = DiscoverList::Order::MostHops;
    // Delta, Charlie and Alpha all contain an a, in either case, so the query hides none of the
    // three that remain.
    f.query = QStringLiteral("a");
    model.setFilter(f);
    // Read without waiting: setFilter updates the rows before it returns, unlike a change in the
    // store.
    EXPECT_EQ(model.rowCount(), 3);
    await(database->deleteAllDiscoveredContacts());
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 0; }));
    EXPECT_TRUE(resets.isEmpty());
    // At least the first load and Delta. The number of signals for one load is left open, so this
    // is a lower bound.
    EXPECT_GE(inserts.size(), 2);
    // At least the deletion of Bravo and the final clear.
    EXPECT_GE(removals.size(), 2);
    Q_UNUSED(a);
}

// With 60 rows and hop counts cycling through 0 to 6, the order by hops differs widely from the
// order by time, which takes the model beyond moving single rows.
TEST_F(DiscoverListModelTest, ASortOfManyRowsKeepsEveryRowAndItsData) {
    // The length i % 7 stays below 64, so it means hops of one byte, and each count from 0 to 6 is
    // shared by eight or nine rows.
    for (int i = 0; i < 60; ++i)
        addNode(key(char(i + 1)), QStringLiteral("n%1").arg(i), 2, 1000 - i, QByteArray(64, '\0'), i % 7);
    DiscoverListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.attach(database);
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 60; }));
    // The row a view holds on to follows its row to its new place.
    const QPersistentModelIndex held = model.index(0);
    const QString heldName = model.visibleRow(0).advName;
    // Created after the first load, so these two spies see only what the new order causes.
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    DiscoverList::Filter f = model.filter();
    f.order = DiscoverList::Order::LeastHops;
    model.setFilter(f);
    ASSERT_EQ(model.rowCount(), 60);
    // Neighbours may be equal, since many rows share a hop count; only a drop from one row to the
    // next is wrong.
    for (int row = 1; row < 60; ++row)
        EXPECT_LE(DiscoverList::hopCount(model.visibleRow(row - 1)), DiscoverList::hopCount(model.visibleRow(row)));
    // The role Qt::UserRole + 2 delivers the name. Reading it through data checks that roles and
    // visibleRow refer to the same row after the sort.
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 2).toString(), model.visibleRow(0).advName);
    // A new order of many rows is one layout change, not a move for each.
    EXPECT_EQ(layouts.size(), 1);
    EXPECT_TRUE(moves.isEmpty());
    // Fatal, because an invalid index has row -1, which must not reach visibleRow.
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(model.visibleRow(held.row()).advName, heldName);
    EXPECT_TRUE(resets.isEmpty());
}

// Types alternate from row to row, so a filter on one of them takes out every second row: 150 gaps
// of one row each, the worst case for a model that signals each run on its own.
TEST_F(DiscoverListModelTest, AFilterThatScattersRowsKeepsTheModelConsistent) {
    // A single first byte cannot tell 300 keys apart, so the fill changes after 250: rows 0 and
    // 250 both start with 1, but are filled with 1 and 2.
    for (int i = 0; i < 300; ++i)
        addNode(key(char(i % 250 + 1), char(i / 250 + 1)), QStringLiteral("n%1").arg(i), 1 + i % 2, 1000 - i);
    DiscoverListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.attach(database);
    ASSERT_TRUE(runUntil([&] { return model.rowCount() == 300; }));
    // The order matters: the first filter narrows the full list, the second widens it again and
    // the third narrows it to the other half.
    for (const QString &type : {QStringLiteral("repeater"), QStringLiteral("all"), QStringLiteral("chat")}) {
        // New spies for each filter, so the counts below belong to one setFilter call and not to
        // the load or an earlier round.
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        DiscoverList::Filter f = model.filter();
        f.types = {type};
        model.setFilter(f);
        // Even and odd i split the 300 nodes evenly into types 1 and 2.
        const int expected = type == QLatin1String("all") ? 300 : 150;
        ASSERT_EQ(model.rowCount(), expected);
        // 150 separate runs in or out: the rows go out at once and come in at once.
        EXPECT_EQ(removals.size(), 1);
        // One insertion is expected for each filter, even for those that only narrow the list, and
        // one removal even where it only widens.
        EXPECT_EQ(inserts.size(), 1);
        for (int row = 0; row < expected; ++row) {
            if (type != QLatin1String("all")) {
                EXPECT_EQ(model.visibleRow(row).type, type == QLatin1String("chat") ? 1 : 2);
            }
            // Compares the name from data with the row itself at each position, so an index left
            // pointing at the wrong entry is found wherever it is.
            EXPECT_EQ(model.data(model.index(row, 0), Qt::UserRole + 2).toString(), model.visibleRow(row).advName);
        }
    }
    EXPECT_TRUE(resets.isEmpty());
}
