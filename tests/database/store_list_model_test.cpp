#include "store_query_fixture.h"

#include "database/channel_message_list_query.h"
#include "database/rows/channel_messages_companion.h"
#include "database/store_list_model.h"
#include "support/counting_query.h"

#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>

using testing_support::await;
using testing_support::CountingQuery;
using testing_support::runUntil;

namespace {
// The model as the tester sees it. The tester asks for more rows after every
// change, as a view scrolled to the end would; these tests page by hand.
class WithoutFetching : public QIdentityProxyModel {
public:
    explicit WithoutFetching(QAbstractItemModel *model) { setSourceModel(model); }
    bool canFetchMore(const QModelIndex &) const override { return false; }
    void fetchMore(const QModelIndex &) override {}
};

// A model under QAbstractItemModelTester, with the signals it sent.
struct CheckedModel {
    CheckedModel(Database *db, std::shared_ptr<const StoreListQuery> query, int pageSize,
                 std::optional<int64_t> around = std::nullopt)
        : model(db, std::move(query), pageSize, nullptr, around), tested(&model),
          tester(&tested, QAbstractItemModelTester::FailureReportingMode::Fatal) {
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, [this] { ++layoutChanges; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            inserted.append({first, last});
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            removed.append({first, last});
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                             moved.append({first, to});
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
                             changed.append({from.row(), roles});
                         });
        EXPECT_TRUE(runUntil([this] { return !model.isLoading(); }));
        firstInserted = inserted;
        clear();
    }

    void clear() {
        inserted.clear();
        removed.clear();
        moved.clear();
        changed.clear();
    }
    void loadOlder() {
        model.loadOlder();
        EXPECT_TRUE(runUntil([this] { return !model.isLoading(); }));
    }
    QList<int64_t> ids() const {
        QList<int64_t> list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.append(model.idAt(row));
        return list;
    }
    QStringList texts() const {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.append(model.data(model.index(row), role("text")).toString());
        return list;
    }
    int role(const QByteArray &name) const { return model.roleNames().key(name, -1); }

    StoreListModel model;
    WithoutFetching tested;
    QAbstractItemModelTester tester;
    int resets = 0;
    int layoutChanges = 0;
    // The insertions of the first rows.
    QList<std::pair<int, int>> firstInserted;
    QList<std::pair<int, int>> inserted, removed, moved;
    QList<std::pair<int, QList<int>>> changed;
};

const QByteArray channelA = secretOf('\x0a');
const QByteArray channelB = secretOf('\x0b');
} // namespace

class StoreListModelTest : public StoreQueryTest {
protected:
    int64_t add(const QByteArray &secret, const QString &text, std::optional<int64_t> timestamp = {}) {
        auto message = ChannelMessagesCompanion::insert(0, 1000, text, timestamp.value_or(++now));
        message.channelSecret = std::optional(secret);
        return await(db->run([message](SqlSession &s) { return insertRow(s, message); }));
    }
    // `count` messages of `secret`'s channel, "<prefix>0" oldest; their ids, oldest first.
    QList<int64_t> addMany(const QByteArray &secret, const QString &prefix, int count) {
        QList<int64_t> ids;
        for (int i = 0; i < count; ++i)
            ids.append(add(secret, prefix + QString::number(i)));
        return ids;
    }
    void update(int64_t id, const ChannelMessagesCompanion &values) {
        await(db->run([id, values](SqlSession &s) { updateRows(s, values, QStringLiteral("\"id\" = ?"), {id}); }));
    }
    void remove(const QList<int64_t> &ids) {
        await(db->run([ids](SqlSession &s) {
            for (const int64_t id : ids)
                deleteRows(s, QStringLiteral("channel_messages"), QStringLiteral("\"id\" = ?"), {id});
        }));
    }
    // Every read the store was asked for so far has been answered and applied.
    void settle() {
        await(db->run([](SqlSession &) {}));
    }
    std::shared_ptr<CountingQuery> channelQuery(const QByteArray &secret) {
        return std::make_shared<CountingQuery>(std::make_shared<ChannelMessageListQuery>(secret));
    }
};

