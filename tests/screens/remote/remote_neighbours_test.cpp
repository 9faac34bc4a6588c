/*
 * Checks the repeater neighbours map from two sides: the content builder that turns heard
 * neighbours into titles, markers, lines and labels, and the screen state that loads, sorts and
 * removes them. The content test works on plain values; the rest drive a fake remote node through
 * the radio of the shared fixture. Work is asynchronous, so a test sets up the node's data or
 * replies, calls the state, waits with runUntil and only then reads rows, banners, message bars or
 * the requests that reached the radio. Paginated lists use binary page requests, the others a text
 * command.
 */
#include "remote_fixture.h"

#include "screens/remote/neighbour_map_content.h"
#include "screens/remote/repeater_guest_tools_tab_state.h"
#include "screens/remote/repeater_neighbours_map_screen_state.h"
#include "screens/remote/repeater_settings_tab_state.h"
#include "support/flood_routed_contact.h"

#include <QAbstractItemModel>

using testing_support::await;
using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;

// Coordinates are whole millionths of a degree, so -41000000 stands for latitude -41. Passing 0, 0
// gives a repeater without a place.
Contact repeaterRow(int32_t latitude, int32_t longitude) {
    Contact row;
    row.publicKey = QByteArray(32, '\x10');
    row.type = 2;
    row.advName = QStringLiteral("Hub");
    row.advLat = latitude;
    row.advLon = longitude;
    return row;
}

