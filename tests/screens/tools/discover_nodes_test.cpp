// Node discovery: reading an answer, the names of unknown nodes, and the
// state against the fake radio: the request, which answers are listed, the
// firmware gates, adding, owner information and regions; the regions screen
// with its rows and its adding.
#include "tools_fixture.h"

#include "database/rows/region_transport_key.h"
#include "database/rows/transport_key_util.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "screens/tools/discover_nodes_screen_state.h"
#include "screens/tools/repeater_region_item.h"
#include "screens/tools/repeater_regions_screen_state.h"

#include <QCryptographicHash>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// One payload with the answer it should give. An empty `expected` means that the payload must be
// refused.
struct ReadCase {
    const char *name;
    QByteArray payload;
    std::optional<NodeDiscoverAnswer> expected;
};

// The local SNR is fixed at 2.5 because it is not in the payload: it is measured at reception and
// passed to read() separately, with the same value.
NodeDiscoverAnswer answer(int type, double remoteSnr, uint32_t tag, QByteArray key) {
    NodeDiscoverAnswer a;
    a.type = type;
    a.remoteSnr = remoteSnr;
    a.localSnr = 2.5;
    a.tag = tag;
    a.publicKey = std::move(key);
    return a;
}

TEST(NodeDiscoverAnswers, ReadTypeSnrsTagAndKey) {
    const QByteArray key(32, '\x21');
    // The low half of the first byte is the node type: 0x92 gives 2, 0x94 gives 4. The second is a
    // signed count of quarter dB: 0x14 is 20 and gives 5.0, 0xf8 is -8 and gives -2.0. The tag
    // follows with its lowest byte first, so efbeadde reads as 0xdeadbeef. What is left is the
    // key, which may be partial or absent; six bytes are therefore the shortest answer, and five
    // are refused.
    const ReadCase cases[] = {
        {"repeater", QByteArray::fromHex("9214efbeadde") + key, answer(2, 5.0, 0xdeadbeef, key)},
        {"sensor, part key", QByteArray::fromHex("94f801000000a1b2"), answer(4, -2.0, 1, QByteArray::fromHex("a1b2"))},
        {"no key", QByteArray::fromHex("920001000000"), answer(2, 0, 1, {})},
        {"another control type", QByteArray::fromHex("8214efbeadde") + key, std::nullopt},
        {"cut short", QByteArray::fromHex("9214efbead"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = NodeDiscoverAnswer::read(c.payload, 2.5);
        // An ASSERT, because the comparisons below read through both optionals.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read) continue;
        EXPECT_EQ(read->type, c.expected->type);
        EXPECT_EQ(read->remoteSnr, c.expected->remoteSnr);
        EXPECT_EQ(read->localSnr, 2.5);
        EXPECT_EQ(read->tag, c.expected->tag);
        EXPECT_EQ(read->publicKey, c.expected->publicKey);
    }
}

TEST(NodeDiscoverAnswers, UnknownNodesAreNamedByTypeAndFirstKeyBytes) {
    const QByteArray key = QByteArray::fromHex("1a2b3c");
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(1, key), QStringLiteral("Unknown Contact"));
    // Two key bytes make the four hex digits of the label, and a shorter key gives what it has, as
    // in "Sensor 1a". Type 1 and unknown types are labelled without the key.
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(2, key), QStringLiteral("Repeater 1a2b"));
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(3, key), QStringLiteral("Room Server 1a2b"));
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(4, key), QStringLiteral("Sensor 1a2b"));
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(4, QByteArray::fromHex("1a")), QStringLiteral("Sensor 1a"));
    EXPECT_EQ(NodeDiscoverAnswer::unknownLabel(9, key), QStringLiteral("Unknown Node"));
}

TEST(RepeaterRegionItems, StarFirstDollarHiddenSortedInLowerCase) {
    using Items = QList<RepeaterRegionItem>;
    // The "*" row is added even though it was not reported, and is then false. "$x" is left out.
    // Sorting ignores case, otherwise a "B" would come before an "a".
    EXPECT_EQ(RepeaterRegionItem::build({QStringLiteral("b"), QStringLiteral("$x"), QStringLiteral("A")}),
              (Items{{QStringLiteral("*"), false}, {QStringLiteral("A"), true}, {QStringLiteral("b"), true}}));
    // Here the repeater did report "*", so the same row is true.
    EXPECT_EQ(RepeaterRegionItem::build({QStringLiteral("b"), QStringLiteral("*")}),
              (Items{{QStringLiteral("*"), true}, {QStringLiteral("b"), true}}));
    EXPECT_EQ(RepeaterRegionItem::build({}), (Items{{QStringLiteral("*"), false}}));
    // A leading # is ignored on both sides of the comparison, as this and the next line show. The
    // rest of the name has to match in full.
    EXPECT_TRUE(RepeaterRegionItem::isAdded({QStringLiteral("#hiking")}, QStringLiteral("hiking")));
    EXPECT_TRUE(RepeaterRegionItem::isAdded({QStringLiteral("hiking")}, QStringLiteral("#hiking")));
    EXPECT_FALSE(RepeaterRegionItem::isAdded({QStringLiteral("#hike")}, QStringLiteral("hiking")));
    EXPECT_EQ(RepeaterRegionItem::storedName(QStringLiteral("hiking")), QStringLiteral("#hiking"));
    // The # is added just when it is missing, so applying the function twice does no harm.
    EXPECT_EQ(RepeaterRegionItem::storedName(QStringLiteral("#hiking")), QStringLiteral("#hiking"));
}