TEST_F(StoreListModelTest, LoadsTheNewestPageThenOlderPagesByKey) {
    QList<int64_t> a;
    for (int i = 0; i < 8; ++i) {
        a.append(add(channelA, QStringLiteral("a%1").arg(i)));
        add(channelB, QStringLiteral("b%1").arg(i));
    }
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, 3);

    EXPECT_EQ(list.ids(), (QList<int64_t>{a[7], a[6], a[5]}));
    EXPECT_EQ(list.texts(), (QStringList{QStringLiteral("a7"), QStringLiteral("a6"), QStringLiteral("a5")}));
    EXPECT_TRUE(list.model.hasOlder());
    EXPECT_TRUE(list.model.canFetchMore({}));

    list.loadOlder();
    EXPECT_EQ(list.ids(), (QList<int64_t>{a[7], a[6], a[5], a[4], a[3], a[2]}));
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{3, 5}}));
    list.model.fetchMore({});
    EXPECT_TRUE(runUntil([&] { return !list.model.isLoading(); }));
    EXPECT_EQ(list.texts(),
              (QStringList{QStringLiteral("a7"), QStringLiteral("a6"), QStringLiteral("a5"), QStringLiteral("a4"),
                           QStringLiteral("a3"), QStringLiteral("a2"), QStringLiteral("a1"), QStringLiteral("a0")}));
    EXPECT_FALSE(list.model.hasOlder());
    EXPECT_FALSE(list.model.canFetchMore({}));

    // Nothing is left to read.
    list.loadOlder();
    EXPECT_EQ(query->pages, 3);
    EXPECT_EQ(list.resets, 0);
}

TEST_F(StoreListModelTest, RolesAreNamedFromUserRolePlusOne) {
    const int64_t id = add(channelA, QStringLiteral("Alice: hi"), 1234);
    CheckedModel list(db, channelQuery(channelA), 10);
    const QHash<int, QByteArray> roles = list.model.roleNames();
    EXPECT_EQ(roles.value(Qt::UserRole + 1), "messageId");
    EXPECT_EQ(roles.value(Qt::UserRole + 2), "text");
    const QModelIndex row = list.model.index(0);
    EXPECT_EQ(list.model.data(row, list.role("messageId")).toLongLong(), id);
    EXPECT_EQ(list.model.data(row, list.role("text")).toString(), QStringLiteral("Alice: hi"));
    EXPECT_EQ(list.model.data(row, list.role("timestamp")).toLongLong(), 1234);
    EXPECT_EQ(list.model.data(row, list.role("isOutgoing")).toBool(), false);
    EXPECT_EQ(list.model.data(row, list.role("pathLen")).toLongLong(), -1);
    EXPECT_FALSE(list.model.data(row, Qt::DisplayRole).isValid());
}