TEST(NeighbourMapContentTest, EntriesArePairedNamedAndDrawn) {
    Contact named = repeaterRow(-41000000, 174000000);
    // The first four key bytes equal the prefix of the first entry below. The custom name is set
    // beside the advertised one to show that it wins in the title.
    named.publicKey = QByteArray::fromHex("a1b2c3d4") + QByteArray(28, '\0');
    named.advName = QStringLiteral("Ridge");
    named.customName = QStringLiteral("My Ridge");
    DiscoveredContact heard;
    heard.publicKey = QByteArray::fromHex("0102") + QByteArray(30, '\0');
    heard.advName = QStringLiteral("Heard Hill");
    heard.advLat = -42000000;
    heard.advLon = 175000000;
    // Only the name is set, so this node can title its pair but must not produce a marker.
    DiscoveredContact placeless;
    placeless.advName = QStringLiteral("Nowhere");
    // Each entry holds a key prefix, an optional advert timestamp, an optional age in seconds and
    // the SNR in dB. Entry i belongs to matches[i], so both lists must keep the same length and
    // order.
    const QList<NeighbourMapContent::Entry> entries{
        {1, {QByteArray::fromHex("a1b2c3d4"), std::nullopt, 120, 7.25}},
        {2, {QByteArray::fromHex("0102"), 1000000000, std::nullopt, -10}},
        {3, {QByteArray::fromHex("ffee"), std::nullopt, 5, 1}},
        {4, {QByteArray::fromHex("0a0b"), std::nullopt, 5, 1}},
    };
    // Both matched: the contact names the pair; only heard; nothing; heard without a place.
    const QList<PrefixMatch> matches{{named, heard}, {std::nullopt, heard}, {}, {std::nullopt, placeless}};

    struct Case {
        const char *what;
        Contact repeater;
        int lines;
        int labels;
    };
    // Two of the four pairs have a place, hence at most two lines and two labels. The second case
    // has longitude 200, beyond the limit of 180; the third has 0, 0, which counts as no place and
    // leaves nothing to draw a line from.
    const Case cases[] = {
        {"placed repeater", repeaterRow(-41500000, 174500000), 2, 2},
        // An advertised place out of range draws lines but no labels.
        {"invalid place", repeaterRow(-41500000, 200000000), 2, 0},
        {"no place", repeaterRow(0, 0), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const NeighbourMapContent content = NeighbourMapContent::build(entries, matches, c.repeater);
        ASSERT_EQ(content.pairs.size(), 4);
        EXPECT_EQ(NeighbourMapContent::title(content.pairs[0]), QStringLiteral("My Ridge"));
        EXPECT_EQ(NeighbourMapContent::title(content.pairs[1]), QStringLiteral("Heard Hill"));
        EXPECT_EQ(NeighbourMapContent::title(content.pairs[2]), QStringLiteral("<Unknown Repeater>"));
        EXPECT_FALSE(content.pairs[2].isMatched());
        EXPECT_EQ(NeighbourMapContent::title(content.pairs[3]), QStringLiteral("Nowhere"));
        // Markers depend only on the neighbours' own places, so all three cases expect the same
        // two, whatever place the repeater has.
        ASSERT_EQ(content.markers.size(), 2);
        EXPECT_EQ(content.markers[0].name, QStringLiteral("My Ridge"));
        EXPECT_EQ(content.markers[0].position, QGeoCoordinate(-41, 174));
        // A marker refers back to its neighbour by index into pairs.
        EXPECT_EQ(content.markers[1].pair, 1);
        EXPECT_EQ(content.lines.size(), c.lines);
        for (const MapPolyline &line : content.lines) {
            EXPECT_TRUE(line.dashed);
            EXPECT_EQ(line.dash, 8);
            EXPECT_EQ(line.gap, 8);
            EXPECT_EQ(line.width, 5);
            EXPECT_EQ(line.borderWidth, 2);
        }
        // The size is asserted, not merely expected, because the block below indexes the labels
        // and must not run on a shorter list.
        ASSERT_EQ(content.labels.size(), c.labels);
        if (c.labels) {
            EXPECT_EQ(content.labels[0].text, QStringLiteral("7.25dB"));
            EXPECT_EQ(content.labels[1].text, QStringLiteral("-10.00dB"));
            // The label sits halfway between repeater and neighbour: latitudes -41.5 and -41 give
            // -41.25, longitudes 174.5 and 174 give 174.25.
            EXPECT_DOUBLE_EQ(content.labels[0].position.latitude(), -41.25);
            EXPECT_DOUBLE_EQ(content.labels[0].position.longitude(), 174.25);
        }
    }
    EXPECT_EQ(NeighbourMapContent::prefixText(QByteArray::fromHex("a1b2c3d4")), QStringLiteral("<a1b2c3d4...>"));
}

// Puts neighbours on the fake node behind nodeKey and reads back what the screen sent to it and
// what it shows.
class NeighboursTest : public RemoteTest {
protected:
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }

    // Replaces the node's list. Neighbour i gets the byte 0x10 + i four times as its prefix, an
    // age of i + 1 minutes and a raw SNR of i quarter dB. For i = 2 that is 12121212, 180 seconds
    // and 0.5 dB, so every neighbour can be told apart by key, age or strength.
    void giveNeighbours(int count) {
        node().neighbours.clear();
        for (int i = 0; i < count; ++i)
            node().neighbours.append({QByteArray(4, char(0x10 + i)), uint32_t(60 * (i + 1)), i});
    }
    // A stored repeater whose key begins with `prefix`.
    void storeRepeater(const QByteArray &prefix, const QString &name, int32_t latitude = 0, int32_t longitude = 0) {
        // The prefix is padded with 0x55 and cut to 32 bytes, so a prefix of any length up to 32
        // yields a full key. The write is awaited, so the contact is stored before the test goes
        // on.
        await(database->upsertContact(testing_support::floodRoutedContact((prefix + QByteArray(32, '\x55')).left(32),
                                                                          name, 2, latitude, longitude)));
    }
    // What the opener hands over: the first page of the binary request.
    RepeaterNeighboursMapScreenState::Args firstPage(bool isGuest = false) {
        // This sends a real request with offset 0 and order 0, so pageRequests() already holds one
        // element before the screen does anything.
        const RepeaterNeighboursResponse page = await(connection->getNeighbours(nodeKey, 0, 0));
        return RepeaterNeighboursMapScreen::firstPage(nodeKey, page, isGuest);
    }
    // The offset and order of each binary neighbours request, in order.
    QList<std::pair<int, int>> pageRequests() const {
        // Skips the first 33 bytes of each frame and keeps the requests whose first byte is 6. The
        // offset is read low byte first from bytes 3 and 4, the order from byte 5: bytes 0A 00 02
        // give offset 10, order 2. The casts to uint8_t keep bytes from 0x80 up from turning
        // negative.
        QList<std::pair<int, int>> requests;
        for (const QByteArray &frame : radio.receivedFrames(50)) {
            const QByteArray request = frame.mid(33);
            if (uint8_t(request.at(0)) != 6) continue;
            requests.append({uint8_t(request.at(3)) | (uint8_t(request.at(4)) << 8), uint8_t(request.at(5))});
        }
        return requests;
    }
    // The texts sent to the node without their first three characters, so that they compare
    // directly with the command words.
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }
    static QStringList titles(RepeaterNeighboursMapScreenState &state) {
        QStringList list;
        // Reads the titles through the model, under the role Qt::UserRole + 1, so they are what a
        // view would get and in row order.
        auto *rows = state.rows();
        for (int i = 0; i < rows->rowCount(); ++i)
            list << rows->data(rows->index(i, 0), Qt::UserRole + 1).toString();
        return list;
    }
    // Idle says nothing about the rows, so a test that needs them adds its own condition on the
    // row count or hasRows().
    static bool settled(RepeaterNeighboursMapScreenState &state) { return state.isIdle(); }
};

