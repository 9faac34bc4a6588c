// The tools' screens under the test display: each loads with its state in a
// known condition, draws without a QML warning, and leaves a screenshot under
// screenshots/tools/.
#include "tools_fixture.h"

#include "map/tile_fetcher.h"
#include "screens/tools/discover_nodes_screen_state.h"
#include "screens/tools/noise_floor_screen_state.h"
#include "screens/tools/repeater_health_screen_state.h"
#include "screens/tools/repeater_regions_screen_state.h"
#include "screens/tools/rx_log_screen_state.h"
#include "screens/tools/tools_screen_state.h"
#include "screens/tools/trace_path_map_screen_state.h"
#include "screens/tools/trace_path_position_sheet_state.h"
#include "screens/tools/trace_path_screen_state.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/screenshot_path.h"
#include "support/snr_label_size.h"
#include "support/test_certificate_authority.h"
#include "support/themed_view.h"
#include "support/tile_test_server.h"
#include "support/warning_capture.h"
#include "trellune/rx_memory_logger.h"
#include "utils/hex_util.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>

// Loads the real QML screens in a window, with their states fed by the fake radio and the store,
// and checks what ends up visible. The macro links in the statically built QML module, without
// which its types would not be registered. A test prepares radio and contacts, calls `loadState`,
// drives the state or an item, waits until the expected items are shown, takes screenshots and
// last checks that no warning was captured. State, view and warning capture live in the fixture,
// and their lifetimes have to nest.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::runUntil;

class ToolsViewsTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        // Qt Quick Controls takes its style before the first QML that uses it is loaded; later
        // tests in the same process find it set and leave it alone.
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        // Created last, so messages from the base set-up are not counted against the screen.
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        // The QML holds a plain pointer to the state, so the view goes first, then the state. The
        // capture outlives both, and the base fixture's connection and database go last because
        // the state works on them.
        view.reset();
        shownState.reset();
        warnings.reset();
        ToolsTest::TearDown();
    }
    // Loads the screen with the state `args` make, as the navigator would.
    template <typename State> void loadState(const char *screen, typename State::Args args) {
        // The old view must go before the next line destroys the state it is bound to.
        view.reset();
        shownState = std::make_unique<State>(std::move(args));
        view = std::make_unique<testing_support::ThemedView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties take effect only when the root object is created, so they are set
        // before `setSource`; bindings would otherwise first run without a state.
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(shownState.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(screen))));
        // A fatal assertion leaves just this helper, which is why callers wrap it in
        // `ASSERT_NO_FATAL_FAILURE`; without that a test would go on with a view that has no root
        // object.
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 760);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        // An exposed window may not have drawn yet, and items are looked up and grabbed right
        // after this.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    }
    // The cast is unchecked: `State` must be the type last given to `loadState`.
    template <typename State> State *state() const { return static_cast<State *>(shownState.get()); }
    // Finds hidden items as well and returns null when there is none, so check visibility
    // separately or use `visibleNamed`.
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    QList<QQuickItem *> visibleNamed(const QString &name) const {
        return testing_support::shownItemsNamed(view->rootObject(), name);
    }
    void screenshot(const QString &name) {
        // Waits for a frame first, so that the picture holds the changes made just before the
        // call.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("tools"), name));
    }

    // Members are destroyed in reverse order, so this order of declaration gives the same sequence
    // as TearDown: view, state, capture.
    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QObject> shownState;
    std::unique_ptr<QQuickView> view;
};

