// The heard-repeats and heard-via entries: the one function from a heard
// repeat and the stored repeaters, and the screens' states over the store.
#include "channel_conversation_fixture.h"

#include "packets/contact_response.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "screens/channels/heard_repeats_screen_state.h"
#include "screens/channels/heard_via_screen_state.h"
#include "screens/discover/view_path_screen_state.h"

using testing_support::await;
using testing_support::runUntil;

namespace {
// Builds a contact whose public key starts with the given hex prefix, since hops are matched to
// repeaters by the first bytes of their keys. With "66aa" the 2 given and 30 filler bytes make 32.
Contact repeater(const char *keyHex, const QString &name, std::optional<QString> customName = std::nullopt) {
    Contact contact;
    contact.publicKey = QByteArray::fromHex(keyHex) + QByteArray(30, '\x01');
    contact.publicKey.truncate(32);
    contact.type = 2;
    contact.advName = name;
    contact.customName = std::move(customName);
    return contact;
}

// The same node as seen in the discovered list: it has the contact's key but a name of its own, so
// a test can tell which of the two lists a title came from.
DiscoveredContact discovered(const Contact &contact, const QString &name) {
    DiscoveredContact node;
    node.publicKey = contact.publicKey;
    node.type = 2;
    node.advName = name;
    return node;
}

// A stored row of a heard repeat. A pathLen of nullopt stands for a row without a path length
// byte, which is a different case from a length of 0.
ChannelMessageHeardRepeat heard(const char *pathHex, std::optional<int64_t> pathLen) {
    ChannelMessageHeardRepeat row;
    row.path = QByteArray::fromHex(pathHex);
    row.pathLen = pathLen;
    row.snr = 7.25;
    return row;
}
} // namespace

