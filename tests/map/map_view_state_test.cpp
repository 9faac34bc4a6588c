/*
 * Runs the states behind the contact map and the discover map on a database in a temporary folder,
 * without a window. Contacts go into the database, open() attaches a state to the fixture's map
 * and starts it, and the tests then read the markers, the search rows and the camera that result.
 * Changes to stored contacts and preferences reach a running state through the event loop and are
 * waited for with runUntil, while filter and search calls show their effect at once. Marker sizes
 * and anchors are checked separately, without the fixture.
 */
#include "widgets/map/discover_map_view_state.h"
#include "widgets/map/map_marker_util.h"
#include "widgets/map/map_view_state.h"

#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/dialog_util.h"
#include "packets/contact_response.h"
#include "preferences.h"
#include "preferences/preference_store.h"
#include "support/recording_dialog_presenter.h"
#include "support/test_support.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {
// A 32-byte public key told apart by its first byte and, where given, by the rest: key('\xab',
// '\x01') reads ab 01 01 and so on in hex, which the search by key relies on.
QByteArray key(char first, char second = '\x11') {
    QByteArray bytes(32, second);
    bytes[0] = first;
    return bytes;
}

// Degrees become whole micro-degrees by a cast, which cuts towards zero and does not round. The
// map takes 0, 0 as no position, a lastMod of 0 as never heard and flag 1 as a favourite. The
// filters chat, repeater and room pick types 1, 2 and 3.
ContactResponse contact(const QByteArray &publicKey, int type, const QString &name, double lat, double lon,
                        int flags = 0, uint32_t lastMod = 0) {
    ContactResponse c;
    c.publicKey = publicKey;
    c.type = static_cast<uint8_t>(type);
    c.flags = static_cast<uint8_t>(flags);
    c.advName = name;
    c.advLat = static_cast<int32_t>(lat * 1e6);
    c.advLon = static_cast<int32_t>(lon * 1e6);
    c.lastMod = lastMod;
    return c;
}

// Takes the label and not the name, so an age as in "Recent • 1h" is part of the comparison, and
// keeps the markers' order.
QStringList names(const QList<MapMarker> &markers) {
    QStringList result;
    for (const auto &marker : markers)
        result.append(marker.labelText);
    return result;
}

// A current database in a temporary folder, a map 600 x 400 without a window,
// and the recording dialog presenter.
class MapViewStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        ConnectionManager::resetForTesting();
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        database = DatabaseManager::currentDatabase();
        map.setSize(QSizeF(600, 400));
    }
    void TearDown() override {
        // Gives up the fixture's share first, so that it does not keep the database alive past the
        // reset.
        database.reset();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        ConnectionManager::resetForTesting();
    }
    void add(const ContactResponse &c) { await(database->upsertContact(c)); }
    // Returns once the camera is settled: fitted() also turns true when a centre was given or no
    // contact has a position, so each of these tests can wait on it. A failed ASSERT in here
    // leaves only this helper, not the calling test.
    template <typename State> void open(State &state) {
        state.setMap(&map);
        state.start();
        ASSERT_TRUE(runUntil([&] { return state.fitted(); }));
    }

    QTemporaryDir folder;
    std::shared_ptr<Database> database;
    TileMap map;
    RecordingDialogPresenter presenter;
};
} // namespace

