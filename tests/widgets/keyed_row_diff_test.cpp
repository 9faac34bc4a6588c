#include "widgets/keyed_row_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {
using Kind = KeyedRowDiff::Step::Kind;

// A list of one-letter keys: "abc" is {a, b, c}.
QList<QChar> keys(const char *letters) {
    QList<QChar> list;
    for (const char *c = letters; *c; ++c)
        list.append(QLatin1Char(*c));
    return list;
}

// Applies `steps` to `list` as a model does, checking each step's indexes on the list as it is then.
template <typename Key>
QList<Key> applied(QList<Key> list, const QList<Key> &next, const QList<KeyedRowDiff::Step> &steps) {
    for (const KeyedRowDiff::Step &step : steps) {
        switch (step.kind) {
        case Kind::remove:
            EXPECT_TRUE(step.first >= 0 && step.first <= step.last && step.last < list.size());
            list.remove(step.first, step.last - step.first + 1);
            break;
        case Kind::insert:
            EXPECT_TRUE(step.first >= 0 && step.first <= list.size() && step.last >= step.first);
            for (qsizetype k = 0; k <= step.last - step.first; ++k)
                list.insert(step.first + k, next.at(step.source + k));
            break;
        case Kind::move:
            EXPECT_TRUE(step.source >= 0 && step.source < list.size() && step.first >= 0 && step.first < list.size());
            EXPECT_NE(step.source, step.first);
            list.move(step.source, step.first);
            break;
        case Kind::reorder:
            // Every row left is one of the new list: it takes its order there.
            std::stable_sort(list.begin(), list.end(), [&next](const Key &a, const Key &b) {
                EXPECT_TRUE(next.contains(a) && next.contains(b));
                return next.indexOf(a) < next.indexOf(b);
            });
            break;
        }
    }
    // An emptied list still holds its storage: Qt 6.4 compares it with an
    // empty one through memcmp on a null pointer, which the sanitizer refuses.
    if (list.isEmpty()) return {};
    return list;
}

int count(const QList<KeyedRowDiff::Step> &steps, Kind kind) {
    return int(std::count_if(steps.cbegin(), steps.cend(), [kind](const auto &step) { return step.kind == kind; }));
}

struct DiffCase {
    const char *name;
    const char *from;
    const char *to;
    // The steps the change takes.
    int removals, inserts, moves;
};

class KeyedRowDiffSteps : public ::testing::TestWithParam<DiffCase> {};

