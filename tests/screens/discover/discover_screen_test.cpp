// The discover screen's state against the fake radio and a real database:
// adding and removing contacts, selection, deleting and the filters.
#include "discover_fixture.h"

#include "database/database_test_seam.h"
#include "preferences.h"
#include "preferences/nullable_int_preference.h"
#include "screens/discover/discover_screen_state.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/settings/contact_settings_screen.h"
#include "support/screen_registration.h"

#include <QPointer>
#include <QtEndian>

using testing_support::await;
using testing_support::runUntil;

// Drives a DiscoverScreenState, opened through the navigator, against a fake radio and a real
// store, and checks the frames sent, the rows kept, and what the user is asked or told. A test
// stores its nodes and contacts first, calls openScreen() with the row count it expects, acts on
// `state`, then waits with settle() before asserting. Answers to confirmations go into
// `presenter.confirmAnswers` before the action that asks. The navigator owns the state and the
// fixture only watches it, so TearDown() has to empty the stack before the base fixture takes the
// store away.
class DiscoverScreenTest : public DiscoverTest {
protected:
    // The screen as the navigator opens it.
    DiscoverScreenState &openScreen(int rows) {
        Navigator::instance().open<DiscoverScreenState>({});
        state = navigator.top<DiscoverScreenState>();
        EXPECT_TRUE(state);
        // `rows` is the count after filtering, not the count stored: the filter test stores three
        // nodes and opens with 2. Rows arrive asynchronously, so both the count and idleness are
        // awaited.
        EXPECT_TRUE(runUntil([&] { return state->nodes()->rowCount() == rows && state->isIdle(); }));
        // Frames from before this point are dropped, so a test's frame counts cover only its own
        // actions.
        radio.clearReceivedFrames();
        return *state;
    }
    bool settle() {
        return runUntil([&] { return state->isIdle(); });
    }
    // Finds the role number by searching the model's role names for `name`. Values come back as
    // text, so a boolean role compares with "true" or "false". A misspelt name yields role 0, the
    // display role, rather than an error.
    QString role(int row, const char *name) const {
        const QHash<int, QByteArray> names = state->nodes()->roleNames();
        return state->nodes()->data(state->nodes()->index(row, 0), names.key(name)).toString();
    }
    void TearDown() override {
        while (!navigator.stack.empty())
            navigator.closeTop();
        // The state goes before the store it watches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A QPointer turns null when its object is destroyed, so this proves that closing the
        // screen really freed the state and that nothing still watches the store.
        EXPECT_TRUE(state.isNull());
        DiscoverTest::TearDown();
    }
    QPointer<DiscoverScreenState> state;
};

// The offsets follow from the frame's layout: byte 0 is the command, 1 to 32 the key, 33 the type,
// 34 a zero byte, 35 the path length, 36 to 99 the path, 100 to 131 the name, and 136 and 140 the
// two coordinates. The last one ends at 140 + 4 = 144, the size checked first so that the later
// reads stay in range.
TEST_F(DiscoverScreenTest, AddSendsTheNodeFloodRoutedWithItsRoundedPositionAndTurnsItAdded) {
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100, std::nullopt, std::nullopt, -4045550, 174776200);
    openScreen(1);
    EXPECT_EQ(role(0, "added"), QStringLiteral("false"));
    state->add(0);
    ASSERT_TRUE(settle());
    const QList<QByteArray> adds = radio.receivedFrames(9);
    ASSERT_EQ(adds.size(), 1);
    const QByteArray &frame = adds.first();
    ASSERT_EQ(frame.size(), 144);
    EXPECT_EQ(frame.mid(1, 32), key('\x01'));
    EXPECT_EQ(uint8_t(frame.at(33)), 2);
    EXPECT_EQ(uint8_t(frame.at(34)), 0);
    // 0xFF in the path length with 64 zero bytes of path is the flood routing of the test's name:
    // no route is handed to the radio.
    EXPECT_EQ(uint8_t(frame.at(35)), 0xFF);
    EXPECT_EQ(frame.mid(36, 64), QByteArray(64, '\0'));
    // constData() is read up to the first zero byte, so the padding after the name takes no part
    // in the comparison.
    EXPECT_EQ(QString::fromUtf8(frame.mid(100, 32).constData()), QStringLiteral("Hill"));
    EXPECT_EQ(qFromLittleEndian<int32_t>(frame.constData() + 136), -4045550);
    EXPECT_EQ(qFromLittleEndian<int32_t>(frame.constData() + 140), 174776200);
    ASSERT_FALSE(presenter.messageBars.empty());
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Contact has been added!"));
    // The role is awaited on its own, since being idle does not promise that the model has already
    // picked up the new contact.
    ASSERT_TRUE(runUntil([&] { return role(0, "added") == QStringLiteral("true"); }));
    EXPECT_EQ(role(0, "adding"), QStringLiteral("false"));
}

