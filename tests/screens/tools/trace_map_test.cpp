// The trace map: the tap rules (nodes told apart by key), the segments of a
// result with their label sides, and the state against the fake radio.
#include "tools_fixture.h"

#include "database/rows/contact_util.h"
#include "preferences.h"
#include "preferences/string_list_preference.h"
#include "screens/tools/trace_map_path.h"
#include "screens/tools/trace_path_map_screen_state.h"
#include "screens/tools/trace_path_position_sheet_state.h"
#include "utils/hex_util.h"
#include "widgets/map/map_marker.h"

#include <QClipboard>
#include <QGuiApplication>

using testing_support::runUntil;

namespace {

// Builds a contact whose key is the given letter followed by 31 fixed bytes, so two nodes differ
// in the first key byte and in the id. Type 2 is the default because the tap rules accept it, and
// an omitted name becomes the letter itself, which keeps the expected strings below short.
Contact node(char first, int type = 2, const QString &name = {}) {
    Contact row;
    row.id = first;
    row.publicKey = QByteArray(1, first) + QByteArray(31, '\x42');
    row.type = type;
    row.advName = name.isEmpty() ? QString(QLatin1Char(first)) : name;
    return row;
}

TEST(TraceMapTaps, RulesInTheirOrder) {
    using Tap = TraceMapPath::Tap;
    const Contact a = node('A');
    const Contact b = node('B');
    // The path is changed by the taps themselves, so every expectation here depends on the ones
    // before it. An accepted tap appends the node, and a refused one leaves the list as it was.
    QList<Contact> path;
    EXPECT_EQ(TraceMapPath::tap(path, a), Tap::Added);
    EXPECT_EQ(TraceMapPath::tap(path, a), Tap::SameAsLast);
    // An advert heard meanwhile changed A's row: still the same node.
    EXPECT_EQ(TraceMapPath::tap(path, node('A', 2, QStringLiteral("A renamed"))), Tap::SameAsLast);
    EXPECT_EQ(TraceMapPath::tap(path, b), Tap::Added);
    // A may come back because B now stands between its two places. The path is A, B, A, and the
    // places count from 1, which gives "1|3" for A.
    EXPECT_EQ(TraceMapPath::tap(path, a), Tap::Added);
    EXPECT_EQ(TraceMapPath::placesText(path, a.publicKey), QStringLiteral("1|3"));
    EXPECT_EQ(TraceMapPath::tap(path, b), Tap::Added);
    // With A, B, A, B both refusals would fit, since B is the last node and also stands there
    // twice. The answer therefore shows which rule is asked first.
    EXPECT_EQ(TraceMapPath::tap(path, b), Tap::TwiceAlready) << "the two-times rule comes before the last-node rule";
    EXPECT_EQ(TraceMapPath::tap(path, node('C', 1)), Tap::NotARepeater);
    EXPECT_EQ(TraceMapPath::tap(path, node('D', 4)), Tap::NotARepeater);
    EXPECT_EQ(TraceMapPath::tap(path, node('E', 3)), Tap::Added) << "a room server may be traced";
    // The own contact has type 1, which gave NotARepeater for C above. Getting OwnDevice shows
    // that the id is compared before the type.
    Contact own = node('O', 1);
    own.id = TraceMapPath::ownContactId;
    EXPECT_EQ(TraceMapPath::tap(path, own), Tap::OwnDevice);
    // The five are A, B, A, B and E. None of the refused taps added anything.
    EXPECT_EQ(path.size(), 5);
}

// One table row: the SNRs are raw quarter-dB steps, so 21 stands for 5.25 dB. Each expected string
// describes one segment, with its last number being 1 when the label goes on the lower side.
struct SegmentCase {
    const char *name;
    QList<Contact> path;
    std::vector<int8_t> snrs;
    QStringList expected; // "from>to snr below"
};

// A result has one segment per reception: from the own device to the first node, between
// neighbours, and back to the own device. In A, B, A the legs B>A and A>O run back over legs
// already drawn, so they carry 1 and their labels don't cover the earlier ones. A leg without an
// SNR is left out: with one SNR for two hops A>B is missing, yet the way back to O remains.
TEST(TraceMapSegments, OnePerReceptionWithTheReturnsBelow) {
    Contact own = node('O', 1);
    own.id = TraceMapPath::ownContactId;
    const Contact a = node('A');
    const Contact b = node('B');
    const SegmentCase cases[] = {
        {"A, B", {a, b}, {21, 8}, {QStringLiteral("O>A 5.25 0"), QStringLiteral("A>B 2 0"), QStringLiteral("B>O 3 0")}},
        {"A, B, A",
         {a, b, a},
         {4, 8, 12},
         {QStringLiteral("O>A 1 0"), QStringLiteral("A>B 2 0"), QStringLiteral("B>A 3 1"), QStringLiteral("A>O 3 1")}},
        {"fewer SNRs than hops", {a, b}, {4}, {QStringLiteral("O>A 1 0"), QStringLiteral("B>O 3 0")}},
        {"no path", {}, {}, {}},
    };
    for (const SegmentCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        // The last argument is the SNR of the way back, also in quarter dB, so 12 becomes the 3 of
        // the closing segment. An empty path yields no segment even though this value is given.
        for (const auto &segment : TraceMapPath::segments(own, c.path, c.snrs, 12))
            got.append(segment.from.advName + QLatin1Char('>') + segment.to.advName + QLatin1Char(' ') +
                       QString::number(segment.snr) + QLatin1Char(' ') + QString::number(segment.below));
        EXPECT_EQ(got, c.expected);
    }
}

class TraceMapTest : public ToolsTest {
protected:
    // Gives the fake radio a position of -41.0, 174.0 in millionths of a degree. The constructor
    // runs before SetUp and the test body, so a test that needs other values has to change them
    // afterwards.
    TraceMapTest() {
        radio.state().advertLatitude = -41'000'000;
        radio.state().advertLongitude = 174'000'000;
    }
    // Waits for a drawn marker as well as for the load, because the tests tap nodes straight away.
    // At least one thing with a position is therefore needed, be it this device or a contact, or
    // the wait runs out and the expectation fails.
    std::unique_ptr<TracePathMapScreenState> open() {
        auto state = std::make_unique<TracePathMapScreenState>(TracePathMapScreenState::Args{});
        EXPECT_TRUE(runUntil([&] { return state->isLoaded() && !state->contactMarkerList().isEmpty(); }));
        return state;
    }
    // Goes through the same key() helper that the tests hand to addContact, so the hex text names
    // exactly the stored contact.
    static QString hexOf(char first) { return HexUtil::bytesToHex(key(QByteArray(1, first))); }
};

TEST_F(TraceMapTest, ATraceDrawsTheResultForThePathThatWasSent) {
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'100'000);
    addContact(key("B"), QStringLiteral("Bravo"), 2, 0, -41'200'000, 174'200'000);
    addContact(key("C"), QStringLiteral("Charlie"), 2, 0, -41'300'000, 174'300'000);
    addContact(key("W"), QStringLiteral("Walker"), 1, 0, -41'300'000, 174'300'000);
    radio.state().trace.snrs = {21, 8};
    // The delay keeps the trace open long enough for another tap to land before the answer comes.
    radio.state().trace.delayMs = 100;
    auto state = open();
    state->tapContact(hexOf('W'));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message,
              QStringLiteral("This contact is not a repeater. Only repeaters can be traced."));
    state->tapContact(hexOf('A'));
    state->tapContact(hexOf('B'));
    EXPECT_EQ(state->path().size(), 2);
    state->runTrace();
    // The request has to be out before Charlie is tapped, otherwise the tap could not be told from
    // one made before the trace.
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(36).size() == 1; }));
    // Tapped while the trace runs: the path grows, the result does not follow it.
    state->tapContact(hexOf('C'));
    ASSERT_TRUE(runUntil([&] { return !state->isBusy(); }));
    // The path starts at byte 10 of the request, with one byte per hop. Each hop is the first byte
    // of the node's key, hence the letters A and B, without the later C.
    EXPECT_EQ(radio.receivedFrames(36).first().mid(10), QByteArray("AB"));
    EXPECT_EQ(state->path().size(), 3);
    // Two traced hops give three segments: out to Alpha, on to Bravo, and back. Had the result
    // followed the grown path of three nodes, there would be a fourth leg to consider.
    ASSERT_EQ(state->segments().size(), 3);
    EXPECT_EQ(state->labels().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("5.25dB"));
    // A drawn result hides the contacts layer, and clear() below brings it back together with an
    // empty path.
    EXPECT_FALSE(state->showContacts());
    state->tapLabel(0);
    // The wait looks at the title and not at whether a bar exists, since the one about Walker is
    // already in the list. That earlier bar also makes back() valid here.
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.back().title.startsWith(QStringLiteral("Hop 0")); }));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Hop 0 • SNR 5.25dB"));
    // Each end is shown with its first key byte in hex: 41 is the letter A of Alpha's key. The
    // comparison stops before the distance, whose value is not checked.
    EXPECT_TRUE(
        presenter.messageBars.back().message.startsWith(QStringLiteral("From: <5a> Al\nTo: <41> Alpha\nDistance: ")))
        << presenter.messageBars.back().message.toStdString();
    state->clear();
    EXPECT_TRUE(state->path().isEmpty());
    EXPECT_TRUE(state->segments().isEmpty());
    EXPECT_TRUE(state->showContacts());
}