TEST_P(KeyedRowDiffSteps, ReachTheNewOrderWithTheFewestMoves) {
    const DiffCase &c = GetParam();
    const QList<QChar> from = keys(c.from);
    const QList<QChar> to = keys(c.to);
    const QList<KeyedRowDiff::Step> steps = KeyedRowDiff::between(from, to);
    EXPECT_EQ(applied(from, to, steps), to);
    EXPECT_EQ(count(steps, Kind::remove), c.removals);
    EXPECT_EQ(count(steps, Kind::insert), c.inserts);
    EXPECT_EQ(count(steps, Kind::move), c.moves);
    // Removals come first, from the end.
    const auto firstOther =
        std::find_if(steps.cbegin(), steps.cend(), [](const auto &step) { return step.kind != Kind::remove; });
    EXPECT_TRUE(std::all_of(firstOther, steps.cend(), [](const auto &step) { return step.kind != Kind::remove; }));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeyedRowDiffSteps,
    ::testing::Values(
        DiffCase{"first_fill", "", "abc", 0, 1, 0}, DiffCase{"emptied", "abc", "", 1, 0, 0},
        DiffCase{"unchanged", "abcd", "abcd", 0, 0, 0}, DiffCase{"appended", "ab", "abcd", 0, 1, 0},
        DiffCase{"prepended", "cd", "abcd", 0, 1, 0}, DiffCase{"inserted_apart", "bd", "abcde", 0, 3, 0},
        DiffCase{"removed_apart", "abcdef", "bcf", 2, 0, 0}, DiffCase{"removed_run", "abcdef", "af", 1, 0, 0},
        // A newer message takes its chat to the top.
        DiffCase{"last_to_top", "abcdef", "fabcde", 0, 0, 1},
        // An older time takes a row down: one move, not one for every row it passes.
        DiffCase{"top_to_last", "abcdef", "bcdefa", 0, 0, 1}, DiffCase{"middle_down", "abcdef", "abdecf", 0, 0, 1},
        DiffCase{"two_swapped_far_apart", "abcdef", "fbcdea", 0, 0, 2},
        DiffCase{"several_to_top", "abcdefgh", "hfdabceg", 0, 0, 3}, DiffCase{"reversed", "abcde", "edcba", 0, 0, 4},
        DiffCase{"all_new", "abc", "xyz", 1, 1, 0}, DiffCase{"mixed", "abcdef", "xecaybf", 1, 2, 2},
        DiffCase{"moved_next_to_new_rows", "abcd", "dxyabc", 0, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct LimitCase {
    const char *name;
    const char *from;
    const char *to;
    KeyedRowDiff::Limits limits;
    QList<Kind> kinds; // the steps' kinds, in order
};

class KeyedRowDiffLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(KeyedRowDiffLimits, ALargeChangeGoesInLargerPieces) {
    const LimitCase &c = GetParam();
    const QList<QChar> from = keys(c.from);
    const QList<QChar> to = keys(c.to);
    const QList<KeyedRowDiff::Step> steps = KeyedRowDiff::between(from, to, c.limits);
    EXPECT_EQ(applied(from, to, steps), to);
    QList<Kind> kinds;
    for (const KeyedRowDiff::Step &step : steps)
        kinds.append(step.kind);
    EXPECT_EQ(kinds, c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeyedRowDiffLimits,
    ::testing::Values(
        // A filter keeping every other row: 4 runs out, then 1 run in.
        LimitCase{"runs_at_the_limit",
                  "abcdefgh",
                  "bdfhx",
                  {5, 16},
                  {Kind::remove, Kind::remove, Kind::remove, Kind::remove, Kind::insert}},
        LimitCase{"runs_past_the_limit", "abcdefgh", "bdfhx", {4, 16}, {Kind::remove, Kind::insert}},
        LimitCase{"runs_past_the_limit_to_empty", "abcabd", "", {0, 16}, {Kind::remove}},
        LimitCase{"runs_past_the_limit_from_empty", "", "ab", {0, 16}, {Kind::insert}},
        // A reversal of the 5 rows left moves 4 of them.
        LimitCase{"moves_at_the_limit",
                  "abcdefg",
                  "fxedcb",
                  {64, 4},
                  {Kind::remove, Kind::remove, Kind::move, Kind::insert, Kind::move, Kind::move, Kind::move}},
        LimitCase{"moves_past_the_limit",
                  "abcdefg",
                  "fxedcb",
                  {64, 3},
                  {Kind::remove, Kind::remove, Kind::reorder, Kind::insert}},
        LimitCase{"rows_in_order_take_no_reorder", "abcd", "xabcdy", {64, 0}, {Kind::insert, Kind::insert}}),
    [](const auto &info) { return std::string(info.param.name); });

// Shuffles with rows dropped and added, over lists of every size up to 40:
// the steps always give the new order, with no more moves than rows shifted.
TEST(KeyedRowDiff, RandomChangesReachTheNewOrder) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const int size = int(random() % 41);
        QList<int> from(size);
        std::iota(from.begin(), from.end(), 0);
        QList<int> to;
        for (const int key : std::as_const(from)) {
            if (random() % 4 != 0) to.append(key);
        }
        for (int added = int(random() % 6); added > 0; --added)
            to.insert(qsizetype(random() % (to.size() + 1)), 1000 + round * 10 + added);
        // A few rows change places: each takes one move at most.
        const int shifted = to.size() > 1 ? int(random() % 4) : 0;
        for (int k = 0; k < shifted; ++k)
            to.move(qsizetype(random() % to.size()), qsizetype(random() % to.size()));
        const QList<KeyedRowDiff::Step> steps = KeyedRowDiff::between(from, to);
        const QList<int> list = applied(from, to, steps);
        ASSERT_EQ(list, to) << "round " << round;
        EXPECT_LE(count(steps, Kind::move), shifted) << "round " << round;
        // Within small limits, the larger pieces give the same list.
        const KeyedRowDiff::Limits limits{qsizetype(random() % 4), qsizetype(random() % 3)};
        const QList<KeyedRowDiff::Step> limited = KeyedRowDiff::between(from, to, limits);
        ASSERT_EQ(applied(from, to, limited), to) << "round " << round;
        EXPECT_LE(count(limited, Kind::move), limits.moves) << "round " << round;
    }
}
} // namespace