TEST_F(NeighboursTest, PagesAreLoadedUntilTheTotalAndRemovalsCountDown) {
    // With ten neighbours to a page, 23 take three pages: 10, 10 and 3.
    giveNeighbours(23);
    RepeaterNeighboursMapScreenState state(firstPage());
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 10 of 23 neighbours"));
    EXPECT_TRUE(state.canLoadMore());
    // Nothing was sent when the screen opened.
    EXPECT_EQ(pageRequests().size(), 1);
    // Neither a contact nor a heard node: unknown, without a marker.
    EXPECT_EQ(titles(state).first(), QStringLiteral("<Unknown Repeater>"));
    EXPECT_TRUE(state.markers().isEmpty());

    state.loadMore();
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 20 of 23 neighbours"));
    state.loadMore();
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 23 of 23 neighbours"));
    EXPECT_FALSE(state.canLoadMore());
    // Each further page starts at the number of rows already loaded, and the order stays 0
    // throughout.
    EXPECT_EQ(pageRequests(), (QList<std::pair<int, int>>{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(state.rows()->rowCount(), 23);

    // A refresh starts again at offset 0, then a removal counts down.
    state.reloadNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 10 of 23 neighbours"));
    // The prefix is copied before the removal, since index 2 means another neighbour once the list
    // has shrunk.
    const QByteArray removed = state.content().pairs.at(2).entry.info.pubKeyPrefix;
    state.removeNeighbour(2);
    // The rows are rebuilt separately from the command, so the wait covers the row count as well
    // as the idle state.
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.rows()->rowCount() == 9; }));
    EXPECT_EQ(commands().last(), QStringLiteral("neighbor.remove ") + QString::fromLatin1(removed.toHex()));
    // A removal lowers both numbers, the loaded rows from 10 to 9 and the total from 23 to 22.
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 9 of 22 neighbours"));
    ASSERT_TRUE(lastBar());
    EXPECT_EQ(lastBar()->message, QStringLiteral("Neighbour has been removed"));
    EXPECT_EQ(lastBar()->kind, Kind::Success);
}

