// The path view: hops and their candidates, names, counts, texts and
// previews, the map content (markers, lines, arrows, notices), and the
// state over the store with the discover-list toggle.
#include "discover_fixture.h"

#include "map/polyline_geometry.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "screens/discover/path_view.h"
#include "screens/discover/view_path_screen_state.h"
#include "widgets/map/map_polyline.h"

#include <QClipboard>
#include <QGuiApplication>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Type 2 is a repeater. Positions are in millionths of a degree, so -41200000 is -41.2, and the
// default 0, 0 counts as no position.
Contact contact(const QByteArray &prefix, const QString &name, int type = 2, int64_t lat = 0, int64_t lon = 0,
                std::optional<QString> customName = std::nullopt) {
    // The key comes to 32 bytes: the prefix, one letter and 31 minus the prefix length of filler.
    // This needs a name that is not empty and a prefix of at most 31 bytes.
    Contact row;
    // The name's first letter tells apart keys of one prefix.
    row.publicKey = prefix + name.left(1).toLatin1() + QByteArray(31 - prefix.size(), '\x07');
    row.type = type;
    row.advName = name;
    row.customName = std::move(customName);
    row.advLat = lat;
    row.advLon = lon;
    return row;
}

// Builds the key by the same recipe as contact(), so an equal prefix and first letter give the
// same node. "Both" and "Both heard" under c3 therefore share one key, while "NoPos" and
// "HeardPos" under a1 are two nodes.
DiscoveredContact heard(const QByteArray &prefix, const QString &name, int type = 2, int64_t lat = 0, int64_t lon = 0) {
    DiscoveredContact row;
    row.publicKey = prefix + name.left(1).toLatin1() + QByteArray(31 - prefix.size(), '\x07');
    row.type = type;
    row.advName = name;
    row.advLat = lat;
    row.advLon = lon;
    return row;
}

QList<PathView::PathItem> hops(const QByteArray &path, int size, const QList<Contact> &contacts = {},
                               const QList<DiscoveredContact> &discovered = {}) {
    // The hop count is derived from the path, so the bytes always suffice for it and the result
    // can be dereferenced unchecked. The size must not be zero, and bytes left over after the last
    // whole hop are not counted.
    return *PathView::readHops(path, size, int(path.size() / size), contacts, discovered);
}

// The two placed ends of the chains below: the sender comes first and this device last. A test
// that needs an end without a position passes nullopt instead.
const PathView::Node kSender{QGeoCoordinate(-41, 174), QStringLiteral("Sender"), 1};
const PathView::Node kSelf{QGeoCoordinate(-41.5, 175), QStringLiteral("Me"), 1};
} // namespace

