/*
 * Tests the line-of-sight map tool and its settings through their state objects, without a view.
 * The two plain tests check how the image address is built and how a frequency is read. The others
 * open the tool through the Navigator, choose points on it, then read what reached the local
 * server and what the state kept. Answers to dialogs are queued in the recording presenter before
 * the call that asks for them. The work is asynchronous, so a test waits for the state to be idle
 * before it reads results.
 */
#include "screens/tools/los_map_tool_screen_state.h"
#include "screens/tools/los_map_tool_settings_screen_state.h"

#include "connection/tcp_connection.h"
#include "manager/connection_manager.h"
#include "map_tool_fixture.h"
#include "navigation/navigator.h"
#include "support/fake_radio.h"
#include "support/test_support.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

TEST(LosRules, TheImageAddressCarriesTheFourteenParametersInOrder) {
    LosImageSettings settings;
    settings.frequencyMhz = 869.525;
    settings.nameA = QStringLiteral("Hill & Dale");
    settings.nameB = QStringLiteral("");
    settings.heightB = 12;
    // The two heights differ, 5 by default and 12 as set, so swapped points would show. The size
    // 900.7 x 601 goes out as w=900 and h=200, without fractions. The whole latitude -41 is sent
    // as -41.0, yet the height as plain 12. An empty name keeps its parameter, and the & in the
    // other name is escaped so that it can't split the query.
    const QString url =
        LosMapToolScreenState::imageUrl(QStringLiteral("https://tools.example:8443/api/"), settings,
                                        QGeoCoordinate(-41.5, 174.25), QGeoCoordinate(-41, 175), QSizeF(900.7, 601));
    EXPECT_EQ(
        url,
        QStringLiteral(
            "https://tools.example:8443/api/v1/tools/generate-los-image?f=869.525&lat_a=-41.5&lon_a=174.25&ant_a=5"
            "&name_a=Hill%20%26%20Dale&lat_b=-41.0&lon_b=175.0&ant_b=12&name_b=&wood=0&font=6&w=900&h=200&print=0"));
    // A whole frequency keeps one decimal: 915 is sent as 915.0.
    settings.frequencyMhz = 915;
    EXPECT_TRUE(LosMapToolScreenState::imageUrl(QStringLiteral("https://a.example/api/"), settings,
                                                QGeoCoordinate(1, 2), QGeoCoordinate(3, 4), QSizeF(900, 600))
                    .startsWith(QStringLiteral("https://a.example/api/v1/tools/generate-los-image?f=915.0&")));
}

// Spaces around the number and an exponent are accepted. An empty text, a unit after the number
// and the non-finite nan and inf give no value.
TEST(LosRules, SettingsReadTheFrequencyLeniently) {
    const struct {
        const char *text;
        std::optional<double> frequency;
    } cases[] = {
        {"915", 915.0},        {" 869.525 ", 869.525}, {"1e3", 1000.0},           {"nan", std::nullopt},
        {"inf", std::nullopt}, {"", std::nullopt},     {"915 MHz", std::nullopt},
    };
    // A failed EXPECT doesn't end the loop, so the text is printed to tell which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(LosMapToolSettingsScreenState::parseFrequency(QString::fromLatin1(c.text)), c.frequency) << c.text;
}

// The line-of-sight tool in a window of 900 x 600.
class LosToolTest : public MapToolFixture {
protected:
    // No view lays the map out here, so it gets its size by hand. Its width of 400 differs from
    // the window's 900, which tells the two apart in the image's width.
    void SetUp() override {
        MapToolFixture::SetUp();
        map.setSize(QSizeF(400, 600));
    }

    // Takes the steps a view would: start, map, window size, then a wait for the first work to
    // end. Gives nullptr if the tool isn't on top of the stack or never becomes idle, so callers
    // assert the result before using it. The Navigator's task is kept in the fixture and outlives
    // this call.
    LosMapToolScreenState *open(LosMapToolScreen::Args args = {}) {
        opener = Navigator::instance().open<LosMapToolScreenState>(std::move(args));
        auto *state = navigator.top<LosMapToolScreenState>();
        if (!state) return nullptr;
        state->start();
        state->setMap(&map);
        state->setWindowSize(900, 600);
        if (!runUntil([&] { return state->isIdle(); })) return nullptr;
        return state;
    }

    // Rebuilt from the server's record at each call, so sizes count every image request since the
    // test began, and last() is the newest.
    QList<QUrlQuery> imageQueries() const {
        QList<QUrlQuery> queries;
        for (const QByteArray &query : queriesTo("/api/v1/tools/generate-los-image"))
            queries.append(QUrlQuery(QString::fromLatin1(query)));
        return queries;
    }
};

