/*
 * Checks the coverage map tool on two levels. Cases that need no screen call static functions of
 * the screen states with plain values: letters, typed coordinates, row texts, file formats and
 * heights. The others open a real screen state through the navigator, queue up dialog answers in
 * the presenter and failures in the web service, trigger an action and wait with runUntil for the
 * state to be idle. They then compare layers, rows, message bars and recorded requests. Dialog
 * answers have to be queued before the action that asks for them, because the action takes its
 * answer from there.
 */
#include "screens/tools/coverage_map_tool_screen_state.h"
#include "screens/tools/coverage_map_tool_settings_screen_state.h"

#include "exceptions/custom_exception.h"
#include "map_tool_fixture.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "screens/tools/los_map_tool_screen.h"
#include "support/screen_registration.h"
#include "support/test_support.h"
#include "utils/hex_util.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using testing_support::await;
using testing_support::runUntil;
using Layer = CoverageMapToolScreenState::Layer;
using Overlay = CoverageMapToolScreenState::Overlay;

namespace {

// Sets just letter, name and position; the remaining fields keep the defaults of Layer. The export
// check relies on that: its second layer is written with heights 5 and 1 without setting them.
Layer layerAt(const char *letter, double latitude, double longitude) {
    Layer layer;
    layer.letter = QString::fromLatin1(letter);
    layer.name = QStringLiteral("Point ") + layer.letter;
    layer.latitude = latitude;
    layer.longitude = longitude;
    return layer;
}

TEST(CoverageRules, LettersGoInOrderAndFreedOnesComeBackFirst) {
    QList<Layer> layers;
    EXPECT_EQ(CoverageMapToolScreenState::nextLetter(layers), QStringLiteral("A"));
    // The gap between A and C is filled before the sequence goes on to D. Both layers share one
    // position, which shows that the letter alone counts here.
    layers = {layerAt("A", 1, 1), layerAt("C", 1, 1)};
    EXPECT_EQ(CoverageMapToolScreenState::nextLetter(layers), QStringLiteral("B"));
    // An imported letter outside A to Z takes none of them.
    layers = {layerAt("a", 1, 1), layerAt("AA", 1, 1)};
    EXPECT_EQ(CoverageMapToolScreenState::nextLetter(layers), QStringLiteral("A"));
    layers.clear();
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        layers.append(layerAt(QString(letter).toLatin1().constData(), 1, 1));
    // With all 26 letters taken there is no fallback such as a double letter. The empty result is
    // what lets a caller refuse another layer.
    EXPECT_EQ(CoverageMapToolScreenState::nextLetter(layers), std::nullopt);
}

TEST(CoverageRules, TypedCoordinatesAreFiniteOnTheGlobeAndNotZero) {
    // The accepted rows show that the first and last comma-separated parts count: "12.5" is both
    // first and last and gives (12.5, 12.5), while "1, 2, 3" gives (1, 3) and drops the middle.
    // The limits themselves are allowed, as in -90 and 180. A zero in either place refuses the
    // whole point.
    const struct {
        const char *text;
        std::optional<std::pair<double, double>> point;
    } cases[] = {
        {"-38.123, 178.456", std::pair(-38.123, 178.456)},
        {" -38.123 ,178.456 ", std::pair(-38.123, 178.456)},
        {"12.5", std::pair(12.5, 12.5)},
        {"1, 2, 3", std::pair(1.0, 3.0)},
        {"-90, 180", std::pair(-90.0, 180.0)},
        {"0, 20", std::nullopt},
        {"20, 0", std::nullopt},
        {"95, 20", std::nullopt},
        {"20, 181", std::nullopt},
        {"nan, 20", std::nullopt},
        {"inf, 20", std::nullopt},
        {"-38.123; 178.456", std::nullopt},
        {"north, 20", std::nullopt},
        {",", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto point = CoverageMapToolScreenState::parseTypedPoint(QString::fromLatin1(c.text));
        // This has to be an ASSERT: when just one side holds a value, going on would read through
        // an empty optional below.
        ASSERT_EQ(point.has_value(), c.point.has_value()) << c.text;
        if (!point) continue;
        // Exact comparison of doubles works because both sides come from the same decimal text
        // with no arithmetic in between.
        EXPECT_EQ(point->latitude(), c.point->first) << c.text;
        EXPECT_EQ(point->longitude(), c.point->second) << c.text;
    }
}

TEST(CoverageRules, ARowTellsTheFailureTheLoadOrThePosition) {
    // One layer collects state from step to step and nothing is reset, so the checks also fix the
    // precedence: an error wins over loading, and loading wins over the position.
    Layer layer = layerAt("A", -38.123, 178.456);
    // Positions are shown with six decimals, so -38.123 is padded to -38.123000.
    EXPECT_EQ(CoverageMapToolScreenState::subtitleOf(layer), QStringLiteral("-38.123000, 178.456000"));
    layer.loading = true;
    EXPECT_EQ(CoverageMapToolScreenState::subtitleOf(layer), QStringLiteral("Loading coverage..."));
    layer.error = QStringLiteral("No altitude data for this area");
    EXPECT_EQ(CoverageMapToolScreenState::subtitleOf(layer), QStringLiteral("No altitude data for this area"));
    // The altitude text reaches the row as it is, but a status code does not: it is replaced by
    // the invitation to retry, while `loading` is still true from above.
    layer.error = QStringLiteral("Request failed with status code 500");
    EXPECT_EQ(CoverageMapToolScreenState::subtitleOf(layer), QStringLiteral("Failed. Tap to retry!"));
}

TEST(CoverageFiles, ExportWritesEveryLayerAndOverlayInTheFileLayout) {
    // The values are picked for their number format: the whole number 5 must be written as 5.0 and
    // the tiny longitude as 1e-7.
    Layer first = layerAt("A", 5, 1e-7);
    first.antennaHeightA = 12;
    first.antennaHeightB = -3;
    // Visibility has no key in the file. A hidden layer is still exported, and it comes back
    // visible on import.
    first.visible = false;
    Layer second = layerAt("B", -38.123, 178.456);
    second.name = QStringLiteral("Hill \"top\"");
    Overlay overlay;
    overlay.name = QStringLiteral("Huts");
    // The alpha byte is lost on export: 0x80FF0000 is written as "#FF0000". Reading that text back
    // gives an opaque colour, so transparency does not survive a round trip.
    overlay.colour = 0x80FF0000;
    overlay.points = {{QStringLiteral("Hut"), -41.25, 175.5}};
    // The whole text is compared, so key order, two-space indentation, number format and the
    // escaped quotes are all part of the file layout. A change to one of them fails here even if
    // the JSON means the same.
    EXPECT_EQ(CoverageMapToolScreenState::exportDocument({first, second}, {overlay}).toStdString(), R"({
  "layers": [
    {
      "letter": "A",
      "name": "Point A",
      "latitude": 5.0,
      "longitude": 1e-7,
      "antenna_height_a": 12,
      "antenna_height_b": -3
    },
    {
      "letter": "B",
      "name": "Hill \"top\"",
      "latitude": -38.123,
      "longitude": 178.456,
      "antenna_height_a": 5,
      "antenna_height_b": 1
    }
  ],
  "overlays": [
    {
      "name": "Huts",
      "colour": "#FF0000",
      "points": [
        {
          "name": "Hut",
          "latitude": -41.25,
          "longitude": 175.5
        }
      ]
    }
  ]
})");
    // Both keys are written even with nothing to list, so a reader finds two empty arrays instead
    // of missing members.
    EXPECT_EQ(CoverageMapToolScreenState::exportDocument({}, {}), "{\n  \"layers\": [],\n  \"overlays\": []\n}");
    // Single-digit parts are padded with zeros: 4 March, 5:06:07 becomes 2026-03-04-050607, which
    // makes the names sort by time.
    EXPECT_EQ(CoverageMapToolScreenState::exportFileName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
              QStringLiteral("coverage_layers_2026-03-04-050607.json"));
}

TEST(CoverageFiles, ImportSkipsIncompleteEntriesAndReadsColourTexts) {
    // Two kinds of bad input are kept apart. An entry with a missing or null member is skipped and
    // the rest is read; a member of the wrong type, tried further down, rejects the document.
    const auto imported = CoverageMapToolScreenState::readDocument(nlohmann::json::parse(R"({
        "layers": [
            {"letter": "A", "name": "Hill", "latitude": -41.5, "longitude": 174, "antenna_height_a": 7.9, "antenna_height_b": 2},
            {"letter": "B", "name": "No height", "latitude": 1, "longitude": 2, "antenna_height_a": 5},
            {"letter": "A", "name": "Again", "latitude": 3, "longitude": 4, "antenna_height_a": 5, "antenna_height_b": null},
            {"letter": "A", "name": "Twice", "latitude": 3, "longitude": 4, "antenna_height_a": -2, "antenna_height_b": 1}],
        "overlays": [
            {"name": "Red", "colour": "#80FF0000", "points": [{"name": "P", "latitude": 1, "longitude": 2}, {"name": "No position"}]},
            {"name": "Green", "colour": "00ff00", "points": []},
            {"name": "Word", "colour": "blue", "points": []},
            {"name": "None", "points": []},
            {"name": "No points"},
            {"points": []}]})"));
    // Of four layers two remain: "No height" lacks antenna_height_b and "Again" has it as null.
    ASSERT_EQ(imported.layers.size(), 2);
    EXPECT_EQ(imported.layers[0].name, QStringLiteral("Hill"));
    // A fractional height is cut, not rounded: 7.9 becomes 7.
    EXPECT_EQ(imported.layers[0].antennaHeightA, 7);
    // Letters are not made unique while reading, so two layers with the letter A both come
    // through.
    EXPECT_EQ(imported.layers[1].letter, QStringLiteral("A"));
    EXPECT_EQ(imported.layers[1].antennaHeightA, -2);
    EXPECT_TRUE(imported.layers[0].visible);
    // Of six overlays four remain. The ones dropped lack either the points or the name; an empty
    // points array is enough to be kept.
    ASSERT_EQ(imported.overlays.size(), 4);
    // Eight digits carry their own alpha, so 80 is kept here. The point without a position is left
    // out without taking its overlay along.
    EXPECT_EQ(imported.overlays[0].colour, 0x80FF0000u);
    EXPECT_EQ(imported.overlays[0].points,
              (QList<CoverageMapToolScreenState::OverlayPoint>{{QStringLiteral("P"), 1, 2}}));
    // The leading # is optional, lower case is accepted, and six digits get the alpha FF.
    EXPECT_EQ(imported.overlays[1].colour, 0xFF00FF00u);
    // A colour that is missing or cannot be read becomes opaque black instead of dropping the
    // overlay.
    EXPECT_EQ(imported.overlays[2].colour, 0xFF000000u);
    EXPECT_EQ(imported.overlays[3].colour, 0xFF000000u);

    // A member of the wrong type fails the whole document.
    for (const char *text : {R"({"layers": [{"letter": "A", "latitude": "-41.5"}]})", R"({"layers": {}})",
                             R"({"overlays": [5]})", R"([])"})
        EXPECT_THROW(CoverageMapToolScreenState::readDocument(nlohmann::json::parse(text)), FormatException) << text;
}

TEST(CoverageFiles, GeoJsonPointsBecomeAnOverlay) {
    // Of the four features two become points: one has no Name and another has a number as its
    // Name, and both are passed over without an error.
    const auto overlay = CoverageMapToolScreenState::readGeoJson(nlohmann::json::parse(R"({
        "type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Name": "Summit"}, "geometry": {"type": "Point", "coordinates": [174.7, -36.8, 20]}},
            {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
            {"type": "Feature", "properties": {"Name": 7}, "geometry": {"type": "Point", "coordinates": [3, 4]}},
            {"type": "Feature", "properties": {"Name": "Hut"}, "geometry": {"type": "Point", "coordinates": [175, -41]}}]})"));
    EXPECT_EQ(overlay.name, QStringLiteral("Custom Overlay"));
    EXPECT_EQ(overlay.colour, 0xFF000000u);
    // GeoJSON puts longitude first, so [174.7, -36.8, 20] becomes latitude -36.8 and longitude
    // 174.7. The third number, the elevation, is ignored.
    EXPECT_EQ(overlay.points, (QList<CoverageMapToolScreenState::OverlayPoint>{{QStringLiteral("Summit"), -36.8, 174.7},
                                                                               {QStringLiteral("Hut"), -41, 175}}));
    // A name on the collection replaces the default "Custom Overlay". The collection has no
    // "features" member at all, and that is accepted too.
    EXPECT_EQ(CoverageMapToolScreenState::readGeoJson(
                  nlohmann::json::parse(R"({"type": "FeatureCollection", "name": "Huts"})"))
                  .name,
              QStringLiteral("Huts"));
    // A wrong top-level type has its own exception type, and the import check further down expects
    // a message of its own for it.
    EXPECT_THROW(CoverageMapToolScreenState::readGeoJson(nlohmann::json::parse(R"({"type": "Feature"})")),
                 CustomException);
    // A named feature that is not a point fails the whole file, although the valid point before it
    // was already readable. No partial overlay is returned.
    EXPECT_THROW(
        CoverageMapToolScreenState::readGeoJson(nlohmann::json::parse(R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Name": "Hut"}, "geometry": {"type": "Point", "coordinates": [175, -41]}},
            {"type": "Feature", "properties": {"Name": "Track"}, "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}}]})")),
        FormatException);
}