TEST(PathViewHops, CandidatesNamesAndCounts) {
    // Each prefix is one case: a1 has two repeaters, b2 only a chat user and a room, c3 a contact
    // that was also heard, and d4 a node that was only heard.
    const QList<Contact> contacts{
        contact(QByteArray::fromHex("a1"), QStringLiteral("First"), 2, 0, 0, QStringLiteral("Custom")),
        contact(QByteArray::fromHex("a1"), QStringLiteral("Second")),
        contact(QByteArray::fromHex("b2"), QStringLiteral("Chat"), 1),
        contact(QByteArray::fromHex("b2"), QStringLiteral("Room"), 3),
        contact(QByteArray::fromHex("c3"), QStringLiteral("Both"))};
    const QList<DiscoveredContact> discovered{heard(QByteArray::fromHex("c3"), QStringLiteral("Both heard")),
                                              heard(QByteArray::fromHex("d4"), QStringLiteral("Only heard"))};
    const auto items = hops(QByteArray::fromHex("a1b2c3d4"), 1, contacts, discovered);
    ASSERT_EQ(items.size(), 4);
    // The custom name wins over the advertised "First", and the first of several candidates names
    // the hop.
    EXPECT_EQ(PathView::hopTitle(items[0]), QStringLiteral("Custom"));
    EXPECT_EQ(items[0].getUniquePossibleRepeatersCount(), 2);
    EXPECT_EQ(PathView::hopTitle(items[1]), QStringLiteral("<Unknown Repeater b2>")) << "chat users and rooms never";
    EXPECT_EQ(items[1].getUniquePossibleRepeatersCount(), 0);
    // For one key in both lists the contact's name is used, not the discovered one.
    EXPECT_EQ(PathView::hopTitle(items[2]), QStringLiteral("Both"));
    EXPECT_EQ(items[2].getUniquePossibleRepeatersCount(), 1) << "a contact and its discovered copy count once";
    EXPECT_EQ(PathView::hopTitle(items[3]), QStringLiteral("Only heard"));
    // Two hops of two bytes need four bytes and the path has two, so there is no result at all
    // rather than a shorter list.
    EXPECT_FALSE(PathView::readHops(QByteArray::fromHex("a1b2"), 2, 2, contacts, discovered).has_value());
    // A packet that passed one hash twice: both hops have the same candidates, in store order.
    const auto twice = hops(QByteArray::fromHex("a1d4a1"), 1, contacts, discovered);
    ASSERT_EQ(twice.size(), 3);
    for (const int hop : {0, 2}) {
        ASSERT_EQ(twice[hop].possibleRepeaters.size(), 2) << hop;
        EXPECT_EQ(twice[hop].possibleRepeaters[0].advName, QStringLiteral("First"));
        EXPECT_EQ(twice[hop].possibleRepeaters[1].advName, QStringLiteral("Second"));
    }
    EXPECT_EQ(PathView::hopTitle(twice[1]), QStringLiteral("Only heard"));
}

TEST(PathViewTexts, SubtitleCopiesAndPreviews) {
    // Without contacts every hop is unknown, which is enough here: these texts are made from the
    // hash bytes alone.
    const auto seven = hops(QByteArray::fromHex("01020304050607"), 1);
    EXPECT_EQ(PathView::subtitle(seven, 1), QStringLiteral("7 hops • 1-byte per hop"));
    EXPECT_EQ(PathView::formatPathListSubtitle(seven), QStringLiteral("01,02,03,04,05,..."));
    // The order is reversed before the cut, so the preview starts at the last hop, 07. Cutting
    // first would have given 05,04,03,02,01.
    EXPECT_EQ(PathView::formatPathListSubtitle(seven, true), QStringLiteral("07,06,05,04,03,..."));
    EXPECT_EQ(PathView::pathText(seven, false), QStringLiteral("01,02,03,04,05,06,07"));
    EXPECT_EQ(PathView::pathText(seven, true), QStringLiteral("07,06,05,04,03,02,01"));
    // Longer hashes leave room for fewer hops: four of the five are shown, where one-byte hops
    // showed five.
    const auto twoByte = hops(QByteArray::fromHex("aaaabbbbccccddddeeee"), 2);
    EXPECT_EQ(PathView::subtitle(twoByte, 2), QStringLiteral("5 hops • 2-bytes per hop"));
    EXPECT_EQ(PathView::formatPathListSubtitle(twoByte), QStringLiteral("aaaa,bbbb,cccc,dddd,..."));
    const auto one = hops(QByteArray::fromHex("abcdef"), 3);
    EXPECT_EQ(PathView::subtitle(one, 3), QStringLiteral("1 hop • 3-bytes per hop"));
    EXPECT_EQ(PathView::formatPathListSubtitle(one), QStringLiteral("abcdef"));
    // No hops means a direct path, which has a subtitle but an empty preview.
    EXPECT_EQ(PathView::subtitle({}, 1), QStringLiteral("Direct"));
    EXPECT_EQ(PathView::formatPathListSubtitle({}), QString());
}