TEST_F(DiscoverScreenTest, AStoredKeyAsksFirstAndARefusalSendsNothing) {
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100);
    addContact(key('\x01'), QStringLiteral("Hill"), 2);
    openScreen(1);
    // The queued `false` refuses the confirmation. The add must then end quietly, with neither an
    // add frame nor a message bar.
    presenter.confirmAnswers = {false};
    state->add(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Contact Already Exists"));
    EXPECT_TRUE(radio.receivedFrames(9).isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());
}

// Rows run from the latest heard to the oldest, so the own key (100) is row 0 and the refused node
// (90) is row 1.
TEST_F(DiscoverScreenTest, TheOwnKeyAndARadioRefusalFailTheAddAndClearTheSpinner) {
    addNode(radio.state().publicKey, QStringLiteral("Me"), 1, 100);
    addNode(key('\x02'), QStringLiteral("Refused"), 1, 90);
    openScreen(2);
    state->add(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to add contact!"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("You can't add yourself as a contact 👻"));
    // Set only after the first add has settled, so the error reply meets the second add.
    radio.setReplies(9, {FakeRadioFrames::error(3)});
    state->add(1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[1].title, QStringLiteral("Failed to add contact!"));
    EXPECT_EQ(role(1, "adding"), QStringLiteral("false"));
    // One add frame after two attempts: the own key was turned down before anything was sent, and
    // only the second attempt reached the radio.
    EXPECT_EQ(radio.receivedFrames(9).size(), 1);
}

TEST_F(DiscoverScreenTest, RemovingAnAddedContactSendsTheRemoveAndKeepsTheHeardRow) {
    addNode(key('\x01'), QStringLiteral("Hill"), 2, 100);
    addContact(key('\x01'), QStringLiteral("Hill"), 2);
    FakeRadioContact onRadio;
    onRadio.publicKey = key('\x01');
    // The contact is placed in the fake radio's list as well as in the database, so both sides
    // hold it before the remove is sent.
    radio.state().contacts.append(onRadio);
    openScreen(1);
    ASSERT_TRUE(runUntil([&] { return role(0, "added") == QStringLiteral("true"); }));
    presenter.confirmAnswers = {true};
    state->removeContact(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Remove Added Contact"));
    EXPECT_EQ(radio.receivedFrames(15).size(), 1);
    ASSERT_TRUE(runUntil([&] { return role(0, "added") == QStringLiteral("false"); }));
    // Removing the contact clears the "added" mark but must not delete the discovered node itself.
    EXPECT_EQ(storedNodes().size(), 1);
}

TEST_F(DiscoverScreenTest, SelectionCountsDeletesBackwardsAndBackLeavesItFirst) {
    addNode(key('\x01'), QStringLiteral("A"), 1, 100);
    addNode(key('\x02'), QStringLiteral("B"), 1, 90);
    addNode(key('\x03'), QStringLiteral("C"), 1, 80);
    openScreen(3);
    state->longPress(0);
    EXPECT_TRUE(state->isSelecting());
    EXPECT_EQ(state->selectionTitle(), QStringLiteral("1 Selected"));
    // Deselecting everything keeps selection mode on with a count of 0, unlike a toggle that
    // removes the last node, which ends the mode.
    state->deselectAll();
    EXPECT_TRUE(state->isSelecting());
    EXPECT_EQ(state->selectionTitle(), QStringLiteral("0 Selected"));
    presenter.confirmAnswers = {true};
    // With nothing selected the delete still asks, reports 0 removed nodes and leaves selection
    // mode.
    state->deleteSelected();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove 0 nodes"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Removed 0 nodes"));
    EXPECT_FALSE(state->isSelecting());

    state->longPress(2);
    state->toggle(0);
    EXPECT_EQ(state->selectionTitle(), QStringLiteral("2 Selected"));
    state->back();
    EXPECT_FALSE(state->isSelecting());
    // The screen is still on the stack: the first back only ended the selection.
    EXPECT_EQ(navigator.stack.size(), 1u);

    state->longPress(0);
    state->toggle(0);
    EXPECT_FALSE(state->isSelecting()) << "a toggle that empties the selection ends it";

    // The query leaves B as row 0, so the long press selects B. Once the query is cleared,
    // selecting all must give 3 nodes, with B counted once.
    state->setQuery(QStringLiteral("b"));
    state->longPress(0);
    state->setQuery(QString());
    state->selectAll();
    EXPECT_EQ(state->selection().size(), 3);
    state->setQuery(QStringLiteral("c"));
    // Selecting all under a query replaces the selection rather than adding to it: 3 selected
    // nodes become the single match, C.
    state->selectAll();
    ASSERT_EQ(state->selection().size(), 1);
    EXPECT_EQ(state->selection()[0].advName, QStringLiteral("C"));

    // Out of selection mode, back closes the screen.
    state->leaveSelection();
    state->back();
    EXPECT_TRUE(navigator.stack.empty());
}

