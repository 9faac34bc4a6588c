// The discovered contact screen's state: its texts from the stored row, the
// advert-path view's arguments, the map, adding and removing.
#include "discover_fixture.h"

#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/map/discover_map_screen_state.h"

#include <QGeoCoordinate>
#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

// Checks the state behind a single discovered node: the texts it derives from the stored row, the
// screens it opens and what happens when that row changes or goes. A test stores the node, calls
// openScreen() with its key and then reads texts or triggers actions. Results show up in the
// navigator, the presenter's messages, the radio's frames or the database, and are polled for
// where they arrive later. The fixture owns the state here, except in the last test, where the
// navigator must own it so that closing can be observed.
class DiscoveredContactTest : public DiscoverTest {
protected:
    // Builds the state directly, so `navigator.pushed` holds only what the state itself opens. The
    // row loads asynchronously and must be there before texts are read. A second call replaces the
    // earlier state.
    DiscoveredContactScreenState &openScreen(const QByteArray &publicKey) {
        state =
            std::make_unique<DiscoveredContactScreenState>(DiscoveredContactScreenState::Args{.publicKey = publicKey});
        EXPECT_TRUE(runUntil([&] { return state->hasRow(); }));
        return *state;
    }
    // The state is freed while the store it reads from still exists.
    void TearDown() override {
        state.reset();
        DiscoverTest::TearDown();
    }
    std::unique_ptr<DiscoveredContactScreenState> state;
};

TEST_F(DiscoveredContactTest, TheTextsOfEachKindOfPath) {
    // `path` and `pathLen` are what gets stored, the three texts are what the screen should show,
    // and the last two are the hash size and hop count handed to the path view. That view is not
    // opened when `path` is absent.
    struct PathCase {
        const char *name;
        std::optional<QByteArray> path;
        std::optional<int64_t> pathLen;
        QString hops;
        QString pathText;
        QString bytesPerHop;
        int viewSize;
        int viewCount;
    };
    // A length byte splits into hash size less one (top two bits) and hop count (low six): 0x42
    // gives 2-byte hashes and 2 hops, so a1b2 and c3d4 are read and the zeros ignored. Without a
    // length each byte is a hop, so aabbcc has 3. 255 reads as 4 bytes per hop in the text, yet
    // the hops are unknown, and the view gets all 64 bytes as 1-byte hops. 0 is a direct path with
    // no hops.
    const std::vector<PathCase> cases{
        {"three_bytes_without_a_length", QByteArray::fromHex("aabbcc"), std::nullopt, QStringLiteral("3 Hops"),
         QStringLiteral("aa,bb,cc"), QStringLiteral("1-byte per hop"), 1, 3},
        {"length_byte_255", QByteArray(64, '\0'), 255, QStringLiteral("Unknown"), QStringLiteral(""),
         QStringLiteral("4-bytes per hop"), 1, 64},
        {"two_byte_hops", QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0'), 0x42, QStringLiteral("2 Hops"),
         QStringLiteral("a1b2,c3d4"), QStringLiteral("2-bytes per hop"), 2, 2},
        {"direct", QByteArray(64, '\0'), 0, QStringLiteral("Direct"), QStringLiteral(""),
         QStringLiteral("1-byte per hop"), 1, 0},
        {"no_path", std::nullopt, std::nullopt, QStringLiteral("Unknown"), QStringLiteral(""),
         QStringLiteral("1-byte per hop"), 0, 0},
    };
    char first = 1;
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own key, so its node is a new row beside those of the earlier cases.
        const QByteArray publicKey = key(first++);
        addNode(publicKey, QStringLiteral("Hill"), 2, 100, c.path, c.pathLen);
        openScreen(publicKey);
        EXPECT_EQ(state->hopsText(), c.hops);
        EXPECT_EQ(state->pathText(), c.pathText);
        EXPECT_EQ(state->bytesPerHopText(), c.bytesPerHop);
        // Cleared for each case, because the checks below count one opened screen and read the
        // first message.
        navigator.pushed.clear();
        presenter.messageBars.clear();
        state->viewAdvertPath();
        // Without a stored path no view may open. The user gets a message titled with the node's
        // name instead.
        if (!c.path) {
            EXPECT_TRUE(navigator.pushed.empty());
            ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
            EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("The advert path for this contact is unknown."));
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Hill"));
            continue;
        }
        ASSERT_EQ(navigator.pushed.size(), 1u);
        const auto *pathView = navigator.top<ViewPathScreenState>();
        ASSERT_TRUE(pathView);
        const ViewPathScreenState::Args &arguments = pathView->arguments();
        EXPECT_EQ(arguments.pathHashSize, c.viewSize);
        EXPECT_EQ(arguments.pathHashCount, c.viewCount);
        // The path is passed on whole, padding included. The size and count tell the view how much
        // of it to use.
        EXPECT_EQ(arguments.path, *c.path);
        EXPECT_EQ(pathView->title(), QStringLiteral("View Advert Path"));
        EXPECT_FALSE(arguments.senderPosition);
        // Closes the path view so that the next case does not start on top of it.
        navigator.closeTop();
    }
}