class DiscoverNodesTest : public ToolsTest {
protected:
    // `window` is how long a discovery stays active. The default of 30 seconds keeps it open while
    // a test runs; tests that need it to end pass 1 ms.
    std::unique_ptr<DiscoverNodesScreenState> open(std::chrono::milliseconds window = 30s) {
        auto state = std::make_unique<DiscoverNodesScreenState>(DiscoverNodesScreenState::Args{window});
        EXPECT_TRUE(runUntil([&] { return state->isIdle(); }));
        return state;
    }
    // Starts a discovery and gives the tag the radio received.
    QByteArray discover(DiscoverNodesScreenState &state, int type = 2) {
        // Frames add up over a test, so the new request is recognised by the count going up by
        // one, not by a frame merely being there.
        const auto before = radio.receivedFrames(55).size();
        state.discover(type);
        EXPECT_TRUE(runUntil([&] { return radio.receivedFrames(55).size() == before + 1; }));
        // The tag is the four bytes after the first three. Answers must repeat it to be listed, so
        // tests pass it on to discoverAnswer().
        return radio.receivedFrames(55).last().mid(3, 4);
    }
    // Reads one role from all rows, in row order. Values become text, so a flag is compared as
    // "true" or "false".
    QStringList column(DiscoverNodesScreenState &state, const char *role) {
        auto *model = static_cast<KeyedRowListModel *>(state.nodes());
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->value(row, role).toString());
        return values;
    }
};

TEST_F(DiscoverNodesTest, AnswersToTheCurrentRequestAreListedInArrivalOrder) {
    auto state = open(1ms);
    const QByteArray tag = discover(*state);
    const QByteArray request = radio.receivedFrames(55).last();
    // The second byte has one bit per node type: type 2 is 1 << 2 = 0x04. The request for type 4
    // in a later test has 0x10 accordingly.
    EXPECT_EQ(request.mid(1, 2), QByteArray::fromHex("8004")) << "a discover request for repeaters";
    EXPECT_EQ(state->bannerText(), QStringLiteral("0 Repeaters Discovered"));
    const QByteArray ridge(32, '\x21');
    // An answer with a foreign tag is sent first. When the right one has arrived, the count of 1
    // and the title made from its key show that this one was dropped.
    radio.send(discoverAnswer(10, 0x92, 20, QByteArray::fromHex("00000000"), QByteArray(32, '\x31')));
    radio.send(discoverAnswer(10, 0x92, 20, tag, ridge));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    EXPECT_EQ(state->bannerText(), QStringLiteral("1 Repeater Discovered"));
    // The raw values are in quarter dB: 20 gives the 5.0 measured by the node, 10 the 2.5 measured
    // here.
    EXPECT_EQ(column(*state, "remoteSnrText"), QStringList({QStringLiteral("↑ 5.0dB")}));
    EXPECT_EQ(column(*state, "localSnrText"), QStringList({QStringLiteral("↓ 2.5dB")}));
    EXPECT_EQ(column(*state, "title"), QStringList({QStringLiteral("Repeater 2121")}));
    EXPECT_EQ(column(*state, "keyText"), QStringList({QStringLiteral("<21212121...>")}));
    // The window closes; late and repeated answers to it still come in.
    ASSERT_TRUE(runUntil([&] { return !state->discovering(); }));
    radio.send(discoverAnswer(10, 0x92, 20, tag, ridge));
    // The same key answers twice and gets two rows, so the list holds answers and does not merge
    // them by node.
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 2; }));
    EXPECT_EQ(state->bannerText(), QStringLiteral("2 Repeaters Discovered"));
}