TEST(CoverageSettings, HeightsAreWholeNumbersOrAbsent) {
    // Spaces around the number and a leading sign are fine, but a space after the sign is not.
    // Twenty nines exceed the range of int64_t and give no value, instead of being clamped to the
    // largest one.
    const struct {
        const char *text;
        std::optional<int64_t> height;
    } cases[] = {
        {"5", 5},
        {" 12 ", 12},
        {"-3", -3},
        {"+4", 4},
        {"0", 0},
        {"2.5", std::nullopt},
        {"10m", std::nullopt},
        {"", std::nullopt},
        {"- 3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoverageMapToolSettingsScreenState::parseWholeNumber(QString::fromLatin1(c.text)), c.height)
            << c.text;
}

// The coverage tool without a radio.
class CoverageToolTest : public MapToolFixture {
protected:
    // The state outlives this part of the fixture: the navigator ends it.
    ~CoverageToolTest() override { QObject::disconnect(testerEnd); }

    // Opens the tool and brings it to rest. Failures are reported as nullptr because ASSERT macros
    // cannot be used in a function that returns a value; callers check the pointer with
    // ASSERT_TRUE.
    CoverageMapToolScreenState *open() {
        opener = Navigator::instance().open<CoverageMapToolScreenState>({});
        auto *state = navigator.top<CoverageMapToolScreenState>();
        if (!state) return nullptr;
        // The map is handed over before start(). Once the state is idle, the opening camera can be
        // read from this map.
        state->setMap(&map);
        state->start();
        if (!runUntil([&] { return state->isIdle(); })) return nullptr;
        // The tester must not outlive the model it watches, so it is dropped when the state goes.
        // The lambda reaches `tester` through `this`, which is why the destructor cuts the
        // connection before that member is destroyed.
        testerEnd = QObject::connect(state, &QObject::destroyed, [this] { tester.reset(); });
        // Checks the consistency of the row model whenever it changes during a test. In Warning
        // mode a violation is logged and the program is not aborted.
        tester = std::make_unique<QAbstractItemModelTester>(state->rows(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        return state;
    }

    // Gives the query strings of the coverage requests recorded so far. They add up over a test,
    // so counts include the earlier steps.
    QList<QByteArray> coverageQueries() const { return queriesTo("/api/v1/tools/generate-coverage-layer"); }

    // Keeps the order of the layer list, so a comparison checks the sorting as well as which
    // letters are in use.
    QStringList letters(const CoverageMapToolScreenState &state) const {
        QStringList letters;
        for (const Layer &layer : state.layers())
            letters.append(layer.letter);
        return letters;
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
    // Kept as a handle so that the destructor can undo exactly this connection.
    QMetaObject::Connection testerEnd;
};

TEST_F(CoverageToolTest, APointBecomesALetteredLayerWhoseCoverageTheServiceComputes) {
    map.setSize(QSizeF(400, 600));
    // The service reports this smallest zoom with its coverage; it is expected again as minZoom of
    // the tile layer.
    web.coverageMinZoom = 3;
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // Without a radio: the default centre at zoom 5.
    EXPECT_EQ(map.camera(), (WebMercator::Camera{-41.383724, 172.350966, 5}));
    EXPECT_FALSE(state->developer());

    // The lines after select() read the result without waiting, so they rely on the helper
    // returning once the coverage request is over.
    select(*state, -38.123, 178.456);
    ASSERT_EQ(state->layers().size(), 1);
    // This reference is read just until the next select(), which changes the layer list. Later
    // checks fetch the layer anew.
    const Layer &added = state->layers()[0];
    EXPECT_EQ(added.letter, QStringLiteral("A"));
    EXPECT_EQ(added.name, QStringLiteral("Point A"));
    // The query is compared as text, so the order of parameters matters too. A new layer takes the
    // default heights 5 and 1, and the id of a previous coverage is sent without a value.
    EXPECT_EQ(coverageQueries(),
              QList<QByteArray>{"lat_a=-38.123&lon_a=178.456&ant_a=5&ant_b=1&previous_coverage_layer_id"});
    ASSERT_TRUE(added.coverage);
    EXPECT_EQ(added.coverage->id, QStringLiteral("cov-1"));
    const QVariantList tiles = state->tileLayers();
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(tiles[0].toMap()[QStringLiteral("minZoom")].toInt(), 3);
    EXPECT_EQ(tiles[0].toMap()[QStringLiteral("maxZoom")].toInt(), 10);
    EXPECT_EQ(tiles[0].toMap()[QStringLiteral("letter")].toString(), QStringLiteral("A"));

    // Freed letters come back first; the list stays in letter order.
    select(*state, 1, 1);
    // By now A, B and C hold the service ids cov-1, cov-2 and cov-3, in the order of the requests.
    // The deletions below are checked against these ids.
    select(*state, 2, 2);
    EXPECT_EQ(letters(*state), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(state->panelTitle(), QStringLiteral("3 Coverage Layers"));
    presenter.confirmAnswers = {true};
    state->removeLayer(state->layers()[1].id, false);
    // Waits for both conditions: the count shows that the layer is gone from the list, idle that
    // the work around it has ended.
    ASSERT_TRUE(runUntil([&] { return state->isIdle() && state->layers().size() == 2; }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove Layer"));
    EXPECT_EQ(web.deletedLayers, QStringList{QStringLiteral("cov-2")});
    // The new point takes the freed letter B but gets the next service id, cov-4. From here on
    // letter order and id order differ.
    select(*state, 3, 3);
    EXPECT_EQ(letters(*state), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // The same spot again asks to clear it, and the service keeps its layer.
    presenter.confirmAnswers = {true};
    select(*state, -38.123, 178.456);
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Clear Point"));
    // Tapping the position of A removed it from the list without a request to delete cov-1, which
    // the next line confirms.
    EXPECT_EQ(letters(*state), QStringList({QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(web.deletedLayers, QStringList{QStringLiteral("cov-2")});

    // Hidden: no tiles, a grey badge, still exported.
    state->toggleLayer(state->layers()[0].id);
    // Two layers are left and one is hidden, so one tile layer remains.
    EXPECT_EQ(state->tileLayers().size(), 1);
    EXPECT_FALSE(state->badges()[0].toMap()[QStringLiteral("active")].toBool());
    EXPECT_TRUE(CoverageMapToolScreenState::exportDocument(state->layers(), {}).contains("\"B\""));

    // Clear All deletes the service's layers in list order.
    presenter.confirmAnswers = {true};
    state->clear();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Clear All"));
    EXPECT_TRUE(state->layers().isEmpty());
    // cov-4 belongs to B and comes before cov-3 of C, so the deletion follows the list and not the
    // age of the layers. cov-1 does not appear because clearing a point leaves it with the
    // service.
    EXPECT_EQ(web.deletedLayers,
              QStringList({QStringLiteral("cov-2"), QStringLiteral("cov-4"), QStringLiteral("cov-3")}));
}

TEST_F(CoverageToolTest, TheTwentySeventhPointIsRefused) {
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // The points all differ, since an equal one would ask to clear the earlier layer. There is no
    // wait between the calls, so the limit has to hold while earlier coverage requests may still
    // be running.
    for (int i = 1; i <= 27; ++i)
        state->selectPoint(i, i);
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->layers().size(), 26);
    // 27 points for 26 letters leave one refusal, and therefore one message.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Layer limit reached. Remove an existing layer first."));
}

TEST_F(CoverageToolTest, FailuresShowTheirTextAndATapRetries) {
    using Failure = testing_support::ToolsWebService::CoverageFailure;
    // The service uses up one entry per request, in order. The three points below consume the
    // list, so the retry gets a normal answer.
    web.coverageFailures = {Failure::NoAltitudeData, Failure::ServerError, Failure::Silence};
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    select(*state, 1, 1);
    select(*state, 2, 2);
    {
        // The service stays silent: a short time to answer ends it quickly.
        // Only this request has it, so that a loaded machine's slower answers
        // to the others do not end them too.
        API::Options options = api_test::options(server.url());
        options.answerTimeout = std::chrono::milliseconds(300);
        API quick(std::move(options));
        // Replaces the shared API object just for the third point. select() has to be over before
        // the object is swapped back.
        API::setInstanceForTesting(&quick);
        select(*state, 3, 3);
        // Must happen inside this block: `quick` is destroyed at its end, and the shared pointer
        // would be left on a dead object.
        API::setInstanceForTesting(&api);
    }
    const QStringList expected = {QStringLiteral("No altitude data"), QStringLiteral("Failed. Tap to retry!"),
                                  QStringLiteral("Failed. Tap to retry!")};
    // In each of the three cases a failed layer stays in the list, without coverage and no longer
    // loading, so that its row can offer the retry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CoverageMapToolScreenState::subtitleOf(state->layers()[i]), expected[i]) << i;
        EXPECT_FALSE(state->layers()[i].coverage) << i;
        EXPECT_FALSE(state->layers()[i].loading) << i;
    }
    // Row 1 is layer 1 only because there are no overlays here; overlay rows come before the
    // layers.
    EXPECT_TRUE(state->rows()->value(1, "failed").toBool());
    // A tap on a failed row asks again; this time the service answers.
    state->tapLayerRow(state->layers()[1].id);
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_TRUE(state->layers()[1].coverage);
    EXPECT_FALSE(state->layers()[1].error);
    // Three first attempts and one retry. The retry sends a request for the tapped layer alone.
    EXPECT_EQ(coverageQueries().size(), 4);
}

TEST_F(CoverageToolTest, TypedPointsAddOrFail) {
    map.setSize(QSizeF(400, 600));
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // One answer per round: a single number that serves as both coordinates, a zero, a latitude
    // out of range, and a cancelled input.
    presenter.textAnswers = {QStringLiteral("12.5"), QStringLiteral("0, 20"), QStringLiteral("95, 20"), std::nullopt};
    for (int i = 0; i < 4; ++i) {
        state->addPointByLatLon();
        ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    }
    ASSERT_EQ(state->layers().size(), 1);
    EXPECT_EQ(state->layers()[0].latitude, 12.5);
    EXPECT_EQ(state->layers()[0].longitude, 12.5);
    // The map is centred on the typed point and keeps its zoom of 5. The refused inputs that
    // followed did not move it.
    EXPECT_NEAR(map.latitude(), 12.5, 1e-9);
    EXPECT_EQ(map.zoom(), 5);
    // Four rounds give two messages: the valid input succeeds without one, and cancelling is not
    // an error.
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Failed to parse Lat/Lon"));
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("Failed to parse Lat/Lon"));
    EXPECT_EQ(presenter.textInputs[0].hintText, QStringLiteral("e.g: -38.123, 178.456"));
}

TEST_F(CoverageToolTest, SettingsSetTheDefaultsOrALayersHeights) {
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    select(*state, 1, 1);
    // The defaults: a height that does not read falls back; the layer keeps its own.
    state->openDefaultSettings();
    auto *settings = navigator.top<CoverageMapToolSettingsScreenState>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->heightAText(), QStringLiteral("5"));
    EXPECT_EQ(settings->heightBText(), QStringLiteral("1"));
    // Not a whole number, so it is not stored and the height stays 5. The other field is valid and
    // is saved on its own; one bad field does not block the other.
    settings->setHeightAText(QStringLiteral("2.5"));
    settings->setHeightBText(QStringLiteral("-3"));
    settings->save();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->defaultHeights(), std::make_pair(int64_t(5), int64_t(-3)));
    // Defaults apply to layers added later. The existing one still has the 1 it was created with.
    EXPECT_EQ(state->layers()[0].antennaHeightB, 1);

    // Back changes nothing.
    state->openDefaultSettings();
    // Checked first, because the next line goes through this pointer without looking.
    ASSERT_TRUE(navigator.top<CoverageMapToolSettingsScreenState>());
    navigator.top<CoverageMapToolSettingsScreenState>()->goBack();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->defaultHeights(), std::make_pair(int64_t(5), int64_t(-3)));

    // A layer's settings: the heights that read replace its own, and its coverage is asked again.
    state->openLayerSettings(state->layers()[0].id);
    // Fetched again because the earlier pointer belonged to a settings screen that has since been
    // left.
    settings = navigator.top<CoverageMapToolSettingsScreenState>();
    ASSERT_TRUE(settings);
    settings->setHeightAText(QStringLiteral("10m"));
    settings->setHeightBText(QStringLiteral("7"));
    settings->save();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->layers()[0].antennaHeightA, 5);
    EXPECT_EQ(state->layers()[0].antennaHeightB, 7);
    // The new request already carries the changed height, ant_b=7, next to the untouched ant_a=5.
    EXPECT_EQ(coverageQueries().last(), "lat_a=1.0&lon_a=1.0&ant_a=5&ant_b=7&previous_coverage_layer_id");
}

TEST_F(CoverageToolTest, FilesRoundTripAndImportsAreChecked) {
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // An empty tool writes two empty lists; a cancelled dialog says nothing.
    const QString path = folder.filePath(QStringLiteral("layers.json"));
    presenter.saveFileAnswers = {path, std::nullopt};
    state->exportLayers();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // Just the prefix can be checked, because the rest of the name depends on the current time.
    EXPECT_TRUE(presenter.saveFileNames[0].startsWith(QStringLiteral("coverage_layers_")));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Layers Exported!"));

    // Reuses the path the export has just written and replaces the content with two layers and one
    // overlay.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"layers": [
        {"letter": "A", "name": "Hill", "latitude": -41.5, "longitude": 174.25, "antenna_height_a": 7, "antenna_height_b": 2},
        {"letter": "B", "name": "Bay", "latitude": -41.6, "longitude": 174.5, "antenna_height_a": 5, "antenna_height_b": 1}],
      "overlays": [{"name": "Huts", "colour": "#4CAF50", "points": [{"name": "Hut", "latitude": -41.4, "longitude": 174.3}]}]})");
    // Closing writes out the buffered data; without it the import could read an incomplete file.
    file.close();
    presenter.openFileAnswers = {path};
    state->importLayers();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    ASSERT_EQ(state->layers().size(), 2);
    EXPECT_EQ(state->overlays().size(), 1);
    // The title counts overlays as well: two layers and one overlay make 3. Coverage is requested
    // for the two layers alone.
    EXPECT_EQ(state->panelTitle(), QStringLiteral("3 Coverage Layers"));
    EXPECT_EQ(coverageQueries().size(), 2);
    EXPECT_TRUE(state->layers()[0].coverage);
    EXPECT_EQ(state->rows()->rowCount(), 3);
    // The overlay is row 0, ahead of both layers, so a layer's row number is shifted by the number
    // of overlays.
    EXPECT_EQ(state->rows()->value(0, "kind").toString(), QStringLiteral("overlay"));

    // Written again, the file reads back the same.
    const QString again = folder.filePath(QStringLiteral("again.json"));
    presenter.saveFileAnswers = {again};
    state->exportLayers();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    QFile written(again);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto reread =
        CoverageMapToolScreenState::readDocument(nlohmann::json::parse(written.readAll().toStdString()));
    EXPECT_EQ(reread.layers.size(), 2);
    // The file says "#4CAF50" without alpha, and reading it fills in FF.
    EXPECT_EQ(reread.overlays[0].colour, 0xFF4CAF50u);
    EXPECT_EQ(reread.overlays[0].points, state->overlays()[0].points);

    // With layers present an import is refused before any dialog.
    const auto dialogs = presenter.openFileFilters.size();
    state->importLayers();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // The presenter records a filter for each open dialog. An unchanged count shows that the
    // refusal came before the user was asked for a file.
    EXPECT_EQ(presenter.openFileFilters.size(), dialogs);
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Import Error"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Please remove all existing layers first."));

    // A file that does not read adds nothing.
    presenter.confirmAnswers = {true};
    state->clear();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The latitude is a string here. That is a wrong type, not a missing member, so the whole
    // document is refused and not just this layer.
    file.write(
        R"({"layers": [{"letter": "A", "name": "Hill", "latitude": "-41.5", "longitude": 174, "antenna_height_a": 7, "antenna_height_b": 2}]})");
    file.close();
    presenter.openFileAnswers = {path};
    state->importLayers();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_TRUE(state->layers().isEmpty());
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Import Error"));
}

