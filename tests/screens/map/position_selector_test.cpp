/*
 * Tests the position selector at two levels. The first fixture opens it through the navigator as a
 * caller would, drives its state directly with a bare map, and checks what the awaiting caller
 * gets back. The second builds on that setup but creates the state itself and shows it in a QML
 * view over local tiles, where real clicks and the GPS button do the picking. Both share the
 * scripted GPS position in `here`, and its coordinates also appear as literals in the expected
 * subtitles.
 */
#include "screens/map/position_selector_screen_state.h"

#include "map/tile_fetcher.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "services/gps_service_impl.h"
#include "services/service_locator.h"
#include "support/drawn_frame.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/screenshot_path.h"
#include "support/scripted_position_source.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/tile_test_server.h"
#include "support/warning_capture.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// A statically linked QML plugin needs this reference, or the linker may drop it and its types
// would be missing when the views load.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {
// The recording navigator, preferences in a temporary folder, and a GPS
// service that answers `here`.
class PositionSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        // The factory captures the fixture and reads `here` when a position source is created. It
        // must not outlive the test, which is why TearDown registers the normal services again.
        ServiceLocator::registerFactory<GpsService>([this] {
            return std::make_unique<GpsServiceImpl>([this](QObject *parent) -> QGeoPositionInfoSource * {
                auto *source = new ScriptedPositionSource(parent);
                source->position = QGeoPositionInfo(here, QDateTime::currentDateTimeUtc());
                return source;
            });
        });
    }
    void TearDown() override { ServiceLocator::registerServices(); }

    // Opens the selector as an opener does; the result lands in `result` when it closes.
    PositionSelectorScreenState *open(std::optional<QGeoCoordinate> position) {
        // Cleared before the coroutine starts, since a QCoro task runs at once up to its first
        // suspension. That is also why the selector can be taken from the top of the stack right
        // after the call.
        closed = false;
        opener = openAndWait(position);
        return window.top<PositionSelectorScreenState>();
    }
    QCoro::Task<void> openAndWait(std::optional<QGeoCoordinate> position) {
        // The result is stored before `closed` is set, so a test that has waited for `closed`
        // reads the final value.
        result = co_await Navigator::instance().open<PositionSelectorScreenState>({.position = position});
        closed = true;
    }

    QTemporaryDir folder;
    RecordingNavigatorHost window;
    RecordingDialogPresenter presenter;
    // The expected subtitles and results repeat these numbers as text, so change them together.
    QGeoCoordinate here{-43.530955, 172.636645};
    // Keeps the task alive while the selector is open.
    std::optional<QCoro::Task<void>> opener;
    std::optional<QGeoCoordinate> result;
    bool closed = false;
};
} // namespace