TEST_F(StoreListModelTest, ChangesOfTheListAreRowOperations) {
    const QList<int64_t> a = addMany(channelA, QStringLiteral("a"), 5);
    CheckedModel list(db, channelQuery(channelA), 10);
    ASSERT_EQ(list.texts(), (QStringList{QStringLiteral("a4"), QStringLiteral("a3"), QStringLiteral("a2"),
                                         QStringLiteral("a1"), QStringLiteral("a0")}));

    const int64_t newest = add(channelA, QStringLiteral("new"));
    settle();
    EXPECT_EQ(list.ids().first(), newest);
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{0, 0}}));

    list.clear();
    update(a[2], ChannelMessagesCompanion{.repeatsHeardCount = 3});
    settle();
    ASSERT_EQ(list.changed.size(), 1);
    EXPECT_EQ(list.changed[0].first, 3);
    // The count changed, and with it the whole row the bubble reads; nothing else.
    EXPECT_EQ(list.changed[0].second, (QList<int>{list.role("repeatsHeardCount"), list.role("message")}));
    EXPECT_EQ(list.model.data(list.model.index(3), list.role("repeatsHeardCount")).toLongLong(), 3);

    // Adjacent rows leave in one removal.
    list.clear();
    remove({a[0], a[3], a[2]});
    EXPECT_EQ(list.texts(), (QStringList{QStringLiteral("new"), QStringLiteral("a4"), QStringLiteral("a1")}));
    EXPECT_EQ(list.removed, (QList<std::pair<int, int>>{{5, 5}, {2, 3}}));

    // The whole history at once.
    list.clear();
    await(db->deleteChannelMessageHistory(channelA));
    EXPECT_EQ(list.model.rowCount(), 0);
    EXPECT_EQ(list.removed, (QList<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(list.resets, 0);
    EXPECT_EQ(list.layoutChanges, 0);
}

TEST_F(StoreListModelTest, ChangesOfAnotherChannelReadNothing) {
    add(channelA, QStringLiteral("a"));
    const int64_t b = add(channelB, QStringLiteral("b"));
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, 10);

    add(channelB, QStringLiteral("b2"));
    update(b, ChannelMessagesCompanion{.text_ = QStringLiteral("b edited")});
    remove({b});
    await(db->deleteChannelMessageHistory(channelB));
    settle();
    EXPECT_EQ(query->rowReads, 0);
    EXPECT_EQ(query->pages, 1);
    EXPECT_EQ(list.texts(), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(list.inserted.isEmpty());
    EXPECT_TRUE(list.removed.isEmpty());
    EXPECT_TRUE(list.changed.isEmpty());
}

TEST_F(StoreListModelTest, RowsMovingBetweenChannelsEnterAndLeave) {
    const int64_t a0 = add(channelA, QStringLiteral("a0"));
    const int64_t b0 = add(channelB, QStringLiteral("b0"));
    const int64_t a1 = add(channelA, QStringLiteral("a1"));
    CheckedModel list(db, channelQuery(channelA), 10);

    update(b0, ChannelMessagesCompanion{.channelSecret = std::optional(channelA)});
    settle();
    EXPECT_EQ(list.ids(), (QList<int64_t>{a1, b0, a0}));
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{1, 1}}));

    update(a1, ChannelMessagesCompanion{.channelSecret = std::optional(channelB)});
    settle();
    EXPECT_EQ(list.ids(), (QList<int64_t>{b0, a0}));
    EXPECT_EQ(list.removed, (QList<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(list.resets, 0);
}

// Rows that arrive or change past the loaded pages wait for their page.
TEST_F(StoreListModelTest, RowsPastTheLoadedPagesComeWithTheirPage) {
    // Older than every message of channel A.
    const int64_t b1 = add(channelB, QStringLiteral("b1"));
    const int64_t b2 = add(channelB, QStringLiteral("b2"));
    const QList<int64_t> a = addMany(channelA, QStringLiteral("a"), 6);
    CheckedModel list(db, channelQuery(channelA), 3);
    ASSERT_EQ(list.ids(), (QList<int64_t>{a[5], a[4], a[3]}));

    update(a[1], ChannelMessagesCompanion{.text_ = QStringLiteral("a1 edited")});
    update(b1, ChannelMessagesCompanion{.channelSecret = std::optional(channelA)});
    settle();
    EXPECT_EQ(list.ids(), (QList<int64_t>{a[5], a[4], a[3]}));
    EXPECT_TRUE(list.changed.isEmpty());
    EXPECT_TRUE(list.inserted.isEmpty());

    list.loadOlder();
    list.loadOlder();
    EXPECT_EQ(list.texts(),
              (QStringList{QStringLiteral("a5"), QStringLiteral("a4"), QStringLiteral("a3"), QStringLiteral("a2"),
                           QStringLiteral("a1 edited"), QStringLiteral("a0"), QStringLiteral("b1")}));
    EXPECT_FALSE(list.model.hasOlder());

    // Everything is loaded now: an old row joining goes to its place.
    list.clear();
    update(b2, ChannelMessagesCompanion{.channelSecret = std::optional(channelA)});
    settle();
    EXPECT_EQ(list.model.idAt(6), b2);
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{6, 6}}));
    EXPECT_EQ(list.resets, 0);
}