TEST_F(ToolsViewsTest, ToolsShowTheirCards) {
    ASSERT_NO_FATAL_FAILURE(loadState<ToolsScreenState>("ToolsScreen", {}));
    // The expected number comes from the state, so adding a tool does not break this test.
    const int cards = int(state<ToolsScreenState>()->cards().size());
    EXPECT_TRUE(runUntil([&] { return int(visibleNamed(QStringLiteral("toolCard")).size()) == cards; }));
    screenshot(QStringLiteral("tools"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, TracePathShowsATrace) {
    // The three contacts give each hop of the path below a different case: a1 matches no key, b2
    // matches one, and c3 is the first byte of both Peak and Summit. The markup in the name shows
    // in the screenshot how names are drawn.
    addContact(QByteArray::fromHex("b2") + QByteArray(31, '\1'), QStringLiteral("Ridge <b>Top</b>"));
    addContact(QByteArray::fromHex("c301") + QByteArray(30, '\1'), QStringLiteral("Peak"));
    addContact(QByteArray::fromHex("c302") + QByteArray(30, '\2'), QStringLiteral("Summit"));
    radio.state().trace.snrs = {-22, 21, 40};
    ASSERT_NO_FATAL_FAILURE(loadState<TracePathScreenState>("TracePathScreen", {}));
    screenshot(QStringLiteral("trace_path_empty"));
    auto *trace = state<TracePathScreenState>();
    trace->setPathText(QStringLiteral("a1,b2,c3"));
    trace->runTrace();
    // Both conditions are needed, since the rows and the screenshot should show a finished trace.
    ASSERT_TRUE(runUntil([&] { return trace->hasResult() && !trace->isBusy(); }));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("hopRow")).size() == 3; }));
    screenshot(QStringLiteral("trace_path_result"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, DiscoverNodesListsTheAnswers) {
    ASSERT_NO_FATAL_FAILURE(loadState<DiscoverNodesScreenState>("DiscoverNodesScreen", {}));
    screenshot(QStringLiteral("discover_nodes_idle"));
    auto *discover = state<DiscoverNodesScreenState>();
    discover->discover(2);
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(55).size() == 1; }));
    // The four tag bytes start at position 3 of the request; the answers below have to repeat them
    // to be taken as answers to this request.
    const QByteArray tag = radio.receivedFrames(55).first().mid(3, 4);
    addContact(QByteArray(32, '\x21'), QStringLiteral("Ridge"));
    // The levels are in quarter decibels, so 40 is 10 dB here and 20 is 5 dB at the node. Its key
    // equals the stored contact Ridge; the next answer carries a key of just five bytes and must
    // still get a row of its own.
    radio.send(discoverAnswer(40, 0x92, 20, tag, QByteArray(32, '\x21')));
    radio.send(discoverAnswer(-16, 0x94, -8, tag, QByteArray::fromHex("0102030405")));
    ASSERT_TRUE(runUntil([&] { return discover->nodeCount() == 2; }));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("nodeRow")).size() == 2; }));
    screenshot(QStringLiteral("discover_nodes_list"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, RepeaterRegionsShowTheirMarks) {
    // Stored with a leading "#", while the screen is given plain "hiking"; the mark appears only
    // if the two are matched despite that.
    await(database->addRegionTransportKeyIfNotExists(QByteArray(16, '\1'), QStringLiteral("#hiking")));
    ASSERT_NO_FATAL_FAILURE(loadState<RepeaterRegionsScreenState>(
        "RepeaterRegionsScreen",
        {.name = QStringLiteral("Ridge"),
         .regions = {QStringLiteral("b"), QStringLiteral("$x"), QStringLiteral("hiking"), QStringLiteral("A")}}));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("addedMark")).size() == 1; }));
    // Four regions give one mark and two buttons, so one region gets neither. No wait is needed,
    // as these belong to the rows that the line above saw shown.
    EXPECT_EQ(visibleNamed(QStringLiteral("addButton")).size(), 2);
    screenshot(QStringLiteral("repeater_regions"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, RxLogShowsThePackets) {
    RxMemoryLogger::clear();
    ASSERT_NO_FATAL_FAILURE(loadState<RxLogScreenState>("RxLogScreen", {}));
    EXPECT_TRUE(item(QStringLiteral("emptyState"))->isVisible());
    screenshot(QStringLiteral("rx_log_empty"));
    // The packets are logged with the screen already open, so the list has to grow from its empty
    // state.
    for (const char *hex :
         {"0902a1b233440000", "26021020785634120000000000", "0c3412cdab41a1b2efbeadde", "1500aa0102030405"}) {
        const QByteArray raw = QByteArray::fromHex(hex);
        RxMemoryLogger::log(LogRxDataPush{6.25, raw}, Packet::fromBytes(raw));
    }
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("logRow")).size() == 4; }));
    screenshot(QStringLiteral("rx_log"));
    // A tap shows the row's raw packet, made only then.
    EXPECT_TRUE(visibleNamed(QStringLiteral("rawPacket")).isEmpty());
    // Calls the signal by name instead of sending a mouse event, so the row's place on the screen
    // does not matter.
    QMetaObject::invokeMethod(visibleNamed(QStringLiteral("logRow")).first(), "clicked");
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("rawPacket")).size() == 1; }));
    screenshot(QStringLiteral("rx_log_expanded"));
    connection->disconnect();
    EXPECT_TRUE(runUntil([&] { return item(QStringLiteral("disconnectedBanner"))->isVisible(); }));
    screenshot(QStringLiteral("rx_log_disconnected"));
    // Cleared while the view is still open, before the warnings are checked, and so that later
    // tests find no packets.
    RxMemoryLogger::clear();
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, NoiseFloorDrawsItsChart) {
    radio.state().noiseFloors = {-110, -104, -98, -101, -95, -108};
    ASSERT_NO_FATAL_FAILURE(
        loadState<NoiseFloorScreenState>("NoiseFloorScreen", {.interval = std::chrono::milliseconds(5)}));
    auto *noise = state<NoiseFloorScreenState>();
    // With six replies, thirty requests go through the list about five times, which gives the
    // chart rises and falls to draw.
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(56).size() >= 30; }));
    // Text and state are read with no event loop in between, so a new reading cannot come between
    // the two.
    EXPECT_EQ(item(QStringLiteral("heading"))->property("text").toString(), noise->heading());
    screenshot(QStringLiteral("noise_floor"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, NoiseFloorOnOldFirmware) {
    // Set before the screen loads, so that the state meets the old protocol version when it
    // starts.
    radio.state().firmwareProtocolVersion = 7;
    ASSERT_NO_FATAL_FAILURE(loadState<NoiseFloorScreenState>("NoiseFloorScreen", {}));
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("updateRequired"))->isVisible(); }));
    screenshot(QStringLiteral("noise_floor_unsupported"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, RepeaterHealthShowsOnlineAndOffline) {
    const uint32_t nowSeconds = uint32_t(now / 1000);
    // Ages of 600 s and 90000 s fall on either side of the default limit, and the time of 0 counts
    // as offline, so the filters below give one row and two rows.
    addContact(key("\x01"), QStringLiteral("Hilltop"), 2, nowSeconds - 600);
    addContact(key("\x02"), QStringLiteral("Valley"), 2, nowSeconds - 90000);
    addContact(key("\x03"), QStringLiteral("Never <i>heard</i>"), 2, 0);
    ASSERT_NO_FATAL_FAILURE(loadState<RepeaterHealthScreenState>("RepeaterHealthScreen", {}));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("repeaterRow")).size() == 3; }));
    screenshot(QStringLiteral("repeater_health"));
    // Two changes with no event loop between them: the list must settle on the last one. The two
    // offline rows differ in number from the one online row, so a view stuck on the first choice
    // would fail.
    state<RepeaterHealthScreenState>()->setFilterBy(QStringLiteral("online"));
    state<RepeaterHealthScreenState>()->setFilterBy(QStringLiteral("offline"));
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("repeaterRow")).size() == 2; }));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, TraceMapDrawsTheResult) {
    // Starts with a tile cache in the test's own folder and accepts the test authority's
    // certificate, which the local tile server needs for its encrypted connections.
    TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
        .addCaCertificates({testing_support::testCertificates().authority});
    testing_support::TileTestServer tiles;
    // Awaited before the map loads, so that its first tile requests already go to the local
    // server.
    await(tiles.useForAllLayers());
    radio.state().advertLatitude = -41'000'000;
    radio.state().advertLongitude = 174'000'000;
    // The position was changed after the fixture had connected, so the radio's details are fetched
    // again and made current; the map would otherwise start from the earlier ones. Coordinates are
    // in micro-degrees: -41,000,000 is 41 degrees south.
    await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo()), false));
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'150'000);
    addContact(key("B"), QStringLiteral("Bravo"), 2, 0, -41'250'000, 174'050'000);
    // A contact of type 3 gets a marker too, which makes three.
    addContact(key("R"), QStringLiteral("Room"), 3, 0, -41'150'000, 173'900'000);
    radio.state().trace.snrs = {21, -8, 30};
    ASSERT_NO_FATAL_FAILURE(loadState<TracePathMapScreenState>("TracePathMapScreen", {}));
    auto *trace = state<TracePathMapScreenState>();
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("contactMarker")).size() == 3; }))
        << visibleNamed(QStringLiteral("contactMarker")).size() << " " << trace->contactMarkerList().size() << " "
        << testing_support::shownTexts(view->rootObject()).join(QStringLiteral("|")).toStdString();
    // The markers fade in: the screenshot shows them once they have.
    EXPECT_TRUE(runUntil([&] {
        const QList<QQuickItem *> markers = visibleNamed(QStringLiteral("contactMarker"));
        // The fade is on the marker's parent, so its opacity is the one to watch. An empty list
        // would pass as well, but three markers were already waited for.
        return std::all_of(markers.begin(), markers.end(),
                           [](QQuickItem *marker) { return marker->parentItem()->opacity() == 1.0; });
    }));
    screenshot(QStringLiteral("trace_map"));
    // A is tapped a second time after B, so a contact may appear twice in a path.
    for (const char *first : {"A", "B", "A"})
        trace->tapContact(HexUtil::bytesToHex(key(first)));
    trace->runTrace();
    // Three stops give four segments: to A, to B, back to A and home. The text after the assertion
    // is built only if the wait fails, and lists the message bars to show why the trace ended.
    ASSERT_TRUE(runUntil([&] { return trace->segments().size() == 4 && !trace->isBusy(); }))
        << trace->segments().size() << " segments; bars: " << [&] {
               QStringList bars;
               for (const auto &bar : presenter.messageBars)
                   bars << bar.title + QStringLiteral(": ") + bar.message;
               return bars.join(QStringLiteral(" | ")).toStdString();
           }();
    // One label for each of the four segments.
    EXPECT_TRUE(runUntil([&] { return visibleNamed(QStringLiteral("snrLabel")).size() == 4; }));
    testing_support::expectSnrLabelsSizedByTheirText(visibleNamed(QStringLiteral("snrLabel")));
    screenshot(QStringLiteral("trace_map_result"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(ToolsViewsTest, TracePositionSheetShowsThePoint) {
    ASSERT_NO_FATAL_FAILURE(loadState<TracePathPositionSheetState>("TracePathPositionSheet", {-41.5, 174.25}));
    // These two check that the cards exist, not that they are visible.
    ASSERT_NE(item(QStringLiteral("copyCard")), nullptr);
    ASSERT_NE(item(QStringLiteral("setAsMyPositionCard")), nullptr);
    // Coordinates are written with six decimals and no space after the comma, so -41.5 becomes
    // -41.500000.
    EXPECT_TRUE(testing_support::shownTexts(view->rootObject()).contains(QStringLiteral("-41.500000,174.250000")));
    screenshot(QStringLiteral("trace_position_sheet"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}