TEST_F(DiscoveredContactTest, APositionOfZeroIsNoPosition) {
    addNode(key('\x01'), QStringLiteral("Nowhere"), 1, 100);
    openScreen(key('\x01'));
    // Coordinates of 0, 0 are still printed, but they count as unset for the distance and for the
    // map.
    EXPECT_EQ(state->positionText(), QStringLiteral("0.0, 0.0"));
    EXPECT_EQ(state->distanceText(), QStringLiteral("Unknown"));
    state->viewOnMap();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("This node doesn't have a valid position"));
    EXPECT_TRUE(navigator.pushed.empty());
}

TEST_F(DiscoveredContactTest, APlacedNodeOpensTheMapAndThePathViewWithItsPosition) {
    // Coordinates are stored in millionths of a degree: -41286500 becomes -41.2865.
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100, QByteArray::fromHex("aa"), 1, -41286500, 174776200);
    openScreen(key('\x01'));
    EXPECT_EQ(state->positionText(), QStringLiteral("-41.2865, 174.7762"));
    state->viewOnMap();
    ASSERT_EQ(navigator.pushed.size(), 1u);
    const auto *map = navigator.top<DiscoverMapScreenState>();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->zoom(), 16);
    const auto centre = map->centre().value<QGeoCoordinate>();
    EXPECT_DOUBLE_EQ(centre.latitude(), -41.2865);
    state->viewAdvertPath();
    // The map is still open underneath, so the path view is the second screen pushed.
    ASSERT_EQ(navigator.pushed.size(), 2u);
    const auto *pathView = navigator.top<ViewPathScreenState>();
    ASSERT_TRUE(pathView);
    const std::optional<QGeoCoordinate> sender = pathView->arguments().senderPosition;
    ASSERT_TRUE(sender);
    EXPECT_DOUBLE_EQ(sender->longitude(), 174.7762);
}

TEST_F(DiscoveredContactTest, AfterAnAddTheCardsReadAddedAndView) {
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100);
    openScreen(key('\x01'));
    EXPECT_FALSE(state->isAdded());
    state->add();
    // The add runs asynchronously, and `isAdded` turns true only after it. The frame count and the
    // message are read after this wait.
    ASSERT_TRUE(runUntil([&] { return state->isAdded(); }));
    ASSERT_EQ(radio.receivedFrames(9).size(), 1);
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact has been added!"));
    state->viewContact();
    ASSERT_EQ(navigator.pushed.size(), 1u);
    EXPECT_EQ(navigator.pushed[0].name, QStringLiteral("ContactScreen"));
}

TEST_F(DiscoveredContactTest, ARowRemovedElsewhereFallsBackToPlaceholders) {
    const int64_t id = addNode(key('\x01'), QStringLiteral("Hill"), 2, 100, QByteArray::fromHex("aa"), 1);
    openScreen(key('\x01'));
    // Kept before the row is deleted, to compare with afterwards: the path text holds its last
    // value, while name, type and key fall back to placeholders.
    const QString path = state->pathText();
    await(database->deleteDiscoveredContactById(id));
    ASSERT_TRUE(runUntil([&] { return !state->hasRow(); }));
    EXPECT_EQ(state->title(), QStringLiteral("???"));
    EXPECT_EQ(state->shortKey(), QStringLiteral("<...>"));
    EXPECT_EQ(state->name(), QString());
    EXPECT_EQ(state->typeLabel(), QStringLiteral("Unknown"));
    EXPECT_EQ(state->lastAdvertAgo(), QString());
    EXPECT_EQ(state->pathText(), path);
    // With the row gone these actions must do nothing visible: no screen opens and no confirmation
    // is asked.
    state->viewAdvertPath();
    state->viewOnMap();
    state->removeFromDiscover();
    EXPECT_TRUE(navigator.pushed.empty());
    EXPECT_TRUE(presenter.confirmations.empty());
}

TEST_F(DiscoveredContactTest, RemoveFromDiscoverClosesAtOnce) {
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100);
    navigator.pushed.clear();
    // Opened as the discover list opens it: the navigator owns the state.
    Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = key('\x01')});
    ASSERT_EQ(navigator.stack.size(), 1u);
    // Closing the screen destroys the state, so a QPointer is held instead of a plain pointer that
    // would be left dangling.
    const QPointer<DiscoveredContactScreenState> opened = navigator.top<DiscoveredContactScreenState>();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(runUntil([&] { return opened->hasRow(); }));
    // The answer must be queued before the removal asks its question.
    presenter.confirmAnswers = {true};
    opened->removeFromDiscover();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    EXPECT_EQ(presenter.confirmations[0].message, QStringLiteral("Are you sure you want to remove 'Hill'?"));
    // Waited for separately from the closing, as the screen may be gone before the row has left
    // the store.
    ASSERT_TRUE(runUntil([&] { return storedNodes().isEmpty(); }));
}