TEST(PathViewMap, DirectPathWithBothPositions) {
    // With no hops the chain is just the sender and this device: two markers, one line between
    // them and three arrows on it.
    const auto content = PathView::buildMarkers({}, kSender, kSelf);
    EXPECT_EQ(content.markers.size(), 2);
    ASSERT_EQ(content.lines.size(), 1);
    EXPECT_FALSE(content.lines[0].missing);
    EXPECT_EQ(content.arrows.size(), 3);
    // The warning follows the hash size passed in, not the content: the same content gives none
    // for two bytes.
    EXPECT_EQ(PathView::notices(content, 1), QStringList({QStringLiteral("1-byte paths can be inaccurate")}));
    EXPECT_TRUE(PathView::notices(content, 2).isEmpty());
}

TEST(PathViewMap, AHopWithoutPositionBreaksTheRunIntoARedLine) {
    // Hop 1: its first contact has no position, although a discovered node does.
    const QList<Contact> contacts{
        contact(QByteArray::fromHex("a1"), QStringLiteral("NoPos")),
        contact(QByteArray::fromHex("b2"), QStringLiteral("Placed"), 2, -41200000, 174500000)};
    // This node shares the hop's prefix but not the contact's key. The hop is taken from its first
    // contact, so this position must not be borrowed for it.
    const QList<DiscoveredContact> discovered{
        heard(QByteArray::fromHex("a1"), QStringLiteral("HeardPos"), 2, -41100000, 174100000)};
    const auto items = hops(QByteArray::fromHex("a1b2"), 1, contacts, discovered);
    const auto content = PathView::buildMarkers(items, kSender, kSelf);
    // The sender, "Placed" and this device. The hop without a position gets no marker, which is
    // why index 1 is already the second hop.
    ASSERT_EQ(content.markers.size(), 3);
    EXPECT_EQ(content.markers[1].name, QStringLiteral("Placed"));
    ASSERT_EQ(content.lines.size(), 2);
    EXPECT_TRUE(content.lines[0].missing) << "sender to the placed hop crosses the unplaced one";
    EXPECT_FALSE(content.lines[1].missing);
    // Three arrows for each of the two lines; the line marked as missing gets them too.
    EXPECT_EQ(content.arrows.size(), 6);
    EXPECT_TRUE(PathView::notices(content, 2).contains(QStringLiteral("Some nodes are missing position")));
}

TEST(PathViewMap, WithoutSenderPositionTheFirstPlacedHopStartsTheChain) {
    const QList<Contact> contacts{
        contact(QByteArray::fromHex("b2"), QStringLiteral("Placed"), 2, -41200000, 174500000)};
    const auto content =
        PathView::buildMarkers(hops(QByteArray::fromHex("b2"), 1, contacts), std::nullopt, std::nullopt);
    // The only placed point is the hop itself, and a line needs two, so there are no arrows
    // either.
    EXPECT_EQ(content.markers.size(), 1);
    EXPECT_TRUE(content.lines.isEmpty());
    EXPECT_TRUE(content.arrows.isEmpty());
    // The lists are compared whole, so this also fixes the order of the notices and rules out the
    // one about nodes without a position.
    EXPECT_EQ(PathView::notices(content, 2),
              QStringList({QStringLiteral("Self position is unknown"), QStringLiteral("Sender position is unknown")}));
    EXPECT_TRUE(PathView::buildMarkers({}, std::nullopt, std::nullopt).markers.isEmpty());
}

TEST(PathViewMap, ArrowsSitAtTheQuartersTurnedByTheInitialBearing) {
    // Both points lie on the equator, where the great circle runs along the latitude line. The
    // quarters of 10 degrees are then exactly 2.5, 5 and 7.5.
    const QGeoCoordinate a(0, 0);
    const QGeoCoordinate b(0, 10);
    // Bearings run clockwise from north without going negative, so due west is 270 and not -90.
    // From (0, 0) to (10, 10) the tangent of the bearing is cos 10°, about 0.9848, which gives
    // 44.56 degrees.
    EXPECT_NEAR(PathView::bearing(a, b), 90, 1e-9);
    EXPECT_NEAR(PathView::bearing(b, a), 270, 1e-9);
    EXPECT_NEAR(PathView::bearing(QGeoCoordinate(10, 0), QGeoCoordinate(0, 0)), 180, 1e-9);
    // The great circle's start, not the straight line on the map (45).
    EXPECT_NEAR(PathView::bearing(a, QGeoCoordinate(10, 10)), 44.5614, 1e-3);
    const auto arrows = PathView::buildArrowMarkers({a, b});
    ASSERT_EQ(arrows.size(), 3);
    EXPECT_DOUBLE_EQ(arrows[0].position.longitude(), 2.5);
    EXPECT_DOUBLE_EQ(arrows[1].position.longitude(), 5);
    EXPECT_DOUBLE_EQ(arrows[2].position.longitude(), 7.5);
    EXPECT_NEAR(arrows[2].bearing, 90, 1e-9);
}