TEST_F(NeighboursTest, ChangingTheOrderEmptiesTheListAndStartsAgain) {
    giveNeighbours(12);
    RepeaterNeighboursMapScreenState state(firstPage());
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));
    // A silent node receives the request but does not answer it, which keeps the state between
    // emptying the list and filling it.
    node().silent.insert(QStringLiteral("binary"));
    state.setOrder(2);
    // Emptied at once, before the page is in.
    EXPECT_EQ(state.order(), 2);
    EXPECT_FALSE(state.hasRows());
    EXPECT_TRUE(state.neighbours().isEmpty());
    // The first request came from firstPage(), the second from setOrder(). Waiting for it before
    // ending the silence makes sure that this very request stays unanswered and runs into its
    // timeout.
    ASSERT_TRUE(runUntil([&] { return pageRequests().size() == 2; }));
    node().silent.remove(QStringLiteral("binary"));
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    // The page timed out: shown, and the list stays empty.
    ASSERT_TRUE(lastBar());
    EXPECT_EQ(lastBar()->message, QStringLiteral("timeout"));
    // Setting the order that is already in force must still ask again; otherwise the user could
    // not recover from the failed page.
    state.setOrder(2);
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));
    EXPECT_EQ(pageRequests().last(), (std::pair<int, int>{0, 2}));
    // Strongest first.
    EXPECT_EQ(state.neighbours().first().snr, 11 / 4.0);
}

TEST_F(NeighboursTest, TheTextReplyIsSortedNewestFirstAndItsFormsAreShown) {
    storeRepeater(QByteArray::fromHex("c1b2c3d4"), QStringLiteral("Ridge"));
    // Each line is prefix, time and SNR in quarter dB: 26 becomes 6.5 and -40 becomes -10. A small
    // time such as 120 is an age, while 1000000000 is kept as an advert timestamp. The older
    // neighbour is put first so that the sorting shows, and the malformed line must be dropped
    // without losing its neighbours.
    node().cliReplies.insert(QStringLiteral("neighbors"),
                             QStringLiteral("0102:1000000000:-40\nbadline\nc1b2c3d4:120:26"));
    RepeaterNeighboursMapScreenState state({.publicKey = nodeKey, .isPaginated = false});
    EXPECT_EQ(state.banner(), QStringLiteral("Only 8 recently heard neighbours can be shown."));
    state.reloadNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));
    const QList<NeighbourInfo> list = state.neighbours();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].pubKeyPrefix, QByteArray::fromHex("c1b2c3d4"));
    EXPECT_EQ(list[0].snr, 6.5);
    EXPECT_EQ(list[1].advertTimestamp, 1000000000);
    EXPECT_EQ(list[1].snr, -10);
    // The first title comes from the stored contact whose key begins with the prefix; no contact
    // matches 0102.
    EXPECT_EQ(titles(state), (QStringList{QStringLiteral("Ridge"), QStringLiteral("<Unknown Repeater>")}));
    EXPECT_FALSE(state.canLoadMore());

    // This reply means an empty list, not a malformed line or an error, so the rows from the
    // previous reply must go.
    node().cliReplies.insert(QStringLiteral("neighbors"), QStringLiteral("-NONE-"));
    state.reloadNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state) && !state.hasRows(); }));
    EXPECT_TRUE(state.neighbours().isEmpty());

    // Earlier bars are cleared so that the wait below can end only on a bar from this reload.
    presenter.messageBars.clear();
    node().cliReplies.insert(QStringLiteral("neighbors"), QStringLiteral("Unknown command"));
    state.reloadNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state) && lastBar(); }));
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("The neighbours feature is not supported by the firmware on this repeater."));
    EXPECT_EQ(lastBar()->kind, Kind::Error);
}