TEST_F(TraceMapTest, TracingNeedsTheOwnPosition) {
    // Zero for both coordinates counts as having no position. Changing the radio alone is not
    // enough, so its self info is read again and handed to the connection manager below.
    radio.state().advertLatitude = 0;
    radio.state().advertLongitude = 0;
    // Identified again without a position.
    testing_support::await(
        ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), false));
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'100'000);
    // Opening still succeeds without an own position, because Alpha has one and supplies the
    // marker that open() waits for.
    auto state = open();
    state->tapContact(hexOf('A'));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && !state->isBusy(); }));
    EXPECT_EQ(presenter.messageBars.back().message,
              QStringLiteral("Your companion device must have a valid position to use this path trace tool."));
    // The check comes before sending, so the radio never sees a trace request.
    EXPECT_TRUE(radio.receivedFrames(36).isEmpty());
}

// The names on the contacts layer, and their marks ("1|3") where shown, sorted.
QStringList layerNames(const TracePathMapScreenState &state) {
    QStringList names;
    for (const MapMarker &marker : state.contactMarkerList())
        names.append(marker.contactIconText.isEmpty() ? marker.name
                                                      : marker.name + QLatin1Char(' ') + marker.contactIconText);
    // Sorting keeps the comparisons independent of the order in which the layer lists its markers.
    names.sort();
    return names;
}

