/*
 * Builds the list of tool cards once, in the constructor, and opens the tool behind a card on
 * request. Each candidate tool is checked against the navigator by screen name, and one without a
 * registered screen gets no card, so positions in the list depend on which screens exist.
 * `cards()` hands the texts to QML while the opening functions stay here. `open()` takes a
 * position in that same list, which is why both must keep reading `_cards` in one order.
 */
#include "screens/tools/tools_screen_state.h"

#include "navigation/navigator.h"
#include "navigation/trace_path_screen.h"
#include "r.h"
#include "screens/settings/discover_regions_screen.h"
#include "screens/tools/coverage_map_tool_screen.h"
#include "screens/tools/discover_nodes_screen_state.h"
#include "screens/tools/los_map_tool_screen.h"
#include "screens/tools/noise_floor_screen_state.h"
#include "screens/tools/rx_log_screen_state.h"
#include "screens/tools/trace_path_map_screen_state.h"

namespace {
// How a card opens a declared screen: with default arguments.
template <typename Screen> std::function<QCoro::Task<void>()> toolOpener() {
    // The lambda puts off the opening until the card is chosen; calling `open` here directly would
    // open the screen while the menu is being built.
    return [] { return Navigator::instance().open<Screen>({}); };
}
} // namespace

const ScreenRegistration &ToolsScreenState::registration = ScreenRegistry::add<ToolsScreenState>();

ToolsScreenState::ToolsScreenState(Args, QObject *parent) : ScreenState(parent) {
    const AppLocalizations &s = R::strings();
    const auto add = [this](const char *icon, QString title, QString subtitle, const char *screen,
                            std::function<QCoro::Task<void>()> open) {
        // A tool that is not part of the program offers nothing to open.
        if (Navigator::instance().hasScreen(QString::fromLatin1(screen)))
            _cards.append({icon, std::move(title), std::move(subtitle), std::move(open)});
    };
    add("alt_route", s.trace_path_manual(), s.trace_a_path_by_entering_it_or_selecting_repeaters_from_a_list(),
        TracePathScreen::name, toolOpener<TracePathScreen>());
    // This literal must equal the name the state registers under, or `hasScreen` fails and the
    // card silently disappears.
    add("map", s.trace_path_using_map(), s.trace_a_path_by_selecting_repeaters_on_a_map(), "TracePathMapScreen",
        [] { return Navigator::instance().open<TracePathMapScreenState>({}); });
    add("cell_tower", s.antenna_coverage(), s.check_coverage_on_a_map(), CoverageMapToolScreen::name,
        toolOpener<CoverageMapToolScreen>());
    add("visibility", s.line_of_sight(), s.check_line_of_sight_on_a_map(), LosMapToolScreen::name,
        toolOpener<LosMapToolScreen>());
    add("sensors", s.rx_log(), s.watch_live_log_of_received_packets(), "RxLogScreen",
        [] { return Navigator::instance().open<RxLogScreenState>({}); });
    add("radar", s.discover_nearby_nodes(), s.scan_the_network_for_nearby_nodes(), "DiscoverNodesScreen",
        [] { return Navigator::instance().open<DiscoverNodesScreenState>({}); });
    add("subdirectory_arrow_right", s.discover_regions(), s.scan_the_network_for_nearby_regions(),
        DiscoverRegionsScreen::name, toolOpener<DiscoverRegionsScreen>());
    add("equalizer", s.noise_floor(), s.watch_noise_floor_in_realtime(), "NoiseFloorScreen",
        [] { return Navigator::instance().open<NoiseFloorScreenState>({}); });
}

ToolsScreenState::~ToolsScreenState() = default;

QVariantList ToolsScreenState::cards() const {
    QVariantList list;
    for (const Card &card : _cards)
        list.append(QVariantMap{{QStringLiteral("iconName"), QString::fromLatin1(card.iconName)},
                                {QStringLiteral("title"), card.title},
                                {QStringLiteral("subtitle"), card.subtitle}});
    return list;
}

void ToolsScreenState::open(int index) {
    // The index comes from QML, so one outside the list is ignored, and so is an empty function,
    // which would throw when called.
    if (index < 0 || index >= _cards.size() || !_cards.at(index).open) return;
    // The closure takes its own copy of the function, so the running task does not read `_cards`.
    tasks().start([open = _cards.at(index).open]() -> OwnedTask<void> { co_await open(); });
}