// Checks how a path is cut into hops and how its last hop is matched against the repeaters,
// without a store or a screen.
TEST(HeardPathEntryTest, EntriesFollowThePathLengthByteAndTheStoredRepeaters) {
    // Has a custom name besides the advertised one, and the title is expected to show the custom
    // one.
    const Contact ridge = repeater("ccdd", QStringLiteral("Ridge"), QStringLiteral("My Ridge"));
    const Contact hillA = repeater("66aa", QStringLiteral("Hill A"));
    const Contact hillB = repeater("66bb", QStringLiteral("Hill B"));
    const Contact tower = repeater("33", QStringLiteral("Tower"));
    // The order counts: Hill A and Hill B both start with 66, and the title takes the first match,
    // Hill A.
    const QList<Contact> repeaters{ridge, hillA, hillB, tower};
    struct Case {
        const char *name;
        ChannelMessageHeardRepeat row;
        QList<DiscoveredContact> discoveredRepeaters;
        int bytesPerHop;
        int hopCount;
        QString lastHopHex;
        QString repeatsTitle;
        int knownRepeaters;
    };
    // A length byte of 0x41 means one hop of two bytes, so the last hop of aabbccdd is its final
    // two bytes, ccdd, and the count is 1 although four bytes are there. Without the byte, 4455 is
    // read as two hops of one byte. A node that is both contact and discovered counts once, under
    // the contact's name; two repeaters sharing a prefix count as 2.
    const QList<Case> cases{
        {"two bytes per hop, one hop",
         heard("aabbccdd", 0x41),
         {},
         2,
         1,
         QStringLiteral("ccdd"),
         QStringLiteral("My Ridge"),
         1},
        {"three hops of one byte", heard("112233", 3), {}, 1, 3, QStringLiteral("33"), QStringLiteral("Tower"), 1},
        {"no path length byte",
         heard("4455", std::nullopt),
         {},
         1,
         2,
         QStringLiteral("55"),
         QStringLiteral("<Unknown Repeater 55>"),
         0},
        {"two repeaters on one prefix", heard("0166", 2), {}, 1, 2, QStringLiteral("66"), QStringLiteral("Hill A"), 2},
        {"a contact also discovered",
         heard("0133", 2),
         {discovered(tower, QStringLiteral("Tower d"))},
         1,
         2,
         QStringLiteral("33"),
         QStringLiteral("Tower"),
         1},
        {"only discovered",
         heard("01ab", 2),
         {discovered(repeater("ab", {}), QStringLiteral("Found"))},
         1,
         2,
         QStringLiteral("ab"),
         QStringLiteral("Found"),
         1},
        {"an unknown last hop",
         heard("3f", 1),
         {},
         1,
         1,
         QStringLiteral("3f"),
         QStringLiteral("<Unknown Repeater 3f>"),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HeardPathEntry entry = HeardPathEntry::fromRow(c.row, repeaters, c.discoveredRepeaters, false);
        EXPECT_EQ(entry.bytesPerHop, c.bytesPerHop);
        EXPECT_EQ(entry.hopCount, c.hopCount);
        EXPECT_EQ(QString::fromLatin1(entry.lastHop.toHex()), c.lastHopHex);
        EXPECT_EQ(HeardRepeatsScreenState::entryTitle(entry), c.repeatsTitle);
        EXPECT_EQ(entry.uniquePossibleRepeatersCount(), c.knownRepeaters);
        // The avatar has room for the first byte of the last hop, so "ccdd" gives "cc".
        EXPECT_EQ(entry.avatarText(), c.lastHopHex.left(2));
    }
    // Heard directly: no last hop, nothing matches.
    const HeardPathEntry direct = HeardPathEntry::fromRow(heard("", 0), repeaters, {}, true);
    EXPECT_TRUE(direct.lastHop.isEmpty());
    // An empty last hop is a prefix of every key, so matching by prefix alone would count all four
    // repeaters here. The expected answer is 0.
    EXPECT_EQ(direct.uniquePossibleRepeatersCount(), 0);
}

// Runs the two screens over the real store. The helpers fill the contact list and the discovered
// list separately, because the user's choice decides whether the second one is consulted.
class HeardPathsStateTest : public ChannelConversationTest {
protected:
    // Stores the contact by way of the response the radio would send. That carries the advertised
    // name but no custom name, so the screens show advName.
    void storeRepeater(const Contact &contact) {
        ContactResponse response;
        response.publicKey = contact.publicKey;
        response.type = 2;
        response.advName = contact.advName;
        response.outPath = QByteArray(64, '\0');
        await(database->upsertContact(response));
    }
    void storeDiscovered(const Contact &contact) {
        ContactResponse response;
        response.publicKey = contact.publicKey;
        response.type = 2;
        response.advName = contact.advName;
        response.outPath = QByteArray(64, '\0');
        await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, response));
    }
    // Reads a cell by role name, as QML would. The reverse lookup gives 0 for a name the model
    // does not have, so a misspelt role reads role 0 and does not report an error.
    QVariant role(QAbstractItemModel *model, int row, const char *name) {
        return model->data(model->index(row, 0), model->roleNames().key(name));
    }
};