TEST_F(DiscoverNodesTest, NamesComeFromTheStoredListsAndAnsweredNames) {
    const QByteArray stored(32, '\x21');
    const QByteArray heard(32, '\x22');
    // Three sources of a name are covered: a saved contact, a node that was merely heard, and a
    // key found in neither list, which falls back to the label.
    addContact(stored, QStringLiteral("Ridge"));
    addDiscovered(heard, QStringLiteral("Peak"));
    auto state = open();
    const QByteArray tag = discover(*state);
    radio.send(discoverAnswer(10, 0x92, 20, tag, stored));
    radio.send(discoverAnswer(10, 0x92, 20, tag, heard));
    radio.send(discoverAnswer(10, 0x94, 20, tag, QByteArray(32, '\x23')));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 3; }));
    // Waited for separately, because a row can be there before its name has been looked up.
    EXPECT_TRUE(runUntil([&] {
        return column(*state, "title") ==
               QStringList({QStringLiteral("Ridge"), QStringLiteral("Peak"), QStringLiteral("Sensor 2323")});
    })) << column(*state, "title").join(QStringLiteral(", ")).toStdString();
    // Being in the list of heard nodes is not enough; just the saved contact counts as added.
    EXPECT_EQ(column(*state, "added"),
              QStringList({QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("false")}));
    EXPECT_EQ(column(*state, "isRepeater"),
              QStringList({QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("false")}));
}

TEST_F(DiscoverNodesTest, OldFirmwareCannotDiscover) {
    // Version 8 is the first that supports discovery. Each check opens a new state, which sees the
    // version set just before.
    radio.state().firmwareProtocolVersion = 7;
    EXPECT_FALSE(open()->supported());
    radio.state().firmwareProtocolVersion = 8;
    EXPECT_TRUE(open()->supported());
}

TEST_F(DiscoverNodesTest, ANewDiscoveryEmptiesTheListAndClearingKeepsListening) {
    auto state = open(1ms);
    QByteArray tag = discover(*state);
    radio.send(discoverAnswer(10, 0x92, 20, tag, QByteArray(32, '\x21')));
    // Also waits for the 1 ms window to end, so the list is cleared and answered again after the
    // discovery has closed.
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1 && !state->discovering(); }));
    presenter.confirmAnswers = {true};
    state->clear();
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 0; }));
    // The tag of the last request stays valid after clearing, so a late answer fills the list
    // again.
    radio.send(discoverAnswer(10, 0x92, 20, tag, QByteArray(32, '\x21')));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    tag = discover(*state, 4);
    // Checked without waiting: the old rows are gone by the time the new request has reached the
    // radio.
    EXPECT_EQ(state->nodeCount(), 0);
    EXPECT_EQ(radio.receivedFrames(55).last().mid(1, 2), QByteArray::fromHex("8010"));
}

TEST_F(DiscoverNodesTest, APartKeyCannotBeAddedOrAsked) {
    auto state = open();
    const QByteArray tag = discover(*state);
    // 20 bytes instead of the full 32: enough to list the node, too few to address it.
    radio.send(discoverAnswer(10, 0x92, 20, tag, QByteArray(20, '\x21')));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    state->add(0);
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 1; }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("This node didn't provide it's full public key"));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Can't add contact"));
    state->showOwnerInfo(0);
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2; }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("This node didn't provide it's full public key"));
    // Both refusals come before anything is sent, so the radio has received neither kind of frame.
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_TRUE(radio.receivedFrames(57).isEmpty());
}

TEST_F(DiscoverNodesTest, AddWritesTheContactWithItsName) {
    const QByteArray key(32, '\x21');
    auto state = open();
    const QByteArray tag = discover(*state);
    radio.send(discoverAnswer(10, 0x92, 20, tag, key));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    state->add(0);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state->isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact has been added!"));
    ASSERT_EQ(radio.state().contacts.size(), 1);
    EXPECT_EQ(radio.state().contacts[0].publicKey, key);
    EXPECT_EQ(radio.state().contacts[0].type, 2);
    // The node is unknown, so the label made from its type and key becomes the name of the contact
    // on the radio.
    EXPECT_EQ(radio.state().contacts[0].name, QStringLiteral("Repeater 2121"));
}