// A list ordered by a column other than the id: a changed key moves the row.
TEST_F(StoreListModelTest, ChangedOrderMovesRows) {
    const auto byTime = std::make_shared<RecordListQuery<ChannelMessage>>(RecordListQuery<ChannelMessage>::Definition{
        .roles = {"text"},
        .values = [](const ChannelMessage &m) { return QVariantList{m.text_}; },
        .filter = QStringLiteral("\"channel_secret\" = ?"),
        .filterArgs = {channelA},
        .conversationKey = SqlValue(channelA),
        .sortColumn = QStringLiteral("timestamp"),
        .sortKey = [](const ChannelMessage &m) { return m.timestamp; },
    });
    QList<int64_t> a;
    for (int i = 0; i < 6; ++i)
        a.append(add(channelA, QStringLiteral("a%1").arg(i), 100 + i * 10));
    CheckedModel list(db, byTime, 4);
    ASSERT_EQ(list.texts(),
              (QStringList{QStringLiteral("a5"), QStringLiteral("a4"), QStringLiteral("a3"), QStringLiteral("a2")}));

    struct Case {
        const char *name;
        int64_t id;
        int64_t timestamp;
        QStringList texts;
        QList<std::pair<int, int>> moved, removed, inserted;
    };
    const std::vector<Case> cases = {
        {"to the top",
         a[3],
         200,
         {QStringLiteral("a3"), QStringLiteral("a5"), QStringLiteral("a4"), QStringLiteral("a2")},
         {{2, 0}},
         {},
         {}},
        {"down within the loaded rows",
         a[3],
         125,
         {QStringLiteral("a5"), QStringLiteral("a4"), QStringLiteral("a3"), QStringLiteral("a2")},
         {{0, 3}},
         {},
         {}},
        {"past the loaded pages",
         a[4],
         105,
         {QStringLiteral("a5"), QStringLiteral("a3"), QStringLiteral("a2")},
         {},
         {{1, 1}},
         {}},
        {"back from past the loaded pages",
         a[0],
         300,
         {QStringLiteral("a0"), QStringLiteral("a5"), QStringLiteral("a3"), QStringLiteral("a2")},
         {},
         {},
         {{0, 0}}},
        {"same place, new time",
         a[5],
         151,
         {QStringLiteral("a0"), QStringLiteral("a5"), QStringLiteral("a3"), QStringLiteral("a2")},
         {},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        update(c.id, ChannelMessagesCompanion{.timestamp = c.timestamp});
        settle();
        EXPECT_EQ(list.texts(), c.texts);
        EXPECT_EQ(list.moved, c.moved);
        EXPECT_EQ(list.removed, c.removed);
        EXPECT_EQ(list.inserted, c.inserted);
    }

    list.loadOlder();
    EXPECT_EQ(list.texts(), (QStringList{QStringLiteral("a0"), QStringLiteral("a5"), QStringLiteral("a3"),
                                         QStringLiteral("a2"), QStringLiteral("a1"), QStringLiteral("a4")}));
    EXPECT_EQ(list.resets, 0);
    EXPECT_EQ(list.layoutChanges, 0);
}

// Loading down to a far row reads at most readPages pages at a time, each
// read's rows arriving as one insert in list order; a message stored
// meanwhile shows once, at the top.
TEST_F(StoreListModelTest, LoadingDownToAFarRowReadsBoundedBatches) {
    constexpr int pageSize = 2;
    constexpr int batch = StoreListModel::readPages * pageSize;
    constexpr int total = batch * 3;
    await(db->run([this](SqlSession &s) {
        s.transaction([&] {
            for (int i = 0; i < total; ++i) {
                auto message = ChannelMessagesCompanion::insert(0, 1000, QStringLiteral("a%1").arg(i), ++now);
                message.channelSecret = std::optional(channelA);
                insertRow(s, message);
            }
        });
    }));
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, pageSize);

    auto loading = list.model.loadAtLeast(total - 10);
    const int64_t arrived = add(channelA, QStringLiteral("new"));
    await(std::move(loading));
    settle();

    const QList<int64_t> ids = list.ids();
    EXPECT_GE(ids.size(), total - 10 + 1);
    EXPECT_EQ(ids.first(), arrived);
    EXPECT_EQ(ids.count(arrived), 1);
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    EXPECT_GT(query->pages, 2);
    for (const auto &[first, last] : list.inserted)
        EXPECT_LE(last - first + 1, batch);
}