TEST(MapMarkerUtilTest, ContactMarkerSizesKeepTheAvatarOnThePosition) {
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const QGeoCoordinate position(-41, 174);
    const struct {
        const char *name;
        bool showLabel;
    } cases[] = {{"A", true}, {"Alexandra Wellington-Smythe", true}, {"Bob", false}};
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const MapMarker marker = MapMarkerUtil::buildContactMapMarker(name, 1, position, c.showLabel);
        if (!c.showLabel) {
            EXPECT_EQ(marker.width, 40);
            EXPECT_EQ(marker.height, 40);
        } else {
            const QSizeF text = MapMarkerUtil::measureText(name, MapMarkerUtil::labelFont());
            // The label's text gets 20 pixels extra, but the marker is never narrower than the 40
            // it has without a label: "A" stays at 40, while the long name grows past it.
            EXPECT_EQ(marker.width, std::max(40.0, text.width() + 20)) << c.name;
            EXPECT_EQ(marker.height, text.height() + 57) << c.name;
        }
        // The avatar's centre (half the width, 20 down) is the anchored point.
        EXPECT_DOUBLE_EQ(marker.anchorX(), marker.width / 2) << c.name;
        EXPECT_DOUBLE_EQ(marker.anchorY(), 20) << c.name;
    }
    EXPECT_EQ(MapMarkerUtil::buildContactMapMarker(QStringLiteral("A"), 1, position, true).width, 40);
    EXPECT_GT(
        MapMarkerUtil::buildContactMapMarker(QStringLiteral("Alexandra Wellington-Smythe"), 1, position, true).width,
        40);
    MapMarkerUtil::ContactOptions options;
    options.trailingText = QStringLiteral("now");
    EXPECT_EQ(MapMarkerUtil::buildContactMapMarker(QStringLiteral("Ann"), 1, position, true, options).labelText,
              QStringLiteral("Ann • now"));
    // Equal arguments still give different keys, as each marker built gets its own.
    EXPECT_NE(MapMarkerUtil::buildContactMapMarker(QStringLiteral("A"), 1, position, true).key,
              MapMarkerUtil::buildContactMapMarker(QStringLiteral("A"), 1, position, true).key);

    // Measured at regular weight (though drawn bold) and 12 pixels, 24 high,
    // centred unless told otherwise.
    QFont regular = QGuiApplication::font();
    regular.setPixelSize(12);
    regular.setWeight(QFont::Normal);
    for (const QString &text : {QStringLiteral("-7.5 dB"), QStringLiteral("-12.25dB • 40.00dB")}) {
        const MapMarker snr = MapMarkerUtil::buildSnrLabelMarker(true, position, text);
        EXPECT_DOUBLE_EQ(snr.width, QFontMetricsF(regular).horizontalAdvance(text) + 20) << text.toStdString();
        EXPECT_EQ(snr.height, 24);
        EXPECT_DOUBLE_EQ(snr.anchorX(), snr.width / 2);
        EXPECT_DOUBLE_EQ(snr.anchorY(), 12);
    }
    // Below the position, 2 pixels from it: the top edge's middle is on the position.
    const MapMarker below = MapMarkerUtil::buildSnrLabelMarker(true, position, QStringLiteral("5.25dB"), QPointF(0, 1),
                                                               QMarginsF(0, 2, 0, 0));
    EXPECT_DOUBLE_EQ(below.anchorX(), below.width / 2);
    // The alignment 0, 1 moves the anchor to the top edge, 0 instead of the 12 in the middle. The
    // 2 pixels of padding are kept apart and do not count in it.
    EXPECT_DOUBLE_EQ(below.anchorY(), 0);
    EXPECT_EQ(below.padding, QMarginsF(0, 2, 0, 0));
}

TEST_F(MapViewStateTest, FiltersLabelsAndTheOwnRadio) {
    add(contact(key('\xa1'), 2, QStringLiteral("Ridge Repeater"), -41.1, 174.1));
    add(contact(key('\xa2'), 2, QStringLiteral("Harbour Repeater"), -41.2, 174.2));
    add(contact(key('\xb1'), 4, QStringLiteral("Soil Sensor"), -41.3, 174.3));
    add(contact(key('\xc1'), 3, QStringLiteral("Fav Room"), -41.4, 174.4, 1));
    add(contact(key('\xd1'), 1, QStringLiteral("Nowhere"), 0, 0));
    SelfInfoResponse self;
    self.type = 1;
    self.publicKey = key('\xee');
    self.name = QStringLiteral("My Radio");
    self.advLat = -41500000;
    self.advLon = 174500000;
    await(ConnectionManager::setCurrentSelfInfo(self));
    // Both are stored before the state is made, so it begins with the repeater filter and without
    // ages, which leaves plain names as labels.
    await(Preferences::filterMapContactsBy().set({QStringLiteral("repeater")}));
    await(Preferences::isMapLastHeardEnabled().set(false));

    MapViewState state;
    open(state);
    EXPECT_EQ(state.filterValues(), QStringList{QStringLiteral("repeater")});
    EXPECT_TRUE(state.filterActive());
    EXPECT_EQ(names(state.markerList()),
              (QStringList{QStringLiteral("Ridge Repeater"), QStringLiteral("Harbour Repeater")}));
    EXPECT_EQ(state.searchLabel(), QStringLiteral("Search 2 Repeaters..."));

    const struct {
        const char *filter;
        QStringList shown;
    } cases[] = {
        {"all",
         {QStringLiteral("Ridge Repeater"), QStringLiteral("Harbour Repeater"), QStringLiteral("Soil Sensor"),
          QStringLiteral("Fav Room"), QStringLiteral("My Radio")}},
        {"chat", {QStringLiteral("My Radio")}},
        {"room", {QStringLiteral("Fav Room")}},
        {"favourite", {QStringLiteral("Fav Room")}},
    };
    // Each filter replaces the one before: after chat, room shows the room alone. The own radio
    // comes last in the list and, with type 1, counts as chat.
    for (const auto &c : cases) {
        state.toggleMapContactsFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(names(state.markerList()), c.shown) << c.filter;
    }
    EXPECT_EQ(state.searchLabel(), QStringLiteral("Search 1 Favourite..."));
    state.toggleMapContactsFilter(QStringLiteral("all"));
    EXPECT_FALSE(state.filterActive());
    // The markers change at once, but the stored preference follows later and has to be waited
    // for.
    ASSERT_TRUE(runUntil(
        [&] { return await(Preferences::filterMapContactsBy().get()) == QStringList{QStringLiteral("all")}; }));

    // The own radio's marker shows where it is; others open the contact screen.
    const QString ownKey = state.markerList().last().key;
    state.tapMarker(ownKey);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("This is your companion radio position."));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("My Radio"));
}