TEST_F(DiscoverNodesTest, OwnerInformationNeedsNewFirmwareThenRenamesAStoredContact) {
    const QByteArray key(32, '\x21');
    // The contact is put into the app's database and into the radio's own list, because the new
    // name is later checked on the radio.
    addContact(key, QStringLiteral("Old name"));
    radio.state().contacts.append({.publicKey = key, .type = 2, .name = QStringLiteral("Old name")});
    // The first line is the node's name and the rest is the owner text, in which "|" stands for a
    // line break. The expectations at the end show both parts separately.
    radio.state().discoverableNodes = {
        {.publicKey = key, .ownerInfo = QStringLiteral("Hill Top\nAlice|alice@example.org")}};
    radio.state().firmwareProtocolVersion = 12;
    auto state = open();
    const QByteArray tag = discover(*state);
    radio.send(discoverAnswer(10, 0x92, 20, tag, key));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    state->requestName(0);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state->isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message,
              QStringLiteral("Please update your companion firmware to access this feature."));
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Firmware Update Required"));
    EXPECT_TRUE(radio.receivedFrames(57).isEmpty());

    // The same state is used on, without opening it again, so the version is looked at when the
    // request is made.
    radio.state().firmwareProtocolVersion = 13;
    // Emptied so that the wait below ends with the new message and not with the old refusal.
    presenter.messageBars.clear();
    state->requestName(0);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state->isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Hill Top"));
    EXPECT_EQ(column(*state, "title"), QStringList({QStringLiteral("Hill Top")}));
    EXPECT_EQ(radio.state().contacts[0].name, QStringLiteral("Hill Top"));
    // Asking for the name updates the row and the contact but opens no screen; showing the owner
    // information, below, does.
    EXPECT_TRUE(navigator.stack.empty());

    state->showOwnerInfo(0);
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ViewOwnerInfoScreen"));
    auto *owner = navigator.top<ViewOwnerInfoScreenState>();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->nodeName(), QStringLiteral("Hill Top"));
    EXPECT_EQ(owner->ownerInfo(), QStringLiteral("Alice\nalice@example.org"));
}

TEST_F(DiscoverNodesTest, RegionsOpenWithTheNamesTheRepeaterReported) {
    const QByteArray key(32, '\x21');
    radio.state().discoverableNodes = {
        {.publicKey = key, .regionNames = {QStringLiteral("b"), QStringLiteral("$x"), QStringLiteral("A")}}};
    // Meets the version that the owner information test finds sufficient, so that firmware does
    // not stand in the way here.
    radio.state().firmwareProtocolVersion = 13;
    auto state = open();
    const QByteArray tag = discover(*state);
    radio.send(discoverAnswer(10, 0x92, 20, tag, key));
    ASSERT_TRUE(runUntil([&] { return state->nodeCount() == 1; }));
    state->discoverRegions(0);
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    auto *regions = navigator.top<RepeaterRegionsScreenState>();
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->name(), QStringLiteral("Repeater 2121"));
    EXPECT_EQ(regions->items(),
              (QList<RepeaterRegionItem>{
                  {QStringLiteral("*"), false}, {QStringLiteral("A"), true}, {QStringLiteral("b"), true}}));
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    // The row must drop its busy mark once the regions have been fetched.
    EXPECT_EQ(column(*state, "requesting"), QStringList({QStringLiteral("false")}));
}

class RepeaterRegionsTest : public ToolsTest {};

TEST_F(RepeaterRegionsTest, AddStoresTheHashtagKeyThenSaysSo) {
    RepeaterRegionsScreenState state(
        {.name = QStringLiteral("Ridge"), .regions = {QStringLiteral("hiking"), QStringLiteral("#cycling")}});
    auto *rows = static_cast<KeyedRowListModel *>(state.regions());
    // Two reported regions and the "*" row that is added to them.
    ASSERT_EQ(rows->rowCount(), 3);
    // "#" sorts before "*".
    EXPECT_EQ(rows->value(0, "name").toString(), QStringLiteral("#cycling"));
    EXPECT_EQ(rows->value(1, "subtitle").toString(), QStringLiteral("Packets without region scope\nFlood Denied"));
    state.add(2); // "hiking"
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state.isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Region has been added!"));
    // Reads the database directly, so that the message is backed by a row that was really written.
    const auto keys = await(database->run([](SqlSession &s) { return selectRows<RegionTransportKey>(s); }));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].name, QStringLiteral("#hiking"));
    // The key is the first 16 bytes of the SHA-256 of the stored name. The # is part of the hashed
    // text, so hashing "hiking" would give a different key.
    EXPECT_EQ(keys[0].key, QCryptographicHash::hash("#hiking", QCryptographicHash::Sha256).left(16));
    // The mark on the row arrives after the write, hence the wait. The other region must stay
    // unmarked.
    EXPECT_TRUE(runUntil([&] { return rows->value(2, "added").toBool(); }));
    EXPECT_FALSE(rows->value(0, "added").toBool());
}

class RepeaterRegionsWithoutStoreTest : public ToolsTest {
    // Makes the fixture start without a radio, and with that without a store to write to.
    bool withoutRadio() const override { return true; }
};

// Success was once shown before the write, even with nothing to write to.
TEST_F(RepeaterRegionsWithoutStoreTest, AddWithoutAStoreSaysTheDeviceIsNotConnected) {
    RepeaterRegionsScreenState state({.name = QStringLiteral("Ridge"), .regions = {QStringLiteral("hiking")}});
    // Row 0 is the added "*" row, so the single region is row 1.
    state.add(1);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state.isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Device is not connected"));
}

} // namespace