TEST_F(NeighboursTest, RemoveAllAsksAndNamesAFirmwareUpdate) {
    giveNeighbours(3);
    RepeaterNeighboursMapScreenState state(firstPage());
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));

    // The dialog is answered with no, so the question is recorded but no command may leave.
    presenter.confirmAnswers = {false};
    state.removeAllNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Remove All Neighbours"));
    EXPECT_TRUE(commands().isEmpty());

    struct Case {
        const char *reply;
        const char *message;
        const char *title;
        Kind kind;
        bool emptied;
    };
    // The order matters: the two failures must leave the three neighbours in place, and only the
    // last case empties the list. With "OK" first, the later cases would start from an empty list
    // and their check for false would fail.
    const Case cases[] = {
        {"unknown command", "Please update your repeater firmware to perform this action", "Firmware Update Required",
         Kind::Error, false},
        {"Err - busy", "Err - busy", "Error", Kind::Error, false},
        {"OK", "All neighbours have been removed", "Success", Kind::Success, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Removing all uses the single-removal command with nothing after the trailing space, so
        // the space is part of the key here and of the expected text below.
        node().cliReplies.insert(QStringLiteral("neighbor.remove "), QString::fromUtf8(c.reply));
        presenter.confirmAnswers = {true};
        presenter.messageBars.clear();
        state.removeAllNeighbours();
        ASSERT_TRUE(runUntil([&] { return settled(state) && lastBar(); }));
        EXPECT_EQ(commands().last(), QStringLiteral("neighbor.remove "));
        EXPECT_EQ(lastBar()->message, QString::fromUtf8(c.message));
        EXPECT_EQ(lastBar()->title, QString::fromUtf8(c.title));
        EXPECT_EQ(lastBar()->kind, c.kind);
        EXPECT_EQ(state.neighbours().isEmpty(), c.emptied);
    }
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 0 of 0 neighbours"));
    // The neighbour list is already empty at this point, but the rows follow through their own
    // rebuild and need a further wait.
    ASSERT_TRUE(runUntil([&] { return !state.hasRows(); }));
}

TEST_F(NeighboursTest, DiscoverAsksTheRepeaterAndExplainsTheWait) {
    // The total of 0 is handed over directly, without firstPage(), so any page request seen at the
    // end would come from the screen itself.
    RepeaterNeighboursMapScreenState state({.publicKey = nodeKey, .isPaginated = true, .totalNeighbours = 0});
    node().cliReplies.insert(QStringLiteral("discover.neighbors"), QStringLiteral("OK - sent"));
    state.discoverNeighbours();
    // Success is told in an info dialog, not in a message bar, so the wait looks there.
    ASSERT_TRUE(runUntil([&] { return settled(state) && !presenter.infoDialogs.empty(); }));
    EXPECT_EQ(presenter.infoDialogs[0].title, QStringLiteral("Success"));
    EXPECT_EQ(presenter.infoDialogs[0].message,
              QStringLiteral(
                  "A zero-hop discovery request has been sent by the repeater.\n\nNearby repeaters can take up to 60 "
                  "seconds to respond.\n\nRefresh the neighbours list to see if any new neighbours were discovered."));
    node().cliReplies.insert(QStringLiteral("discover.neighbors"), QStringLiteral("Unknown command"));
    state.discoverNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state) && lastBar(); }));
    EXPECT_EQ(lastBar()->title, QStringLiteral("Firmware Update Required"));
    // The screen does not fetch by itself afterwards.
    EXPECT_TRUE(pageRequests().isEmpty());
}

TEST_F(NeighboursTest, AGuestCannotRemoveOrDiscover) {
    giveNeighbours(2);
    RepeaterNeighboursMapScreenState state(firstPage(true));
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.hasRows(); }));
    // A yes is held ready, so that if nothing is sent it is due to the guest flag and not to a
    // declined question.
    presenter.confirmAnswers = {true};
    state.removeNeighbour(0);
    state.removeAllNeighbours();
    state.discoverNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state); }));
    EXPECT_TRUE(commands().isEmpty());
    // A guest is stopped before the question, not after it.
    EXPECT_TRUE(presenter.confirmations.empty());
}