TEST_F(MapViewStateTest, SearchOrderKeysAndRowsWithoutPosition) {
    add(contact(key('\xab', '\x01'), 1, QStringLiteral("bob"), -41.1, 174.1));
    add(contact(key('\xac', '\x02'), 1, QStringLiteral("Alice"), -41.2, 174.2));
    add(contact(key('\x12', '\x03'), 1, QStringLiteral("Zed"), 0, 0));
    MapViewState state;
    open(state);

    // Alice and Zed have an e in their names, bob has none. Zed has no marker on the map, but the
    // search finds it all the same.
    state.setSearchText(QStringLiteral("e"));
    auto *results = state.searchResults();
    ASSERT_EQ(results->rowCount(), 2);
    // Code-unit order: upper case before lower case.
    EXPECT_EQ(results->nodes()[0].displayName, QStringLiteral("Alice"));
    EXPECT_EQ(results->nodes()[1].displayName, QStringLiteral("Zed"));
    EXPECT_FALSE(results->data(results->index(1), MapSearchResultModel::HasPositionRole).toBool());
    EXPECT_FALSE(state.tapSearchResult(1));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact doesn't have a valid position."));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Can't Navigate Map"));

    // A leading < searches the public keys in hex instead of the names: a fits ab and ac but not
    // Zed's 12, and ab below leaves just bob.
    state.setSearchText(QStringLiteral("<a"));
    ASSERT_EQ(results->rowCount(), 2);
    EXPECT_EQ(results->nodes()[0].displayName, QStringLiteral("Alice"));
    EXPECT_EQ(results->nodes()[1].displayName, QStringLiteral("bob"));
    state.setSearchText(QStringLiteral("<ab"));
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_TRUE(state.tapSearchResult(0));
    EXPECT_NEAR(map.latitude(), -41.1, 1e-6);
    EXPECT_EQ(map.zoom(), 16);
    state.setSearchText({});
    // An empty search lists nothing, rather than every contact.
    EXPECT_EQ(results->rowCount(), 0);
}

TEST_F(MapViewStateTest, CameraPlacement) {
    // Opened with a centre: there at the given zoom, not fitted.
    add(contact(key('\x01'), 1, QStringLiteral("North"), -36.8, 174.7));
    add(contact(key('\x02'), 1, QStringLiteral("South"), -45.8, 170.5));
    {
        // A scope of its own, so that this state is gone before the next one takes the same map.
        // The centre and the zoom have to be set before open() starts it.
        MapViewState state;
        state.setHasCentre(true);
        state.setCentreLatitude(-43.5);
        state.setCentreLongitude(172.6);
        state.setZoom(16);
        open(state);
        EXPECT_NEAR(map.latitude(), -43.5, 1e-9);
        EXPECT_EQ(map.zoom(), 16);
    }
    // Without one: fitted with 16 pixels of padding, then one zoom further out.
    map.moveTo(-41.383724, 172.350966, 5);
    MapViewState state;
    open(state);
    // The height decides here. The two places are about 8.54 pixels apart from north to south at
    // zoom 0, and 400 - 32 = 368 are free, so the fit is log2(368 / 8.54), about 5.43, and the map
    // ends up at about 4.43.
    const auto fit = WebMercator::fitBounds({{-36.8, 174.7}, {-45.8, 170.5}}, map.size(), 16, 0, 30);
    EXPECT_NEAR(map.zoom(), fit->zoom - 1, 1e-9);
    EXPECT_NEAR(map.latitude(), fit->latitude, 1e-9);
    // Later changes move markers, not the camera; refresh places it again.
    map.moveTo(0, 0, 3);
    add(contact(key('\x03'), 1, QStringLiteral("East"), -38.0, 178.0));
    // The third marker arrives while the state is running, and the zoom must then still be the 3
    // set by hand.
    ASSERT_TRUE(runUntil([&] { return state.markerCount() == 3; }));
    EXPECT_EQ(map.zoom(), 3);
    state.refresh();
    ASSERT_TRUE(runUntil([&] { return map.zoom() != 3; }));
}