// Builds the state directly and owns it, with no navigator involved. Assigning a new state
// destroys the one before it.
class ViewPathTest : public DiscoverTest {
protected:
    ViewPathScreenState &openScreen(const QByteArray &path, int size) {
        // The hash count comes from the path length, so this helper cannot describe a path that is
        // too short. The tests that need that, or a sender position, build the state themselves.
        state =
            std::make_unique<ViewPathScreenState>(ViewPathScreenState::Args{.path = path,
                                                                            .pathHashSize = size,
                                                                            .pathHashCount = int(path.size() / size),
                                                                            .senderName = QStringLiteral("Sender")});
        EXPECT_TRUE(runUntil([&] { return state->isIdle(); }));
        return *state;
    }
    void TearDown() override {
        // The member would otherwise live until the fixture object is destroyed, which is after
        // the base class has taken down what the test ran on.
        state.reset();
        DiscoverTest::TearDown();
    }
    std::unique_ptr<ViewPathScreenState> state;
};

TEST_F(ViewPathTest, TheDiscoverListTogglesAndTheLastChoiceWins) {
    // The only match for a1 is a discovered node, so the hop has a candidate only while the
    // discover list is in use.
    addNode(QByteArray::fromHex("a1") + QByteArray(31, '\x03'), QStringLiteral("Heard"), 2, 10);
    openScreen(QByteArray::fromHex("a1"), 1);
    ASSERT_EQ(state->pathItems().size(), 1);
    EXPECT_TRUE(state->pathItems()[0].possibleDiscoveredRepeaters.isEmpty());
    // Three presses without waiting in between: on, off, on. An odd number means the list must end
    // switched on, whatever order the work they start finishes in.
    state->toggleUseDiscoverList();
    state->toggleUseDiscoverList();
    state->toggleUseDiscoverList();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // Both the stored preference and the state are checked, so the two cannot end up disagreeing
    // about the last press.
    EXPECT_TRUE(await(Preferences::shouldUseDiscoverListInPathViewer().get()));
    EXPECT_TRUE(state->useDiscoverList());
    ASSERT_EQ(state->pathItems().size(), 1);
    EXPECT_EQ(state->pathItems()[0].possibleDiscoveredRepeaters.size(), 1);
    EXPECT_EQ(PathView::hopTitle(state->pathItems()[0]), QStringLiteral("Heard"));
}

TEST_F(ViewPathTest, AShortPathShowsNoHopsAndCopyingGivesTheWholePath) {
    openScreen(QByteArray::fromHex("0102"), 2);
    EXPECT_EQ(state->subtitle(), QStringLiteral("1 hop • 2-bytes per hop"));
    // Reversing works on whole hops, not on bytes: a single two-byte hop stays 0102 and does not
    // become 0201.
    state->copyReversePath();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0102"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Copied to Clipboard"));

    // Three one-byte hops are announced but the path holds one byte. The hops cannot be read, so
    // the screen shows an empty path as it does for a direct one.
    state = std::make_unique<ViewPathScreenState>(
        ViewPathScreenState::Args{.path = QByteArray::fromHex("01"), .pathHashSize = 1, .pathHashCount = 3});
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_TRUE(state->pathItems().isEmpty());
    EXPECT_EQ(state->subtitle(), QStringLiteral("Direct"));
}

