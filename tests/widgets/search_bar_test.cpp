/*
 * Checks that a controller's clear reaches the search bar most recently started on it, with its
 * signals in a fixed order, and that the filter pill count is capped. A bar becomes the target
 * only through start(&controller), while edits go straight to the bar and raise searchChanged. A
 * later start takes the controller over from an earlier bar, and destroying the current bar leaves
 * clear with nothing to act on.
 */
#include "widgets/custom_search_bar_controller.h"
#include "widgets/custom_search_bar_state.h"
#include "widgets/list_item_presentation.h"

#include "support/test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

TEST(SearchBarTest, ClearingBeforeAnyBarStartedDoesNothing) {
    CustomSearchBarController controller;
    CustomSearchBarState bar;
    QSignalSpy searches(&bar, &CustomSearchBarState::searchChanged);
    bar.edit(QStringLiteral("ab"));
    controller.clear();
    EXPECT_EQ(bar.text(), QStringLiteral("ab"));
    // The one signal comes from the edit itself; a second would mean the clear had reached a bar
    // that was never started.
    EXPECT_EQ(searches.size(), 1);
}

TEST(SearchBarTest, ClearingEmptiesTheFieldReportsTheEmptyTextThenTheClear) {
    CustomSearchBarController controller;
    CustomSearchBarState bar;
    bar.start(&controller);
    bar.edit(QStringLiteral("rep"));
    QStringList order;
    // All three slots append to one list, so the order across different signals can be compared,
    // which separate spies would not show.
    QObject::connect(&bar, &CustomSearchBarState::fieldCleared, [&] { order << QStringLiteral("field"); });
    QObject::connect(&bar, &CustomSearchBarState::searchChanged,
                     [&](const QString &text) { order << QStringLiteral("search:") + text; });
    QObject::connect(&bar, &CustomSearchBarState::cleared, [&] { order << QStringLiteral("cleared"); });
    controller.clear();
    EXPECT_EQ(bar.text(), QString());
    EXPECT_EQ(order, QStringList({QStringLiteral("field"), QStringLiteral("search:"), QStringLiteral("cleared")}));
}

TEST(SearchBarTest, TheActionFollowsTheLastBarAndEndsWithIt) {
    CustomSearchBarController controller;
    CustomSearchBarState first;
    first.start(&controller);
    first.edit(QStringLiteral("a"));
    auto second = std::make_unique<CustomSearchBarState>();
    second->start(&controller);
    second->edit(QStringLiteral("b"));
    controller.clear();
    EXPECT_EQ(first.text(), QStringLiteral("a"));
    EXPECT_EQ(second->text(), QString());
    // A bar that is gone is not cleared; nothing else is either.
    second->edit(QStringLiteral("b"));
    // Destroying the second bar must not hand the action back to the first, which keeps its "a".
    second.reset();
    controller.clear();
    EXPECT_EQ(first.text(), QStringLiteral("a"));
}

TEST(SearchBarTest, FilterPillCounts) {
    const struct {
        int count;
        // 99 and 100 sit on either side of the cap, and counts below 1 give empty text.
        const char *text;
    } cases[] = {{-1, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {1000, "99+"}};
    for (const auto &c : cases)
        EXPECT_EQ(ListItemPresentation::filterPillCountText(c.count), QString::fromLatin1(c.text)) << c.count;
}