// A far row is shown in a window: the loaded rows give way, in one removal
// and one insertion, to the row, a page older and windowNewerPages pages
// newer. Newer rows then come page by page at the top, and a change of a row
// newer than the window waits for its page; the list ends up as the store's.
TEST_F(StoreListModelTest, AFarRowIsShownInAWindowThatGrowsBothWays) {
    constexpr int pageSize = 3;
    constexpr int newer = StoreListModel::windowNewerPages * pageSize;
    const QList<int64_t> a = addMany(channelA, QStringLiteral("a"), 30);
    add(channelB, QStringLiteral("b"));
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, pageSize);

    // a[10] stands 19 rows below the newest.
    EXPECT_EQ(await(list.model.showRow(a[10])), newer);
    QList<int64_t> window;
    for (int i = 10 + newer; i >= 10 - pageSize; --i)
        window.append(a[i]);
    EXPECT_EQ(list.ids(), window);
    EXPECT_EQ(list.removed, (QList<std::pair<int, int>>{{0, pageSize - 1}}));
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{0, int(window.size()) - 1}}));
    EXPECT_TRUE(list.model.hasNewer());
    EXPECT_TRUE(list.model.hasOlder());
    // The first page, then the window's newer and older rows.
    EXPECT_EQ(query->pages, 3);

    // A shown row is not read again.
    list.clear();
    EXPECT_EQ(await(list.model.showRow(a[12])), newer - 2);
    EXPECT_EQ(query->pages, 3);
    // Nor is a row of another list shown.
    EXPECT_EQ(await(list.model.showRow(a.last() + 1)), -1);
    EXPECT_EQ(list.ids(), window);

    // Changes within the window apply; above it, they wait for their page.
    const int64_t arrived = add(channelA, QStringLiteral("new"));
    update(a[25], ChannelMessagesCompanion{.repeatsHeardCount = 2});
    update(a[15], ChannelMessagesCompanion{.repeatsHeardCount = 2});
    settle();
    EXPECT_TRUE(list.inserted.isEmpty());
    ASSERT_EQ(list.changed.size(), 1);
    EXPECT_EQ(list.changed[0].first, window.indexOf(a[15]));

    // Near the newest row loaded, newer pages are read one per report until the newest.
    list.model.setDistanceToNewest(StoreListModel::edgeDistance);
    settle();
    EXPECT_FALSE(list.model.isLoading());
    list.model.setDistanceToNewest(10);
    EXPECT_TRUE(runUntil([&] { return !list.model.isLoading(); }));
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{0, pageSize - 1}}));
    while (list.model.hasNewer()) {
        list.model.setDistanceToNewest(10);
        EXPECT_TRUE(runUntil([&] { return !list.model.isLoading(); }));
    }
    QList<int64_t> all{arrived};
    for (int i = 29; i >= 10 - pageSize; --i)
        all.append(a[i]);
    EXPECT_EQ(list.ids(), all);
    EXPECT_EQ(list.model.data(list.model.index(all.indexOf(a[25])), list.role("repeatsHeardCount")).toLongLong(), 2);

    // Past the window's edges the list follows the store as ever.
    const int64_t latest = add(channelA, QStringLiteral("latest"));
    settle();
    EXPECT_EQ(list.ids().first(), latest);
    list.model.setDistanceToOldest(10);
    EXPECT_TRUE(runUntil([&] { return !list.model.isLoading(); }));
    EXPECT_EQ(list.ids().last(), a[10 - 2 * pageSize]);
    EXPECT_EQ(list.resets, 0);
    EXPECT_EQ(list.layoutChanges, 0);
}

// A list made around a row starts as the window showRow would read for it, in
// one insertion and without reading the newest page; a show request made
// before those rows arrive is served from them. Around a row that is not one
// of the list's (another channel's, or gone) it starts at the newest page.
TEST_F(StoreListModelTest, AListMadeAroundARowStartsAsItsWindow) {
    constexpr int pageSize = 3;
    constexpr int newer = StoreListModel::windowNewerPages * pageSize;
    const QList<int64_t> a = addMany(channelA, QStringLiteral("a"), 30);
    const int64_t another = add(channelB, QStringLiteral("b"));
    QList<int64_t> window;
    for (int i = 10 + newer; i >= 10 - pageSize; --i)
        window.append(a[i]);

    auto query = channelQuery(channelA);
    CheckedModel list(db, query, pageSize, a[10]);
    EXPECT_EQ(list.ids(), window);
    EXPECT_EQ(list.firstInserted, (QList<std::pair<int, int>>{{0, int(window.size()) - 1}}));
    EXPECT_TRUE(list.model.isFirstPageRead());
    EXPECT_TRUE(list.model.hasNewer());
    EXPECT_TRUE(list.model.hasOlder());
    // The window's newer and older rows only.
    EXPECT_EQ(query->pages, 2);
    EXPECT_EQ(await(list.model.showRow(a[10])), newer);
    EXPECT_EQ(query->pages, 2);

    auto asked = channelQuery(channelA);
    StoreListModel early(db, asked, pageSize, nullptr, a[10]);
    QSignalSpy firstRead(&early, &StoreListModel::firstPageRead);
    EXPECT_EQ(await(early.showRow(a[12])), newer - 2);
    EXPECT_EQ(firstRead.count(), 1);
    EXPECT_EQ(asked->pages, 2);

    for (const int64_t stranger : {another, another + 100}) {
        SCOPED_TRACE(stranger);
        CheckedModel newest(db, channelQuery(channelA), pageSize, stranger);
        EXPECT_EQ(newest.ids(), (QList<int64_t>{a[29], a[28], a[27]}));
        EXPECT_FALSE(newest.model.hasNewer());
        EXPECT_TRUE(newest.model.hasOlder());
        EXPECT_TRUE(newest.model.isFirstPageRead());
    }
}