// Each removal rebuilds the list without waiting; when the rebuilds
// overlap, the list never shows a removed neighbour again.
TEST_F(NeighboursTest, TwoQuickRemovalsNeverBringARowBack) {
    giveNeighbours(6);
    // Each neighbour gets a stored contact with its own name and a place. The names identify rows
    // whatever their index, and the place gives each row a marker to count.
    for (const FakeRemoteNode::Neighbour &neighbour : node().neighbours)
        storeRepeater(neighbour.keyPrefix, QStringLiteral("R") + QString::fromLatin1(neighbour.keyPrefix.toHex()),
                      -41000000, 174000000);
    RepeaterNeighboursMapScreenState state(firstPage());
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.rows()->rowCount() == 6; }));
    const QString first = titles(state).at(1);
    const QString second = titles(state).at(3);
    // Connected after the first six rows are in, so it records only later insertions. The final
    // row count alone would miss a row that came back for a moment and was removed again.
    QStringList inserted;
    QObject::connect(state.rows(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int from, int to) {
        for (int row = from; row <= to; ++row)
            inserted << state.rows()->data(state.rows()->index(row, 0), Qt::UserRole + 1).toString();
    });
    // Both commands leave before either reply is in, so the two rebuilds overlap.
    state.removeNeighbour(1);
    // Index 3 still refers to the original list, because the first removal has not been applied
    // yet; it is the row whose title was saved as second.
    state.removeNeighbour(3);
    ASSERT_TRUE(runUntil([&] { return commands().size() == 2; }));
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.rows()->rowCount() == 4; }));
    EXPECT_FALSE(titles(state).contains(first));
    EXPECT_FALSE(titles(state).contains(second));
    EXPECT_TRUE(inserted.isEmpty()) << inserted.join(QStringLiteral(", ")).toStdString();
    // Markers and banner must agree with the rows after the overlap: 6 less 2 leaves 4 in each.
    EXPECT_EQ(state.markers().size(), 4);
    EXPECT_EQ(state.banner(), QStringLiteral("Showing 4 of 4 neighbours"));
}

TEST_F(NeighboursTest, MarkersTellTheirDistanceAndRowsOpenTheirContact) {
    storeRepeater(QByteArray::fromHex("c1b2c3d4"), QStringLiteral("Ridge"), -41000000, 174000000);
    // The neighbour is handed over in the arguments, so its row and marker appear without any
    // request. Its prefix matches the contact stored above.
    RepeaterNeighboursMapScreenState state({.publicKey = nodeKey,
                                            .neighbours = {{QByteArray::fromHex("c1b2c3d4"), std::nullopt, 120, 7.25}},
                                            .isPaginated = false});
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.markers().size() == 1 && state.contact(); }));
    // The repeater has no place: no line, no label, and no distance.
    EXPECT_TRUE(state.polylines().isEmpty());
    EXPECT_TRUE(state.snrLabels().isEmpty());
    EXPECT_TRUE(state.ownMarker().isEmpty());
    state.showNeighbourDetails(0);
    ASSERT_TRUE(runUntil([&] { return lastBar() != nullptr; }));
    // The age of 120 seconds is shown as two minutes.
    EXPECT_EQ(lastBar()->title, QStringLiteral("Heard 2 minutes ago"));
    const QStringList lines = lastBar()->message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("SNR: 7.25dB"));
    EXPECT_EQ(lines[1], QStringLiteral("From: Ridge"));
    EXPECT_EQ(lines[2], QStringLiteral("Distance: Unknown"));

    // Placed, the repeater draws its marker, the line and the label.
    ContactResponse placed;
    placed.publicKey = nodeKey;
    placed.type = 2;
    placed.outPathLen = 0xFF;
    placed.outPath = QByteArray(64, '\0');
    placed.advName = QStringLiteral("Hilltop");
    placed.advLat = -41100000;
    placed.advLon = 174000000;
    // The state is not told about this write. It has to notice the changed contact in the database
    // and show its own marker.
    await(database->upsertContact(placed));
    ASSERT_TRUE(runUntil([&] { return !state.ownMarker().isEmpty(); }));
    // The places differ by 0.1 degrees of latitude, roughly 11 km. Only the presence of a distance
    // is checked, not its wording.
    EXPECT_NE(state.distanceToNeighbour(QGeoCoordinate(-41, 174)), QStringLiteral("Unknown"));
    // The raw SNR 29 is 7.25 dB, the same value as before, so what is new after the reload is the
    // line and label made possible by the repeater's place.
    node().cliReplies.insert(QStringLiteral("neighbors"), QStringLiteral("c1b2c3d4:120:29"));
    state.reloadNeighbours();
    ASSERT_TRUE(runUntil([&] { return settled(state) && state.polylines().size() == 1; }));
    EXPECT_EQ(state.snrLabels().size(), 1);

    state.openRow(0);
    // The stack is asserted to be filled because back() on an empty one is undefined.
    ASSERT_FALSE(navigator.stack.empty());
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ContactScreen"));
}