TEST_F(ViewPathTest, TheMapLinesRunFromSenderToThisDeviceGreyOrRedAcrossAnUnplacedHop) {
    radio.state().advertLatitude = -41500000;
    radio.state().advertLongitude = 175000000;
    // This device's position comes from the current self info, so the radio's values are set first
    // and the state is created only after this.
    await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo())));
    // Hop a1 is a stored repeater without a position; hop b2 and hop c3 are placed.
    addContact(key('\xa1', '\x09'), QStringLiteral("Unplaced"), 2, 0, 0);
    // Stored in millionths of a degree: this is -41.2, 174.5, the end of the first expected line.
    addContact(key('\xb2', '\x09'), QStringLiteral("Ridge"), 2, -41200000, 174500000);
    addContact(key('\xc3', '\x09'), QStringLiteral("Summit"), 2, -41300000, 174800000);
    state =
        std::make_unique<ViewPathScreenState>(ViewPathScreenState::Args{.path = QByteArray::fromHex("a1b2c3"),
                                                                        .pathHashSize = 1,
                                                                        .pathHashCount = 3,
                                                                        .senderPosition = QGeoCoordinate(-41, 174)});
    // Being idle does not by itself show that the map content is there, so the markers are awaited
    // as well.
    ASSERT_TRUE(runUntil([&] { return state->isIdle() && state->hasMarkers(); }));

    struct Expected {
        QGeoCoordinate from;
        QGeoCoordinate to;
        QColor colour;
    };
    const QColor grey(0x9E, 0x9E, 0x9E);
    const QColor red(0xF4, 0x43, 0x36);
    // Four placed points give three lines. The first is red because it passes over the unplaced
    // hop a1; the other two join neighbours and are grey.
    const QList<Expected> expected{
        {QGeoCoordinate(-41, 174), QGeoCoordinate(-41.2, 174.5), red},
        {QGeoCoordinate(-41.2, 174.5), QGeoCoordinate(-41.3, 174.8), grey},
        {QGeoCoordinate(-41.3, 174.8), QGeoCoordinate(-41.5, 175), grey},
    };
    const QList<MapPolyline> lines = state->polylineList();
    // A mismatch has to stop the test here, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const MapPolyline &line = lines[i];
        ASSERT_EQ(line.points.size(), 2);
        // Compared with a tolerance, because stored positions went through whole millionths and
        // back to floating point.
        EXPECT_NEAR(line.points[0].latitude(), expected[i].from.latitude(), 1e-9);
        EXPECT_NEAR(line.points[0].longitude(), expected[i].from.longitude(), 1e-9);
        EXPECT_NEAR(line.points[1].latitude(), expected[i].to.latitude(), 1e-9);
        EXPECT_NEAR(line.points[1].longitude(), expected[i].to.longitude(), 1e-9);
        EXPECT_EQ(line.colour, expected[i].colour);
        EXPECT_TRUE(line.dashed);
        EXPECT_EQ(line.dash, 8);
        EXPECT_EQ(line.gap, 8);
        EXPECT_EQ(line.width, 5);
        EXPECT_EQ(line.borderColour, QColor(Qt::white));
        EXPECT_EQ(line.borderWidth, 2);
        EXPECT_TRUE(line.arrows);
    }
    // The layer's arrows are the path's: three a line, on the same points and bearings.
    QList<PathView::Arrow> drawn;
    // Works out the arrows from the drawn points again and puts them in line order, which is the
    // order the path's own arrows must have.
    for (const MapPolyline &line : lines) {
        for (const auto &arrow : PolylineGeometry::arrows(line.points))
            drawn.append({arrow.position, arrow.bearing});
    }
    const QList<PathView::Arrow> &arrows = state->mapContent().arrows;
    ASSERT_EQ(drawn.size(), arrows.size());
    // Three arrows on each of three lines; without this check two empty lists would pass as well.
    ASSERT_EQ(arrows.size(), 9);
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        EXPECT_EQ(drawn[i].position, arrows[i].position);
        EXPECT_DOUBLE_EQ(drawn[i].bearing, arrows[i].bearing);
    }
}
