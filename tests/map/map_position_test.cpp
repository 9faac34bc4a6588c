/*
 * Exercises saving the radio's own position from the map and finding the user's current position,
 * over a fake radio and a scripted position source. A position picked on the map goes to the radio
 * as a command frame, and the radio's marker follows once the radio reports it. A press of the
 * position button asks the GPS service, which gets its source from the fixture's factory, and the
 * answer comes back as a signal that can move the map. Outcomes shown to the user are read from
 * the recorded message bars.
 */
#include "widgets/map/current_position_button_state.h"
#include "widgets/map/map_view_state.h"

#include "connection/tcp_connection.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "services/gps_service_impl.h"
#include "services/service_locator.h"
#include "support/fake_radio.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/scripted_position_source.h"
#include "support/test_support.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {
// Reads a little-endian signed field, starting from its last byte: 01 02 00 00 gives 0x0201 = 513.
// The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the bits above
// it. The frame must hold four bytes from the offset on.
int32_t readInt32(const QByteArray &frame, int offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(frame[offset + i]);
    return int32_t(value);
}

// The fake radio as the current connection ("Base", no position yet), its
// database in a temporary folder, a map 600 x 400 without a window, the
// recording presenter and navigator, and a GPS service over a scripted
// position source that the test holds while a request waits.
class MapPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        radio.state().name = QStringLiteral("Base");
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        await(connection->connect());
        ASSERT_TRUE(runUntil([&] { return radio.hasClient(); }));
        // The manager gets a plain pointer while the fixture keeps the ownership, so TearDown
        // resets the manager before the members are destroyed.
        ConnectionManager::setCurrentConnection(connection.get());
        await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo()), true));
        ServiceLocator::registerFactory<GpsService>([this] {
            return std::make_unique<GpsServiceImpl>([this](QObject *parent) -> QGeoPositionInfoSource * {
                // Runs when a source is created, so a change to locationOn or scriptedPosition
                // counts only for sources created later. Having no source stands for location
                // being switched off.
                if (!locationOn) return nullptr;
                auto *created = new ScriptedPositionSource(parent);
                created->position = scriptedPosition;
                source = created;
                return created;
            });
        });
        map.setSize(QSizeF(600, 400));
    }
    void TearDown() override {
        ServiceLocator::registerServices();
        ConnectionManager::resetForTesting();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    QTemporaryDir folder;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    RecordingNavigatorHost window;
    RecordingDialogPresenter presenter;
    TileMap map;
    bool locationOn = true;
    std::optional<QGeoPositionInfo> scriptedPosition;
    // Becomes null by itself when the source is deleted, which is how a test sees that a request
    // has let go of it.
    QPointer<ScriptedPositionSource> source;
};
} // namespace

TEST_F(MapPositionTest, SetAsMyPositionSendsTheAdvertPositionAndLeavesTheCamera) {
    MapViewState state;
    state.setMap(&map);
    state.start();
    ASSERT_TRUE(runUntil([&] { return state.fitted(); }));
    // Moved only after the first fit, which would otherwise replace this camera.
    map.moveTo(-40, 175, 7);
    const auto has = [&](const QString &name) {
        return std::any_of(state.markerList().begin(), state.markerList().end(),
                           [&](const MapMarker &m) { return m.name == name; });
    };
    EXPECT_FALSE(has(QStringLiteral("Base")));

    state.setAsMyPosition(-41.1234565, 174.654321);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    // The latitude starts at byte 1 of the frame and the longitude at byte 5. The latitude times
    // 1e6 ends in a half, so cutting it off would give -41123456 and not the expected value.
    const QList<QByteArray> frames = radio.receivedFrames(14);
    ASSERT_EQ(frames.size(), 1);
    // Whole micro-degrees, rounded to the nearest.
    EXPECT_EQ(readInt32(frames[0], 1), -41123457);
    EXPECT_EQ(readInt32(frames[0], 5), 174654321);
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Position has been saved"));

    // The radio's own marker moves there once the radio reports it; the camera stays.
    ASSERT_TRUE(runUntil([&] { return has(QStringLiteral("Base")); }));
    for (const MapMarker &marker : state.markerList()) {
        if (marker.name != QStringLiteral("Base")) continue;
        EXPECT_NEAR(marker.latitude, -41.123457, 1e-9);
        EXPECT_NEAR(marker.longitude, 174.654321, 1e-9);
    }
    EXPECT_EQ(map.camera(), (WebMercator::Camera{-40, 175, 7}));

    // A refusal is shown under its own title.
    radio.setReplies(14, {QByteArray::fromHex("0106")});
    state.setAsMyPosition(-41, 174);
    // Two, because the bar of the successful save is still in the list.
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2; }));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Failed to save position!"));
}