TEST_F(NeighboursTest, TheSettingsTabOpensTheScreenByTheLoginLevel) {
    giveNeighbours(3);
    // An otherwise empty screen state that the tab can be attached to.
    struct Holder : NavigatedState {
    } screen;
    // The last argument decides the way the list is fetched: with 1 the screen opens paginated,
    // with nullopt further down it falls back to the text command.
    RepeaterSettingsTabState paged(screen, nodeKey, 1);
    paged.openNeighbours();
    // The screen appears only after a wait, and its list is already loaded when it does.
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterNeighboursMapScreenState>() != nullptr; }));
    auto *opened = navigator.top<RepeaterNeighboursMapScreenState>();
    EXPECT_TRUE(opened->isPaginated());
    EXPECT_EQ(opened->banner(), QStringLiteral("Showing 3 of 3 neighbours"));
    // Without this the second wait would find the first screen still on top and end at once, and
    // the checks would read the wrong state.
    closeAllScreens();

    RepeaterSettingsTabState text(screen, nodeKey, std::nullopt);
    text.openNeighbours();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterNeighboursMapScreenState>() != nullptr; }));
    EXPECT_FALSE(navigator.top<RepeaterNeighboursMapScreenState>()->isPaginated());
    EXPECT_EQ(navigator.top<RepeaterNeighboursMapScreenState>()->neighbours().size(), 3);
}

TEST_F(NeighboursTest, AGuestSeesTheNeighboursOrHearsTheListIsEmpty) {
    RepeaterGuestToolsTabState tools(nodeKey, 2);
    // With no neighbours the tab opens no screen and shows an info bar instead.
    giveNeighbours(0);
    tools.openNeighbours();
    ASSERT_TRUE(runUntil([&] { return tools.isIdle(); }));
    EXPECT_FALSE(tools.isNeighboursBusy());
    EXPECT_EQ(navigator.top<RepeaterNeighboursMapScreenState>(), nullptr);
    ASSERT_NE(lastBar(), nullptr);
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Info);
    EXPECT_EQ(lastBar()->message, QStringLiteral("The neighbours list for this repeater is empty."));

    // Cleared so that the last check proves that opening a filled list shows no bar of its own.
    presenter.messageBars.clear();
    giveNeighbours(2);
    tools.openNeighbours();
    ASSERT_TRUE(runUntil([&] { return tools.isIdle(); }));
    EXPECT_FALSE(tools.isNeighboursBusy());
    ASSERT_NE(navigator.top<RepeaterNeighboursMapScreenState>(), nullptr);
    EXPECT_TRUE(navigator.top<RepeaterNeighboursMapScreenState>()->isGuest());
    EXPECT_EQ(navigator.top<RepeaterNeighboursMapScreenState>()->banner(), QStringLiteral("Showing 2 of 2 neighbours"));
    EXPECT_TRUE(presenter.messageBars.empty());
}

} // namespace