// From a window, showNewest puts the newest page back; at the newest it reads nothing.
TEST_F(StoreListModelTest, ShowNewestLeavesAWindow) {
    const QList<int64_t> a = addMany(channelA, QStringLiteral("a"), 20);
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, 2);
    await(list.model.showNewest());
    EXPECT_EQ(query->pages, 1);
    await(list.model.showRow(a[2]));
    ASSERT_TRUE(list.model.hasNewer());
    list.clear();
    await(list.model.showNewest());
    EXPECT_EQ(list.ids(), (QList<int64_t>{a[19], a[18]}));
    EXPECT_FALSE(list.model.hasNewer());
    EXPECT_TRUE(list.model.hasOlder());
    EXPECT_EQ(list.removed.size(), 1);
    EXPECT_EQ(list.inserted, (QList<std::pair<int, int>>{{0, 1}}));
}

// Older pages are read while the view reports it is near the oldest row
// loaded: one page per report, a report made during a read served after it.
TEST_F(StoreListModelTest, OlderPagesFollowTheViewsDistanceToTheOldestRow) {
    for (int i = 0; i < 10; ++i)
        add(channelA, QStringLiteral("a%1").arg(i));
    auto query = channelQuery(channelA);
    CheckedModel list(db, query, 2);
    list.model.setDistanceToOldest(StoreListModel::edgeDistance);
    settle();
    EXPECT_EQ(list.model.rowCount(), 2);
    list.model.setDistanceToOldest(10);
    list.model.setDistanceToOldest(10);
    EXPECT_TRUE(runUntil([&] { return list.model.rowCount() == 6 && !list.model.isLoading(); }));
    settle();
    EXPECT_EQ(list.model.rowCount(), 6);
    // Nothing newer to read at the newest row.
    list.model.setDistanceToNewest(0);
    settle();
    EXPECT_EQ(query->pages, 3);
}

// A write committed just before the first page is read shows once.
TEST_F(StoreListModelTest, WriteAroundTheFirstPageShowsOnce) {
    add(channelA, QStringLiteral("a0"));
    for (const bool writeFirst : {true, false}) {
        SCOPED_TRACE(writeFirst);
        std::optional<QCoro::Task<int64_t>> write;
        auto message = ChannelMessagesCompanion::insert(0, 1, QStringLiteral("new"), ++now);
        message.channelSecret = std::optional(channelA);
        const auto insert = [&] { write = db->run([message](SqlSession &s) { return insertRow(s, message); }); };
        if (writeFirst) insert();
        StoreListModel model(db, channelQuery(channelA), 10);
        if (!writeFirst) insert();
        const int64_t id = await(std::move(*write));
        settle();
        const QList<int64_t> ids = [&] {
            QList<int64_t> list;
            for (int row = 0; row < model.rowCount(); ++row)
                list.append(model.idAt(row));
            return list;
        }();
        EXPECT_EQ(ids.count(id), 1);
        EXPECT_EQ(ids.first(), id);
    }
}

TEST_F(StoreListModelTest, ModelClosedWhileReadingIsLeftAlone) {
    for (int i = 0; i < 3; ++i)
        add(channelA, QStringLiteral("a%1").arg(i));
    auto query = channelQuery(channelA);
    {
        StoreListModel model(db, query, 2);
        EXPECT_TRUE(runUntil([&] { return !model.isLoading(); }));
        model.loadOlder();
        add(channelA, QStringLiteral("new"));
    }
    settle();
    EXPECT_EQ(query->pages, 2);
    EXPECT_EQ(query->rowReads, 1);
}