TEST_F(CoverageToolTest, GeoJsonImportAddsAnOverlayOrSaysWhatIsMissing) {
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    const QString path = folder.filePath(QStringLiteral("points.geojson"));
    // Runs one import from start to end. A failing ASSERT in here leaves the lambda but not the
    // test, so the lines after a call are still executed.
    const auto importText = [&](const char *text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        presenter.openFileAnswers = {path};
        state->importGeoJson();
        ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    };
    importText(R"({"type": "Feature"})");
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Missing: FeatureCollection"));
    // A wrong top-level type tells the user what is missing and must not look like the general
    // import error of the next case.
    EXPECT_NE(presenter.messageBars.back().title, QStringLiteral("Import Error"));
    importText(R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Name": "Top"}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": "Track"}, "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}}]})");
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Import Error"));
    // The valid point "Top" came before the line string, yet nothing of the file was kept.
    EXPECT_TRUE(state->overlays().isEmpty());
    // Remembered because a successful import shows no message; the count must be the same
    // afterwards.
    const auto shown = presenter.messageBars.size();
    importText(R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Name": 7}, "geometry": {"type": "Point", "coordinates": [1, 2]}},
        {"type": "Feature", "properties": {"Name": "Top"}, "geometry": {"type": "Point", "coordinates": [174.7, -36.8, 20]}}]})");
    EXPECT_EQ(presenter.messageBars.size(), shown);
    ASSERT_EQ(state->overlays().size(), 1);
    EXPECT_EQ(state->overlays()[0].name, QStringLiteral("Custom Overlay"));
    EXPECT_EQ(state->overlayPointList(), (QList<OverlayPointLayer::Point>{{-36.8, 174.7, 0xFF000000}}));
    // The index counts the points that were kept. The feature with the numeric Name was skipped,
    // so "Top" is number 0.
    EXPECT_EQ(state->overlayPoint(0).value(QStringLiteral("point")).toString(), QStringLiteral("Top"));
    // An index past the last point gives an empty map.
    EXPECT_TRUE(state->overlayPoint(1).isEmpty());
}

