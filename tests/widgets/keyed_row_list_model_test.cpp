/*
 * Replaces the rows of a list model and checks that views are told by row signals and never by a
 * reset, which would cost them their scroll position and selection. A parameterised test fills a
 * model, attaches signal spies, replaces the rows and compares both the contents and the number of
 * signals. A model tester follows along and checks that the model is consistent around each
 * change.
 */
#include "widgets/keyed_row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using Row = KeyedRowListModel::Row;

// Rows with ids and a text each: {1, "a"} ...
QList<Row> rows(std::initializer_list<std::pair<int64_t, const char *>> entries) {
    QList<Row> list;
    for (const auto &[id, text] : entries)
        list.append({id, {QString::fromLatin1(text)}});
    return list;
}

// One change from a list of rows to another. The four numbers are upper limits, so a model that
// needs fewer signals also passes.
struct ReplaceCase {
    const char *name;
    QList<Row> from;
    QList<Row> to;
    // The signals the change may take, at most.
    int inserts, removals, moves, changes;
};

class KeyedRowListModelReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(KeyedRowListModelReplace, ReachesTheNewRowsWithRowChangesOnly) {
    const ReplaceCase &c = GetParam();
    KeyedRowListModel model({QByteArrayLiteral("text")});
    // Attached before the first fill so that this is checked too; in Fatal mode a broken model
    // aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.replace(c.from);
    // The spies come after the first fill, so they count the signals of the second replace alone.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.replace(c.to);
    EXPECT_EQ(model.rows(), c.to);
    // Roles count up from Qt::UserRole + 1, which therefore reads the first value of a row.
    for (int row = 0; row < c.to.size(); ++row)
        EXPECT_EQ(model.data(model.index(row), Qt::UserRole + 1), c.to.at(row).values.at(0));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_LE(inserted.count(), c.inserts);
    EXPECT_LE(removed.count(), c.removals);
    EXPECT_LE(moved.count(), c.moves);
    EXPECT_LE(changed.count(), c.changes);
}

// In "mixed", rows 2 and 4 leave as two separate runs, 3 passes 1 in one move, 5 and 6 come in at
// two places, and row 3 changes its text from "c" to "C": 2 inserts, 2 removals, 1 move, 1 change.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeyedRowListModelReplace,
    ::testing::Values(ReplaceCase{"first_fill", {}, rows({{1, "a"}, {2, "b"}, {3, "c"}}), 1, 0, 0, 0},
                      ReplaceCase{"append", rows({{1, "a"}}), rows({{1, "a"}, {2, "b"}, {3, "c"}}), 1, 0, 0, 0},
                      ReplaceCase{"unchanged", rows({{1, "a"}, {2, "b"}}), rows({{1, "a"}, {2, "b"}}), 0, 0, 0, 0},
                      ReplaceCase{"emptied", rows({{1, "a"}, {2, "b"}}), {}, 0, 1, 0, 0},
                      ReplaceCase{"middle_removed", rows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}),
                                  rows({{1, "a"}, {4, "d"}}), 0, 1, 0, 0},
                      ReplaceCase{"edited", rows({{1, "a"}, {2, "b"}}), rows({{1, "a"}, {2, "B"}}), 0, 0, 0, 1},
                      ReplaceCase{"reversed", rows({{1, "a"}, {2, "b"}, {3, "c"}}),
                                  rows({{3, "c"}, {2, "b"}, {1, "a"}}), 0, 0, 2, 0},
                      ReplaceCase{"mixed", rows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}),
                                  rows({{5, "e"}, {3, "C"}, {1, "a"}, {6, "f"}}), 2, 2, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeyedRowListModel, ValuesAreReadByRoleName) {
    KeyedRowListModel model({QByteArrayLiteral("text"), QByteArrayLiteral("flag")});
    model.replace({{7, {QStringLiteral("x"), true}}});
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 2), QByteArrayLiteral("flag"));
    EXPECT_EQ(model.value(0, QByteArrayLiteral("flag")), QVariant(true));
    // The model has one row, so row 1 is past the end; that and an unknown role name both give an
    // invalid QVariant.
    EXPECT_FALSE(model.value(1, QByteArrayLiteral("flag")).isValid());
    EXPECT_FALSE(model.value(0, QByteArrayLiteral("other")).isValid());
}
} // namespace
