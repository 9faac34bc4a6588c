// The tools menu: its cards in their fixed order, with or without a radio,
// each opening its tool; a tool that is not part of the program is left out
// until it is.
#include "preferences/temporary_preference_store.h"
#include "screens/settings/discover_regions_screen.h"
#include "screens/tools/coverage_map_tool_screen.h"
#include "screens/tools/los_map_tool_screen.h"
#include "screens/tools/repeater_health_screen_state.h"
#include "screens/tools/tools_screen_state.h"
#include "screens/tools/trace_path_screen_state.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

using testing_support::runUntil;

namespace {

using ToolsScreenTest = TemporaryPreferenceStore;

QStringList titles(const ToolsScreenState &state) {
    QStringList list;
    for (const QVariant &card : state.cards())
        list.append(card.toMap().value(QStringLiteral("title")).toString());
    return list;
}

// Every tool of the program in its place; those built elsewhere stand in.
TEST_F(ToolsScreenTest, EightCardsInOrderEachOpeningItsTool) {
    RecordingNavigatorHost navigator;
    std::optional<testing_support::StandInScreenScope<CoverageMapToolScreen>> coverage;
    std::optional<testing_support::StandInScreenScope<LosMapToolScreen>> lineOfSight;
    std::optional<testing_support::StandInScreenScope<DiscoverRegionsScreen>> regions;
    if (!Navigator::hasScreen<CoverageMapToolScreen>()) coverage.emplace();
    if (!Navigator::hasScreen<LosMapToolScreen>()) lineOfSight.emplace();
    if (!Navigator::hasScreen<DiscoverRegionsScreen>()) regions.emplace();

    ToolsScreenState state({});
    const QStringList all{
        "Trace Path • Manual",   "Trace Path • Using Map", "Antenna Coverage", "Line of Sight", "Rx Log",
        "Discover Nearby Nodes", "Discover Regions",       "Noise Floor"};
    QStringList shown;
    for (const QString &title : all) {
        if (titles(state).contains(title)) shown.append(title);
    }
    EXPECT_EQ(titles(state), shown) << "the cards keep their order";
    for (const char *declared : {"Antenna Coverage", "Line of Sight", "Discover Regions"})
        EXPECT_TRUE(titles(state).contains(QString::fromUtf8(declared))) << declared;
    EXPECT_EQ(state.cards().first().toMap().value(QStringLiteral("subtitle")).toString(),
              QStringLiteral("Trace a path by entering it, or selecting repeaters from a list."));

    const QHash<QString, QString> screens{{"Trace Path • Manual", "TracePathScreen"},
                                          {"Trace Path • Using Map", "TracePathMapScreen"},
                                          {"Antenna Coverage", "CoverageMapToolScreen"},
                                          {"Line of Sight", "LosMapToolScreen"},
                                          {"Rx Log", "RxLogScreen"},
                                          {"Discover Nearby Nodes", "DiscoverNodesScreen"},
                                          {"Discover Regions", "DiscoverRegionsScreen"},
                                          {"Noise Floor", "NoiseFloorScreen"}};
    for (int i = 0; i < state.cards().size(); ++i) {
        const QString title = titles(state).at(i);
        SCOPED_TRACE(title.toStdString());
        state.open(i);
        ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
        EXPECT_EQ(navigator.stack.back().name, screens.value(title));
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
    if (Navigator::hasScreen<LosMapToolScreen>()) GTEST_SKIP() << "the line-of-sight tool is built";
    EXPECT_FALSE(titles(ToolsScreenState({})).contains(QStringLiteral("Line of Sight")));
}

} // namespace