TEST_F(DiscoverScreenTest, AFailingDeleteStopsWithTheRestSelected) {
    addNode(key('\x01'), QStringLiteral("A"), 1, 100);
    addNode(key('\x02'), QStringLiteral("B"), 1, 90);
    addNode(key('\x03'), QStringLiteral("C"), 1, 80);
    // The trigger makes the real database abort the delete of B alone, so A and C could be
    // deleted. The outcome then shows the order in which the deletes ran and where they stopped.
    await(DatabaseTestSeam::customStatement(
        *database, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON discovered_contacts WHEN OLD.adv_name = 'B' "
                                  "BEGIN SELECT RAISE(ABORT, 'locked'); END;")));
    openScreen(3);
    state->longPress(0);
    state->toggle(1);
    state->toggle(2);
    presenter.confirmAnswers = {true};
    state->deleteSelected();
    ASSERT_TRUE(settle());
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove 3 nodes"));
    // C went first (selected last); B failed; A stays selected with B.
    EXPECT_TRUE(state->isSelecting());
    ASSERT_EQ(state->selection().size(), 2);
    EXPECT_EQ(state->selection()[0].advName, QStringLiteral("A"));
    EXPECT_EQ(state->selection()[1].advName, QStringLiteral("B"));
    EXPECT_EQ(presenter.messageBars.back().kind, DialogPresenter::MessageBarKind::Error);
    // Only C is gone from the store. A was never tried, although its delete would have succeeded.
    EXPECT_EQ(storedNodes().size(), 2);
}

TEST_F(DiscoverScreenTest, FiltersComeFromThePreferencesAndAMapChangeAppliesAtOnce) {
    // Stored before the screen opens, so the first load is already filtered: two repeaters show
    // and the user node does not.
    await(Preferences::filterDiscoverContactsBy().set({QStringLiteral("repeater")}));
    // The path length byte holds the hash size less one in its top two bits and the hop count in
    // the low six. 0x41 is thus one hop of 2 bytes, while the 0 of the next node means 1-byte
    // hashes and no hops.
    addNode(key('\x01'), QStringLiteral("Rep two"), 2, 100, QByteArray::fromHex("a1b2"), 0x41);
    addNode(key('\x02'), QStringLiteral("Rep one"), 2, 90, QByteArray(64, '\0'), 0);
    addNode(key('\x03'), QStringLiteral("User"), 1, 80);
    openScreen(2);
    EXPECT_EQ(state->searchHint(), QStringLiteral("Search 2 Repeaters..."));
    EXPECT_TRUE(state->filterActive());
    // Written straight to the preferences, as another screen would do it, while this one is open.
    // Only the 0x41 node has 2-byte hashes, so the list drops to one row.
    await(Preferences::filterDiscoverContactsByPathHashSize().set(2));
    ASSERT_TRUE(runUntil([&] { return state->nodes()->rowCount() == 1; }));
    EXPECT_EQ(state->hashSizeFilter(), 2);
    state->setTypeFilter(QStringLiteral("all"));
    state->setHashSizeFilter(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(state->nodes()->rowCount(), 3);
    EXPECT_EQ(await(Preferences::filterDiscoverContactsBy().get()), QStringList({QStringLiteral("all")}));
    // A hash size of 0 means no filter and is stored as an absent value, not as the number 0.
    EXPECT_FALSE(await(Preferences::filterDiscoverContactsByPathHashSize().get()).has_value());
    state->setQuery(QStringLiteral("nobody"));
    EXPECT_EQ(state->emptyState(), QStringLiteral("noResults"));
    state->clearSearch();
    EXPECT_EQ(state->emptyState(), QString());
    state->tap(0);
    // `pushed` counts the discover screen itself, so the tapped node's screen is the second entry.
    // Row 0 is the node heard last, at 100.
    ASSERT_EQ(navigator.pushed.size(), 2u);
    const auto *node = navigator.top<DiscoveredContactScreenState>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->publicKey(), key('\x01'));
}

// An empty list without a query reads "noAdverts", while one emptied by a query reads "noResults".
// Without a type filter the hint counts contacts, not repeaters.
TEST_F(DiscoverScreenTest, WithoutNodesTheListSaysNoAdverts) {
    openScreen(0);
    EXPECT_EQ(state->emptyState(), QStringLiteral("noAdverts"));
    EXPECT_EQ(state->searchHint(), QStringLiteral("Search 0 Contacts..."));
}

// The auto-add settings are offered only while their screen exists, and
// asking for them while it does not opens nothing.
TEST_F(DiscoverScreenTest, AutoAddSettingsAreOfferedAndOpenOnlyOnceTheirScreenExists) {
    {
        // The screen counts as missing for as long as this object lives. The inner block ends that
        // before the second half opens the discover screen again.
        const testing_support::ScreenAbsenceScope<ContactSettingsScreen> absent;
        openScreen(0);
        EXPECT_FALSE(state->autoAddSettingsShown());
        state->openAutoAddSettings();
        // The single entry is the discover screen, so the request opened nothing.
        EXPECT_EQ(navigator.pushed.size(), 1u);
        state->back();
        ASSERT_TRUE(navigator.stack.empty());
    }

    openScreen(0);
    EXPECT_TRUE(state->autoAddSettingsShown());
    state->openAutoAddSettings();
    ASSERT_EQ(navigator.stack.size(), 2u);
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ContactSettingsScreen"));
}