TEST_F(MapPositionTest, CurrentPositionButtonBlinksWhileWaitingAndReportsThePosition) {
    CurrentPositionButtonState button;
    QSignalSpy found(&button, &CurrentPositionButtonState::positionFound);
    QList<bool> icons;
    QObject::connect(&button, &CurrentPositionButtonState::changed, [&] { icons.append(button.searchingIcon()); });

    // Nothing scripted yet: the request waits and the icon alternates.
    button.press();
    ASSERT_TRUE(runUntil([&] { return source && source->requests == 1; }));
    EXPECT_TRUE(button.loading());
    ASSERT_TRUE(runUntil([&] { return icons.size() >= 4; }, 3s));
    EXPECT_EQ(icons.mid(0, 4), (QList<bool>{true, false, true, false}));
    EXPECT_TRUE(button.blinking());

    // The answer ends the blinking on the plain icon and hands the position on.
    source->position = QGeoPositionInfo(QGeoCoordinate(-41.29, 174.78), QDateTime::currentDateTimeUtc());
    source->answer();
    // wait() counts only a signal that arrives while it runs, so the position has to come through
    // the event loop and not from inside answer().
    ASSERT_TRUE(found.wait(2000));
    EXPECT_EQ(found[0][0].toDouble(), -41.29);
    EXPECT_EQ(found[0][1].toDouble(), 174.78);
    EXPECT_FALSE(button.loading());
    EXPECT_FALSE(button.searchingIcon());
    EXPECT_FALSE(button.blinking());

    // On the map, a position takes the camera there at zoom 18.
    MapViewState state;
    state.setMap(&map);
    QObject::connect(&button, &CurrentPositionButtonState::positionFound, &state, &MapViewState::moveToPosition);
    // This time the position is there when the new source is made, so no call of answer() is
    // needed. The map state was never started: moveToPosition needs only its map.
    scriptedPosition = QGeoPositionInfo(QGeoCoordinate(-43.53, 172.63), QDateTime::currentDateTimeUtc());
    button.press();
    ASSERT_TRUE(found.wait(2000));
    EXPECT_EQ(map.camera(), (WebMercator::Camera{-43.53, 172.63, 18}));
    EXPECT_TRUE(presenter.messageBars.empty());
}

TEST_F(MapPositionTest, CurrentPositionButtonShowsFailuresAndDropsALateAnswer) {
    {
        locationOn = false;
        CurrentPositionButtonState button;
        QSignalSpy found(&button, &CurrentPositionButtonState::positionFound);
        button.press();
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Location services are disabled"));
        EXPECT_FALSE(button.blinking());
        EXPECT_TRUE(found.isEmpty());
    }
    // The button goes away while the request waits: its late answer touches
    // nothing of it, and the request's source is released.
    locationOn = true;
    auto button = std::make_unique<CurrentPositionButtonState>();
    bool moved = false;
    QObject::connect(button.get(), &CurrentPositionButtonState::positionFound, [&] { moved = true; });
    button->press();
    ASSERT_TRUE(runUntil([&] { return source && source->requests == 1; }));
    EXPECT_TRUE(button->blinking());
    // The source is used after this line, so it must belong to the waiting request and not be
    // deleted along with the button.
    button.reset();
    source->position = QGeoPositionInfo(QGeoCoordinate(-41.29, 174.78), QDateTime::currentDateTimeUtc());
    source->answer();
    ASSERT_TRUE(runUntil([&] { return source.isNull(); }));
    // Leaves 600 ms for a late signal or message bar to turn up before checking that none did.
    testing_support::processEvents(600ms);
    EXPECT_FALSE(moved);
    // Still just the bar from the disabled case above.
    EXPECT_EQ(presenter.messageBars.size(), 1u);
}