TEST_F(LosToolTest, PointsAThenBThenBReplacedAndRepeatsSendNothing) {
    LosMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // No radio: the default centre at zoom 5, and 915.0 MHz.
    EXPECT_EQ(map.camera(), (WebMercator::Camera{-41.383724, 172.350966, 5}));
    EXPECT_EQ(state->settings().frequencyMhz, 915.0);

    select(*state, -41, 174);
    EXPECT_TRUE(state->pointA());
    EXPECT_FALSE(state->pointB());
    // The same place again must not become B, or a path of no length would be asked for.
    select(*state, -41, 174);
    EXPECT_FALSE(state->pointB());
    EXPECT_TRUE(imageQueries().isEmpty());

    select(*state, -42, 175);
    ASSERT_EQ(imageQueries().size(), 1);
    EXPECT_TRUE(state->hasImage());
    EXPECT_EQ(state->image().size(), QSize(900, 200));
    EXPECT_EQ(state->polylineList().size(), 1);
    EXPECT_EQ(state->polylineList()[0].colour, QColor(0xFF757575));
    EXPECT_TRUE(state->polylineList()[0].dashed);
    const QUrlQuery first = imageQueries()[0];
    EXPECT_EQ(first.queryItemValue(QStringLiteral("f")), QStringLiteral("915.0"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("lat_b")), QStringLiteral("-42.0"));
    EXPECT_EQ(first.queryItemValue(QStringLiteral("name_a")), QStringLiteral("Point A"));

    // B again and A again: nothing; a third point replaces B.
    select(*state, -42, 175);
    select(*state, -41, 174);
    EXPECT_EQ(imageQueries().size(), 1);
    // With both points set, the new one takes B's place and A stays, so only lat_b changes.
    select(*state, -43, 176);
    ASSERT_EQ(imageQueries().size(), 2);
    EXPECT_EQ(imageQueries()[1].queryItemValue(QStringLiteral("lat_b")), QStringLiteral("-43.0"));

    // Removing a point keeps the image; the line goes.
    presenter.confirmAnswers = {true};
    // Removal asks first and takes the answer queued above.
    state->removePoint(QStringLiteral("B"));
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove Point B"));
    EXPECT_FALSE(state->pointB());
    EXPECT_TRUE(state->hasImage());
    EXPECT_TRUE(state->polylineList().isEmpty());
}

TEST_F(LosToolTest, APointChosenWhileTheImageLoadsOnlyMovesTheLine) {
    // The server never answers, so the image stays loading until the client's own time limit, cut
    // to 500 ms below.
    server.setHandler(
        [](const testing_support::RecordedRequest &) { return testing_support::ScriptedResponse::silence(); });
    API::Options options = api_test::options(server.url());
    options.answerTimeout = std::chrono::milliseconds(500);
    API quick(std::move(options));
    API::setInstanceForTesting(&quick);
    LosMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    // Calls selectPoint directly: the fixture's select would wait until the request had timed out,
    // and the third point would come too late.
    state->selectPoint(1, 1);
    state->selectPoint(2, 2);
    ASSERT_TRUE(runUntil([&] { return state->imageBusy(); }));
    state->selectPoint(3, 3);
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->pointB()->latitude(), 3);
    // One request in all: the moved B is neither sent while the first is pending nor asked for
    // after the timeout.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(state->imageBusy());
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Connection to server timed out."));
}