TEST_F(MapViewStateTest, WithoutPositionedContactsTheCameraStays) {
    add(contact(key('\x01'), 1, QStringLiteral("Nowhere"), 0, 0));
    map.moveTo(-41.383724, 172.350966, 5);
    MapViewState state;
    open(state);
    EXPECT_EQ(map.zoom(), 5);
    EXPECT_NEAR(map.latitude(), -41.383724, 1e-9);
}

TEST_F(MapViewStateTest, LastHeardAgesInTheLabels) {
    const auto now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
    // 90 minutes are cut to whole hours and give 1h, with half an hour to spare before the label
    // would turn to 2h. The contact below was never heard and gets no age at all.
    add(contact(key('\x01'), 1, QStringLiteral("Recent"), -41, 174, 0, now - 90 * 60));
    add(contact(key('\x02'), 1, QStringLiteral("Never"), -42, 173, 0, 0));
    MapViewState state;
    open(state);
    EXPECT_TRUE(state.showLastHeard());
    EXPECT_EQ(names(state.markerList()), (QStringList{QStringLiteral("Recent • 1h"), QStringLiteral("Never")}));
    state.toggleLastHeard();
    ASSERT_TRUE(runUntil([&] { return !state.showLastHeard(); }));
    EXPECT_EQ(names(state.markerList()), (QStringList{QStringLiteral("Recent"), QStringLiteral("Never")}));
}

TEST_F(MapViewStateTest, DiscoverMapFilters) {
    add(contact(key('\x01'), 1, QStringLiteral("Stored"), -41, 174));
    const auto discovered = [&](const QByteArray &k, int type, const QString &name, std::optional<QByteArray> path,
                                std::optional<int64_t> pathLen) {
        await(database->upsertDiscoveredContact(path, pathLen, contact(k, type, name, -41.5, 174.5)));
    };
    // The same key as the stored contact under another name. The match is made by key, so with
    // added contacts hidden this one stays out of both the markers and the search.
    discovered(key('\x01'), 1, QStringLiteral("stored node"), std::nullopt, std::nullopt);
    // Path length byte: the top two bits give bytes per hop - 1, the rest the hop count.
    discovered(key('\x02'), 2, QStringLiteral("Two byte repeater"), QByteArray(4, '\x33'), 0x42);
    // The 0x42 above is 01 000010 in bits: 1 + 1 = 2 bytes per hop and 2 hops, hence its 4 path
    // bytes. The 0x02 here gives 1 byte per hop, 2 hops and 2 path bytes.
    discovered(key('\x03'), 1, QStringLiteral("one byte user"), QByteArray(2, '\x44'), 0x02);
    discovered(key('\x04'), 4, QStringLiteral("Sensor"), std::nullopt, std::nullopt);

    DiscoverMapViewState state;
    state.setShowAddedContacts(false);
    open(state);
    EXPECT_EQ(names(state.markerList()), (QStringList{QStringLiteral("Two byte repeater"),
                                                      QStringLiteral("one byte user"), QStringLiteral("Sensor")}));
    state.setSearchText(QStringLiteral("o"));
    // Without regard to case; the stored contact is not found.
    QStringList found;
    for (const auto &node : state.searchResults()->nodes())
        found.append(node.displayName);
    // The order ignores case as well; by code units "one byte user" would come last.
    EXPECT_EQ(found, (QStringList{QStringLiteral("one byte user"), QStringLiteral("Sensor"),
                                  QStringLiteral("Two byte repeater")}));

    state.setFilter(QStringLiteral("chat"));
    EXPECT_EQ(names(state.markerList()), QStringList{QStringLiteral("one byte user")});
    EXPECT_TRUE(state.filterActive());
    // A path hash size overrides the type filter but not the label.
    state.setPathHashSizeFilter(2);
    // The type filter is still chat, yet the repeater shows, because its path has 2 bytes per hop.
    EXPECT_EQ(names(state.markerList()), QStringList{QStringLiteral("Two byte repeater")});
    // The count is that of the repeater, while the word still comes from chat.
    EXPECT_EQ(state.searchLabel(), QStringLiteral("Search 1 User..."));
    // Set elsewhere, followed live.
    await(Preferences::filterDiscoverContactsByPathHashSize().set(1));
    ASSERT_TRUE(runUntil([&] { return state.pathHashSize() == 1; }));
    // The sensor has no path, so it does not pass as 1 byte per hop.
    EXPECT_EQ(names(state.markerList()), QStringList{QStringLiteral("one byte user")});
    // 0 switches the path filter off, so the type filter counts again.
    state.setPathHashSizeFilter(0);
    state.setFilter(QStringLiteral("all"));
    state.setShowAddedContacts(true);
    // All four discovered contacts, now including the one whose key is already stored.
    EXPECT_EQ(state.markerCount(), 4);
}