TEST_F(CoverageToolTest, TheLineOfSightToolGetsTheVisibleLayersOnly) {
    const testing_support::StandInScreenScope<LosMapToolScreen> los;
    map.setSize(QSizeF(400, 600));
    // Set before the tool is opened, and awaited so that the value is stored by then. The first
    // live test shows the flag as false without this step.
    await(Preferences::isDeveloper().set(true));
    CoverageMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->developer());
    EXPECT_TRUE(state->hasLosTool());
    select(*state, 1, 1);
    select(*state, 2, 2);
    // Hides the first layer, which leaves "Point B" as the one marker to hand over.
    state->toggleLayer(state->layers()[0].id);
    state->toggleRepeaters();
    state->openInLosTool();
    // Waits for the arguments themselves; the ASSERT also guards the dereference in the next line.
    ASSERT_TRUE(runUntil([&] { return testing_support::argsOnTop<LosMapToolScreen>(navigator) != nullptr; }));
    const LosMapToolScreen::Args &args = *testing_support::argsOnTop<LosMapToolScreen>(navigator);
    ASSERT_EQ(args.extraMarkers.size(), 1);
    EXPECT_EQ(args.extraMarkers[0].name, QStringLiteral("Point B"));
    EXPECT_EQ(args.extraMarkers[0].latitude, 2);
    EXPECT_EQ(args.showContacts, true);
    EXPECT_EQ(args.zoom, 5);
    ASSERT_TRUE(args.centre);
    // Selecting points did not move the map, so the other tool is opened at the default centre.
    EXPECT_NEAR(args.centre->latitude(), -41.383724, 1e-9);
}

} // namespace