TEST_F(LosToolTest, AFailedImageKeepsTheLastOne) {
    LosMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    select(*state, 1, 1);
    select(*state, 2, 2);
    ASSERT_TRUE(state->hasImage());
    // The address of the image on display; a failed request must not replace it.
    const QString shown = state->lastImageUrl();
    const struct {
        const char *name;
        QByteArray body;
        const char *message;
    } cases[] = {
        {"not an image", "<html>busy</html>", "The service's answer is not an image."},
        {"too large", QByteArray(LosMapToolScreenState::maxImageBytes + 1, 'x'), "The service's answer is too large."},
    };
    for (const auto &c : cases) {
        web.losBody = c.body;
        select(*state, 5, 5);
        EXPECT_EQ(presenter.messageBars.back().message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(state->image().size(), QSize(900, 200)) << c.name;
        EXPECT_EQ(state->lastImageUrl(), shown) << c.name;
        // Moves B away from (5, 5), since choosing B again sends nothing and the next case would
        // get no answer to check. The pointer difference is the case's index: B goes to (2, 3)
        // after the first case and (2, 4) after the second.
        select(*state, 2, 2 + (&c - cases) + 1);
    }
}

TEST_F(LosToolTest, TheRadiosFrequencyAndTheSettingsShapeTheRequest) {
    FakeRadio radio;
    ASSERT_TRUE(radio.start());
    TCPConnection connection(false, radio.host(), radio.port());
    await(connection.connect());
    ConnectionManager::setCurrentConnection(&connection);
    const struct {
        uint32_t kilohertz;
        const char *sent;
    } radios[] = {{869525, "869.525"}, {915000, "915.0"}};
    for (const auto &r : radios) {
        radio.state().radioFrequencyKhz = r.kilohertz;
        // The radio's details are read anew and made current before the tool opens, so it starts
        // with this round's frequency: 869525 kHz becomes 869.525 MHz.
        await(ConnectionManager::setCurrentSelfInfo(await(connection.getSelfInfo())));
        LosMapToolScreenState *state = open();
        ASSERT_TRUE(state);
        select(*state, 1, 1);
        select(*state, 2, 2);
        EXPECT_EQ(imageQueries().last().queryItemValue(QStringLiteral("f")), QString::fromUtf8(r.sent));
        state->goBack();
        // The stack must be empty before the next round, as open() takes whatever is on top.
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    }

    LosMapToolScreenState *state = open();
    ASSERT_TRUE(state);
    select(*state, 1, 1);
    select(*state, 2, 2);
    // The settings: "7.9" is no whole number (5), names as typed, an unreadable frequency is 915.0.
    state->openSettings();
    auto *settings = navigator.top<LosMapToolSettingsScreenState>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->property("frequencyText").toString(), QStringLiteral("915.0"));
    settings->setProperty("frequencyText", QStringLiteral("nan"));
    settings->setProperty("heightAText", QStringLiteral("7.9"));
    settings->setProperty("heightBText", QStringLiteral("12"));
    settings->setProperty("nameA", QStringLiteral(""));
    settings->save();
    // Waits for the tool to be on top again as well as idle, so the settings screen has closed and
    // the new request is recorded.
    ASSERT_TRUE(runUntil([&] { return state->isIdle() && navigator.top<LosMapToolScreenState>() == state; }));
    const QUrlQuery sent = imageQueries().last();
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("f")), QStringLiteral("915.0"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("ant_a")), QStringLiteral("5"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("ant_b")), QStringLiteral("12"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("name_a")), QStringLiteral(""));

    // The badge menu truncates: 7.9 is 7, and the image is asked again.
    presenter.textAnswers = {QStringLiteral("7.9")};
    state->setPointHeight(QStringLiteral("A"));
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->settings().heightA, 7);
    // The query before this one had ant_a=5, so a 7 here can only come from a new request.
    EXPECT_EQ(imageQueries().last().queryItemValue(QStringLiteral("ant_a")), QStringLiteral("7"));
}

TEST_F(LosToolTest, HandedOverPointsAreMarkersAndTheCameraStartsWhereAsked) {
    LosMapToolScreen::Args args;
    args.centre = QGeoCoordinate(-38, 176);
    args.zoom = 9.5;
    args.showContacts = true;
    args.extraMarkers = {{QStringLiteral("Point B"), -38.1, 176.1}};
    LosMapToolScreenState *state = open(args);
    ASSERT_TRUE(state);
    EXPECT_EQ(map.camera(), (WebMercator::Camera{-38, 176, 9.5}));
    EXPECT_TRUE(state->showContacts());
    const auto markers = state->markers().value<QList<MapMarker>>();
    // No radio is connected, so showing contacts adds none and the handed-over marker is the only
    // one.
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers[0].name, QStringLiteral("Point B"));
    state->tapMarker(markers[0].key);
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // Points are filled by order, not by name: the marker called "Point B" becomes A because A was
    // still empty.
    EXPECT_EQ(state->pointA()->latitude(), -38.1);

    presenter.textAnswers = {QStringLiteral("0, 20"), QStringLiteral("12.5")};
    state->addPointByLatLon();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Failed to parse Lat/Lon"));
    // The refused text leaves the tool usable, and the next call takes the second answer. That one
    // has no comma, yet a single 12.5 is enough to set B.
    state->addPointByLatLon();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(state->pointB()->longitude(), 12.5);

    presenter.confirmAnswers = {true};
    // Unlike the removal of one point, which keeps the image, clearing takes the image away too.
    state->clear();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Clear Everything"));
    EXPECT_FALSE(state->pointA());
    EXPECT_FALSE(state->hasImage());
}

} // namespace