TEST_F(TraceMapTest, TheFilterAdmitsKindsAndIsStored) {
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'100'000);
    addContact(key("R"), QStringLiteral("Room"), 3, 0, -41'200'000, 174'200'000);
    addContact(key("W"), QStringLiteral("Walker"), 1, 0, -41'300'000, 174'300'000);
    addContact(key("S"), QStringLiteral("Sensor"), 4, 0, -41'400'000, 174'400'000);
    // A repeater passes the starting filter, so only its missing position can keep this one off
    // the map.
    addContact(key("N"), QStringLiteral("Nowhere"), 2);
    auto state = open();
    // This device is always admitted; a contact without a position is never drawn.
    EXPECT_EQ(layerNames(*state), QStringList({QStringLiteral("Al"), QStringLiteral("Alpha")}));
    // The starting filter admits repeaters and does not count as active. Switching repeaters off
    // leaves only "room", which does.
    EXPECT_FALSE(state->filterActive());
    state->toggleFilter(QStringLiteral("room"));
    EXPECT_EQ(layerNames(*state), QStringList({QStringLiteral("Al"), QStringLiteral("Alpha"), QStringLiteral("Room")}));
    state->toggleFilter(QStringLiteral("repeater"));
    EXPECT_TRUE(state->filterActive());
    EXPECT_EQ(layerNames(*state), QStringList({QStringLiteral("Al"), QStringLiteral("Room")}));
    state->toggleFilter(QStringLiteral("all"));
    EXPECT_EQ(layerNames(*state), QStringList({QStringLiteral("Al"), QStringLiteral("Alpha"), QStringLiteral("Room"),
                                               QStringLiteral("Sensor"), QStringLiteral("Walker")}));
    // "all" stays when another is toggled.
    state->toggleFilter(QStringLiteral("chat"));
    // The entries stand in the order they were switched on. "repeater" was taken out on the way,
    // so "room" comes first.
    EXPECT_EQ(state->filter(), QStringList({QStringLiteral("room"), QStringLiteral("all"), QStringLiteral("chat")}));
    // Storing the filter runs on after the toggle returns, so the preference is read only once the
    // state is idle.
    ASSERT_TRUE(state->isIdle() || runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(testing_support::await(Preferences::filterTracePathMapContactsBy().get()),
              QStringList({QStringLiteral("room"), QStringLiteral("all"), QStringLiteral("chat")}));

    // A later visit starts with the stored filter.
    auto again = open();
    EXPECT_EQ(again->filter(), QStringList({QStringLiteral("room"), QStringLiteral("all"), QStringLiteral("chat")}));
}