// Hill is a stored contact and Far Hill is just discovered, and both keys start with 66. The
// repeat heard over 0166 therefore has one known repeater until the discovered list is switched
// on, and two afterwards.
TEST_F(HeardPathsStateTest, HeardRepeatsListTheRepeatersAndFollowTheDiscoverListChoice) {
    const int64_t mine = addMessage(QStringLiteral("hello"), true);
    storeRepeater(repeater("66aa", QStringLiteral("Hill")));
    storeDiscovered(repeater("66bb", QStringLiteral("Far Hill")));
    await(database->upsertChannelMessageHeardRepeat(mine, QByteArray::fromHex("0166"), 2, 5.5));
    await(database->upsertChannelMessageHeardRepeat(mine, QByteArray::fromHex("3f"), 1, -3));

    HeardRepeatsScreenState repeats({.channelMessageId = mine});
    ASSERT_TRUE(runUntil([&] { return repeats.entries()->rowCount() == 2 && repeats.isIdle(); }));
    EXPECT_EQ(repeats.title(), QStringLiteral("Heard 2 Repeats"));
    EXPECT_EQ(role(repeats.entries(), 0, "title").toString(), QStringLiteral("Hill"));
    EXPECT_EQ(role(repeats.entries(), 0, "knownRepeatersText").toString(), QStringLiteral("1 known repeater"));
    EXPECT_EQ(role(repeats.entries(), 0, "hopsText").toString(), QStringLiteral("2 hops"));
    EXPECT_EQ(role(repeats.entries(), 1, "title").toString(), QStringLiteral("<Unknown Repeater 3f>"));
    // A path of a single hop shows no hop count, unlike the two hops of the first row.
    EXPECT_EQ(role(repeats.entries(), 1, "hopsText").toString(), QString());

    // A second open screen follows the choice made on the first at once.
    HeardViaScreenState via({.channelMessageId = mine, .senderName = QStringLiteral("Bob")});
    // The second screen must have loaded before the switch, so that the change seen next is caused
    // by the toggle and not by its first loading.
    ASSERT_TRUE(runUntil([&] { return via.entries()->rowCount() == 2 && via.isIdle(); }));
    repeats.toggleDiscoverList();
    ASSERT_TRUE(runUntil([&] { return role(via.entries(), 0, "manyRepeaters").toBool(); }));
    EXPECT_TRUE(via.useDiscoverList());
    EXPECT_EQ(role(via.entries(), 0, "knownRepeatersText").toString(), QStringLiteral("2 known repeaters"));
    // The screen that made the choice has to refresh its own entries as well, which also happens
    // asynchronously.
    ASSERT_TRUE(runUntil([&] { return role(repeats.entries(), 0, "manyRepeaters").toBool(); }));
}

TEST_F(HeardPathsStateTest, HeardViaShowsADirectHearingWithTheSenderAndAnEnglishFallback) {
    const int64_t received = addMessage(QStringLiteral("Bob: hi"));
    // An empty path of length 0 is a message heard straight from its sender. It is added first and
    // is expected as row 0, with the repeat over 3f as row 1.
    await(database->upsertChannelMessageHeardRepeat(received, QByteArray(), 0, 9));
    await(database->upsertChannelMessageHeardRepeat(received, QByteArray::fromHex("3f"), 1, 2));
    // Opened from the received message's menu in the conversation.
    openState();
    state->openHeardVia(received, QStringLiteral("Bob"));
    HeardViaScreenState *via = navigator.top<HeardViaScreenState>();
    ASSERT_TRUE(via);
    EXPECT_EQ(via->senderName(), QStringLiteral("Bob"));
    ASSERT_TRUE(runUntil([&] { return via->entries()->rowCount() == 2 && via->isIdle(); }));
    EXPECT_EQ(via->title(), QStringLiteral("Heard 2 Times"));
    EXPECT_TRUE(role(via->entries(), 0, "heardDirect").toBool());
    EXPECT_EQ(role(via->entries(), 0, "title").toString(), QStringLiteral("Bob"));
    EXPECT_EQ(role(via->entries(), 0, "knownRepeatersText").toString(), QStringLiteral("Heard Direct"));
    EXPECT_EQ(role(via->entries(), 1, "title").toString(), QStringLiteral("<Unknown Repeater 3f>"));

    // The path view gets the entry's path as its hops, with the sender and the captions.
    via->openPath(1);
    // Two screens have been pushed in this test: the heard-via screen and now the path view on top
    // of it.
    ASSERT_EQ(navigator.pushed.size(), 2u);
    const ViewPathScreenState *pathView = navigator.top<ViewPathScreenState>();
    ASSERT_TRUE(pathView);
    EXPECT_EQ(pathView->senderName(), QStringLiteral("Bob"));
    EXPECT_EQ(pathView->senderCaption(), QStringLiteral("Sent the message"));
    EXPECT_EQ(pathView->receiverCaption(), QStringLiteral("You received the message"));
    // The hops are filled in after the screen has opened, so the test waits for them. The path 3f
    // of length 1 gives a single item.
    ASSERT_TRUE(runUntil([&] { return pathView->pathItems().size() == 1; }));
    EXPECT_EQ(pathView->pathItems()[0].hash, QByteArray::fromHex("3f"));
    // This class has no TearDown of its own that closes screens, so the test closes the path view
    // and the heard-via screen itself, top first.
    while (!navigator.stack.empty())
        navigator.closeTop();
}