TEST_F(PositionSelectorTest, PicksAPointAndHandsItBackOnlyWithTheCheck) {
    enum Action { Tap, Current };
    // The coordinates count only for a tap; a Current step ignores them and uses `here`.
    struct Step {
        Action action;
        double latitude = 0;
        double longitude = 0;
    };
    // The subtitle is checked before closing and the returned value after it, so a case can tell a
    // selection from a handed-back one. In "back after a tap" the subtitle reads -41.000000,
    // 174.000000, yet the caller gets nothing because `check` is false.
    const struct {
        const char *name;
        std::optional<QGeoCoordinate> start;
        QList<Step> steps;
        bool check;
        const char *subtitle;
        std::optional<QGeoCoordinate> returned;
    } cases[] = {
        {"nothing picked", std::nullopt, {}, true, "No position selected...", std::nullopt},
        {"start position kept",
         QGeoCoordinate(51.5074, -0.1278),
         {},
         true,
         "51.507400, -0.127800",
         QGeoCoordinate(51.5074, -0.1278)},
        {"a tap", std::nullopt, {{Tap, -41, 174}}, true, "-41.000000, 174.000000", QGeoCoordinate(-41, 174)},
        {"a tap replaces the start",
         QGeoCoordinate(51.5074, -0.1278),
         {{Tap, -41, 174}},
         true,
         "-41.000000, 174.000000",
         QGeoCoordinate(-41, 174)},
        {"a tap after a fix wins",
         std::nullopt,
         {{Current}, {Tap, -12.5, -0.5}},
         true,
         "-12.500000, -0.500000",
         QGeoCoordinate(-12.5, -0.5)},
        {"a fix after a tap wins",
         std::nullopt,
         {{Tap, -41, 174}, {Current}},
         true,
         "-43.530955, 172.636645",
         QGeoCoordinate(-43.530955, 172.636645)},
        {"back after a tap", std::nullopt, {{Tap, -41, 174}}, false, "-41.000000, 174.000000", std::nullopt},
        {"back with a start position", QGeoCoordinate(10, 20), {}, false, "10.000000, 20.000000", std::nullopt},
    };
    for (const auto &c : cases) {
        // A new map for each case keeps the camera of one case out of the next. It lives until the
        // end of the pass, after the selector has closed.
        TileMap map;
        map.setSize(QSizeF(400, 600));
        const QPointer<PositionSelectorScreenState> opened = open(c.start);
        ASSERT_TRUE(opened) << c.name;
        PositionSelectorScreenState &state = *opened;
        state.setMap(&map);
        // The start: the given position at 13, else the Pacific point at 1.25.
        const WebMercator::Camera start = c.start ? WebMercator::Camera{c.start->latitude(), c.start->longitude(), 13}
                                                  : WebMercator::Camera{-1.369798, -158.313752, 1.25};
        EXPECT_EQ(map.camera(), start) << c.name;
        EXPECT_EQ(state.hasSelection(), c.start.has_value()) << c.name;
        // The steps run in order and the last one decides the selection. For "a tap after a fix
        // wins", the fix moves the camera to `here` at zoom 18, then the tap changes the selection
        // to -12.5, -0.5 while the camera stays on `here`.
        for (const Step &step : c.steps) {
            if (step.action == Tap) {
                const WebMercator::Camera before = map.camera();
                state.select(step.latitude, step.longitude);
                // The camera stays where it was.
                EXPECT_EQ(map.camera(), before) << c.name;
            } else {
                // The position is passed in directly, so the GPS service plays no part here; the
                // view test's button covers that path.
                state.selectCurrentPosition(here.latitude(), here.longitude());
                EXPECT_EQ(map.camera(), (WebMercator::Camera{here.latitude(), here.longitude(), 18})) << c.name;
            }
        }
        EXPECT_EQ(state.subtitle(), QString::fromUtf8(c.subtitle)) << c.name;
        // Closing may end the state's life, so after this only the fixture's own `result` and
        // `window` are read.
        if (c.check)
            state.confirm();
        else
            state.goBack();
        ASSERT_TRUE(runUntil([&] { return closed; })) << c.name;
        EXPECT_EQ(result, c.returned) << c.name;
        // An empty stack also means the next case starts without a leftover screen.
        EXPECT_TRUE(window.stack.empty()) << c.name;
    }
}