TEST_F(TraceMapTest, MarkersShowThePathOnTheLayerAndAbove) {
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'100'000);
    addContact(key("B"), QStringLiteral("Bravo"), 2, 0, -41'200'000, 174'200'000);
    auto state = open();
    // Looks the key up anew for each use, from the list as it stands after the previous tap. An
    // unknown name gives an empty key.
    const auto markerOf = [&](const QString &name) {
        for (const MapMarker &marker : state->contactMarkerList())
            if (marker.name == name) return marker.key;
        return QString();
    };
    // Taps and long presses on the contacts layer reach the node behind the marker.
    state->tapMarker(markerOf(QStringLiteral("Alpha")));
    state->tapMarker(markerOf(QStringLiteral("Bravo")));
    state->tapMarker(markerOf(QStringLiteral("Alpha")));
    EXPECT_EQ(layerNames(*state),
              QStringList({QStringLiteral("Al"), QStringLiteral("Alpha 1|3"), QStringLiteral("Bravo 2")}));
    // The markers above the layer follow the path, one for each place, with this device last.
    // Alpha is there twice and shows both its places each time, while the device has no place,
    // which leaves the trailing blank in "Al ".
    QStringList above;
    for (const QVariant &marker : state->pathMarkers())
        above.append(marker.toMap().value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                     marker.toMap().value(QStringLiteral("places")).toString());
    EXPECT_EQ(above, QStringList({QStringLiteral("Alpha 1|3"), QStringLiteral("Bravo 2"), QStringLiteral("Alpha 1|3"),
                                  QStringLiteral("Al ")}));

    // A long press only tells who the node is, by name and short key, where a tap would have tried
    // to extend the path.
    state->longPressMarker(markerOf(QStringLiteral("Bravo")));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Bravo"));
    EXPECT_EQ(presenter.messageBars.back().message, ContactUtil::formatPublicKeyShort(key("B")));

    state->tapMarker(markerOf(QStringLiteral("Al")));
    // Bravo's bar is still in the list, so the second one is recognised by the count.
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2; }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("This is your companion radio position."));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Al"));

    EXPECT_FALSE(state->clusterMarkers());
    state->toggleClusterMarkers();
    EXPECT_TRUE(state->clusterMarkers());
}

TEST_F(TraceMapTest, ThePositionSheetCopiesThePointOrMakesItTheRadiosPosition) {
    addContact(key("A"), QStringLiteral("Alpha"), 2, 0, -41'100'000, 174'100'000);
    auto state = open();
    // The sheet shows the point with six decimals, so -41.5 reads "-41.500000". The copied text
    // and the message repeat that same form.
    state->pressPosition(-41.5, 174.25);
    ASSERT_TRUE(runUntil([&] { return navigator.top<TracePathPositionSheetState>() != nullptr; }));
    EXPECT_EQ(navigator.top<TracePathPositionSheetState>()->positionText(), QStringLiteral("-41.500000,174.250000"));
    navigator.top<TracePathPositionSheetState>()->choose(TracePathPositionSheetState::Copy);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("-41.500000,174.250000"));
    EXPECT_EQ(presenter.messageBars.size(), 1u) << "the copy says nothing of its own";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-41.500000,174.250000"));

    // Closed without a choice: nothing happens.
    state->pressPosition(-41.5, 174.25);
    ASSERT_TRUE(runUntil([&] { return navigator.top<TracePathPositionSheetState>() != nullptr; }));
    navigator.closeTop();
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // Frame 14 is what the radio receives when a position is set, as the last part of this test
    // shows. Closing the sheet without a choice must not send it.
    EXPECT_TRUE(radio.receivedFrames(14).isEmpty());

    // Puts a node on the path first, so that the empty path checked below proves that setting the
    // position clears it.
    state->tapContact(hexOf('A'));
    state->pressPosition(-41.123457, 174.654321);
    ASSERT_TRUE(runUntil([&] { return navigator.top<TracePathPositionSheetState>() != nullptr; }));
    navigator.top<TracePathPositionSheetState>()->choose(TracePathPositionSheetState::SetAsMyPosition);
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(14).size() == 1; }));
    EXPECT_TRUE(state->path().isEmpty());
    EXPECT_TRUE(
        runUntil([&] { return presenter.messageBars.back().message == QStringLiteral("Position has been saved"); }));
    // This device is drawn at its new place once the rows come again.
    ASSERT_TRUE(runUntil([&] {
        // This device is the last path marker, also when the path is empty. Adding 41.123457 to
        // its latitude must give about zero, because the chosen latitude is negative; the old
        // -41.0 would leave a rest of 0.123457 and keep the wait going.
        const QVariantList markers = state->pathMarkers();
        return !markers.isEmpty() &&
               qAbs(markers.last().toMap().value(QStringLiteral("latitude")).toDouble() + 41.123457) < 1e-9;
    }));
    EXPECT_NEAR(state->pathMarkers().last().toMap().value(QStringLiteral("longitude")).toDouble(), 174.654321, 1e-9);
}

} // namespace
