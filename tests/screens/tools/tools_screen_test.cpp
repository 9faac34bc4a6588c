// The tools menu: its cards in their fixed order, with or without a radio,
// each opening its tool; a tool that is not part of the program is left out
// until it is.
#include "preferences/temporary_preference_store.h"
#include "screens/tools/coverage_map_tool_screen_state.h"
#include "screens/tools/los_map_tool_screen_state.h"
#include "screens/tools/repeater_health_screen_state.h"
#include "screens/tools/tools_screen_state.h"
#include "screens/tools/trace_path_screen_state.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using testing_support::runUntil;

namespace {

using ToolsScreenTest = TemporaryPreferenceStore;

QStringList titles(const ToolsScreenState &state) {
    QStringList list;
    for (const QVariant &card : state.cards())
        list.append(card.toMap().value(QStringLiteral("title")).toString());
    return list;
}

// Every tool of the program in its place, each card opening its tool's
// screen; the two map tools open their own states.
TEST_F(ToolsScreenTest, EightCardsInOrderEachOpeningItsTool) {
    RecordingNavigatorHost navigator;
    ToolsScreenState state({});
    EXPECT_EQ(titles(state),
              (QStringList{QStringLiteral("Trace Path • Manual"), QStringLiteral("Trace Path • Using Map"),
                           QStringLiteral("Antenna Coverage"), QStringLiteral("Line of Sight"),
                           QStringLiteral("Rx Log"), QStringLiteral("Discover Nearby Nodes"),
                           QStringLiteral("Discover Regions"), QStringLiteral("Noise Floor")}));
    EXPECT_EQ(state.cards().first().toMap().value(QStringLiteral("subtitle")).toString(),
              QStringLiteral("Trace a path by entering it, or selecting repeaters from a list."));

    const QStringList screens{QStringLiteral("TracePathScreen"),       QStringLiteral("TracePathMapScreen"),
                              QStringLiteral("CoverageMapToolScreen"), QStringLiteral("LosMapToolScreen"),
                              QStringLiteral("RxLogScreen"),           QStringLiteral("DiscoverNodesScreen"),
                              QStringLiteral("DiscoverRegionsScreen"), QStringLiteral("NoiseFloorScreen")};
    for (int i = 0; i < state.cards().size(); ++i) {
        SCOPED_TRACE(titles(state).at(i).toStdString());
        state.open(i);
        ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
        EXPECT_EQ(navigator.stack.back().name, screens.value(i));
        if (i == 2) EXPECT_NE(navigator.top<CoverageMapToolScreenState>(), nullptr);
        if (i == 3) EXPECT_NE(navigator.top<LosMapToolScreenState>(), nullptr);
        navigator.closeTop();
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    }
}

// The screens the main screen, the contacts and the developer menu open by
// their declaration are these states.
TEST_F(ToolsScreenTest, DeclaredScreensOpenTheirStates) {
    RecordingNavigatorHost navigator;
    Navigator::instance().open<ToolsScreen>({});
    EXPECT_NE(navigator.top<ToolsScreenState>(), nullptr);
    Navigator::instance().open<TracePathScreen>({.subtitle = QStringLiteral("Ridge"), .path = TrellunePath(1, {})});
    EXPECT_NE(navigator.top<TracePathScreenState>(), nullptr);
    Navigator::instance().open<RepeaterHealthScreen>({});
    EXPECT_NE(navigator.top<RepeaterHealthScreenState>(), nullptr);
    while (!navigator.stack.empty())
        navigator.closeTop();
    EXPECT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
}

// A tool no state implements offers no card.
TEST_F(ToolsScreenTest, AToolThatIsNotPartOfTheProgramHasNoCard) {
    const testing_support::ScreenAbsenceScope<LosMapToolScreen> absent;
    const QStringList shown = titles(ToolsScreenState({}));
    EXPECT_FALSE(shown.contains(QStringLiteral("Line of Sight")));
    EXPECT_EQ(shown.size(), 7);
}

} // namespace