// The screen under the test display over the local tile server.
class PositionSelectorViewTest : public PositionSelectorTest {
protected:
    void SetUp() override {
        // The base setup comes first because it checks the temporary folder, which the tile cache
        // below also uses.
        PositionSelectorTest::SetUp();
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        // Finished before any view loads, so that the map's first tile requests already go to the
        // local server.
        await(server.useForAllLayers());
        // Qt Quick Controls takes its style only before the first controls are loaded, so the
        // static initialiser sets it once per program rather than once per test.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Material"));
            return true;
        }();
        Q_UNUSED(styled)
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
    }
    // Shows the view of a selector opened with `position`.
    void show(std::optional<QGeoCoordinate> position) {
        // Made without the navigator, so no caller awaits a result; these tests look only at what
        // the screen shows.
        state = std::make_unique<PositionSelectorScreenState>(PositionSelectorScreenState::Args{.position = position});
        view.setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
        view.setSource(QUrl(QStringLiteral("qrc:/Trellune/PositionSelectorScreen.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready) << warnings.text();
        view.resize(420, 720);
        view.show();
        ASSERT_TRUE(runUntil([&] { return view.isExposed(); }));
        map = view.rootObject()->findChild<TileMap *>(QStringLiteral("tileMap"));
        ASSERT_TRUE(map);
        ASSERT_TRUE(runUntil([&] { return map->loadedTiles() > 0 && map->pendingTiles() == 0; }, 10s));
    }
    QQuickItem *item(const char *name) { return view.rootObject()->findChild<QQuickItem *>(QLatin1String(name)); }
    QString subtitle() { return item("appBarTitle")->property("subtitle").toString(); }

    WarningCapture warnings;
    testing_support::TileTestServer server;
    // Goes after the view that shows it.
    std::unique_ptr<PositionSelectorScreenState> state;
    testing_support::ThemedView view;
    // Owned by the view's item tree, and null until show() has found it.
    TileMap *map = nullptr;
};

TEST_F(PositionSelectorViewTest, ShowsTheWorldThenMarksATappedPoint) {
    show(std::nullopt);
    EXPECT_EQ(map->zoom(), 1.25);
    EXPECT_EQ(map->minZoom(), 1);
    EXPECT_EQ(map->maxZoom(), 22);
    EXPECT_EQ(subtitle(), QStringLiteral("No position selected..."));
    auto *marker = item("selectedMarker");
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(item("attribution")->property("attributionText").toString(), QStringLiteral("Map Tiles © OpenStreetMap"));
    // The street layer's tiles, with the map's user agent.
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.header("User-Agent").endsWith(" (Trellune)"));
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    view.grabWindow().save(
        testing_support::screenshotPath(QStringLiteral("screens/map"), QStringLiteral("position_selector_world")));

    // A tap marks the point under it and leaves the camera.
    const QPointF onMap(map->width() / 2 + 30, map->height() / 2 + 40);
    const QPointF tapped = map->mapToScene(onMap);
    // Worked out before the click, from the same camera the click will meet.
    const QGeoCoordinate expected = map->toCoordinate(onMap.x(), onMap.y());
    const double zoom = map->zoom();
    // The click is rounded to whole pixels but the expected coordinate is not, so the exact
    // subtitle comparison needs `tapped` to fall on a whole pixel. On a map 420 wide, for example,
    // x is 210 + 30 = 240.
    QTest::mouseClick(&view, Qt::LeftButton, {}, tapped.toPoint());
    ASSERT_TRUE(runUntil([&] { return marker->isVisible(); }));
    EXPECT_EQ(map->zoom(), zoom);
    EXPECT_EQ(subtitle(), QString::number(expected.latitude(), 'f', 6) + QStringLiteral(", ") +
                              QString::number(expected.longitude(), 'f', 6));
    // The point 7.5, 7.5 is the marker's centre in its own coordinates, so it has to change with
    // the marker's size.
    const QPointF centre = marker->mapToScene(QPointF(7.5, 7.5));
    EXPECT_NEAR(centre.x(), tapped.x(), 1);
    EXPECT_NEAR(centre.y(), tapped.y(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(PositionSelectorViewTest, StartsOnTheGivenPositionAndFollowsTheCurrentPosition) {
    const QGeoCoordinate start(-41.2865, 174.7762);
    show(start);
    EXPECT_EQ(map->zoom(), 13);
    EXPECT_EQ(subtitle(), QStringLiteral("-41.286500, 174.776200"));
    auto *marker = item("selectedMarker");
    ASSERT_TRUE(marker->isVisible());
    // Mapped into the map rather than the scene, because it is compared with half the map's own
    // width and height: the camera starts centred on the given position.
    const QPointF centre = marker->mapToItem(map, QPointF(7.5, 7.5));
    EXPECT_NEAR(centre.x(), map->width() / 2, 1);
    EXPECT_NEAR(centre.y(), map->height() / 2, 1);
    ASSERT_TRUE(testing_support::waitForDrawnFrame(&view));
    view.grabWindow().save(
        testing_support::screenshotPath(QStringLiteral("screens/map"), QStringLiteral("position_selector")));

    // The current-position button picks the computer's position at zoom 18.
    QMetaObject::invokeMethod(item("currentPositionButton"), "clicked");
    // The fix comes through the GPS service's scripted source and may arrive later, so the test
    // waits for the zoom to go from 13 to 18 before it reads the position.
    ASSERT_TRUE(runUntil([&] { return map->zoom() == 18; }));
    EXPECT_NEAR(map->latitude(), here.latitude(), 1e-9);
    EXPECT_EQ(subtitle(), QStringLiteral("-43.530955, 172.636645"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}
