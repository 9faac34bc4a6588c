/*
 * Checks how contact and channel rows are filtered, ordered and searched, then drives both tabs
 * against a fake radio. The two search tests call the list models directly on rows built in
 * memory. The tab tests share a fixture that fills the radio with ten contacts and two channels,
 * connects, and waits for both lists to catch up. They then act on a tab and read back its lists,
 * the stored preferences, the recorded dialogs and the frames the radio received. Effects arrive
 * asynchronously, so a test waits with runUntil before it asserts on them. A contact's number ties
 * its radio entry, its name and its key together.
 */
#include "main_screen_fixture.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "navigation/navigator.h"
#include "navigation/trace_path_screen.h"
#include "preferences.h"
#include "screens/main_screen/channel_list_model.h"
#include "screens/main_screen/contact_list_model.h"
#include "support/screen_registration.h"
#include "utils/hex_util.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using testing_support::await;
using testing_support::runUntil;

namespace {

// The key is the id repeated 32 times, so id 3 has a key whose hex starts with 0303. The "<"
// searches below depend on this. Without lastMessage the time stays unset, which is not the same
// as a stored 0.
Contact contact(int id, const QString &name, int type, int64_t lastMod = 0, std::optional<int64_t> lastMessage = {},
                int flags = 0) {
    Contact row;
    row.id = id;
    row.publicKey = QByteArray(32, char(id));
    row.advName = name;
    row.type = type;
    row.lastMod = lastMod;
    row.lastMessageSentOrReceivedAt = lastMessage;
    row.flags = flags;
    return row;
}

// Prefers the custom name, as the list's own order and search do, and keeps the order of the rows,
// so comparing its result checks the sorting as well as the membership.
QStringList namesOf(const QList<Contact> &contacts) {
    QStringList names;
    for (const Contact &row : contacts)
        names << row.customName.value_or(row.advName);
    return names;
}

TEST(ContactListSearch, FilterOrderAndSearch) {
    // The two names sit at opposite ends of the alphabet: ordering by the radio's "zulu" would put
    // this row last, ordering by the custom name puts it first.
    Contact renamed = contact(6, QStringLiteral("zulu"), 1, 60, 5);
    renamed.customName = QStringLiteral("Alpha Hut");
    // The lastMod values are all different and run neither up nor down, so "heard-recently" must
    // really sort: 60, 50, 40, 30, 20, 10 gives ids 6, 2, 4, 1, 5, 3. Upper and lower case
    // initials are mixed so that a case-sensitive "a-z" would fail, because it would put "bravo"
    // after "Foxtrot Ridge".
    const QList<Contact> contacts = {
        contact(1, QStringLiteral("bravo"), 1, 30, std::nullopt, 1),
        contact(2, QStringLiteral("Charlie Ridge"), 2, 50, 10),
        contact(3, QStringLiteral("delta"), 3, 10, 40),
        contact(4, QStringLiteral("Echo"), 4, 40, 20),
        contact(5, QStringLiteral("Foxtrot Ridge"), 2, 20),
        renamed,
    };
    // Several filter entries form a union, while an empty filter list shows nothing. An order that
    // is not recognised leaves the rows as they were given, and an empty search text keeps
    // whatever the filter lets through.
    struct Case {
        QStringList filter;
        QString order, search;
        QStringList expected;
    };
    // In the key searches "<0606" finds the renamed contact by its key alone, whatever its names
    // are. "<0607" finds nothing, because the second byte of that key is 06 again.
    const Case cases[] = {
        // Orders.
        {{QStringLiteral("all")},
         QStringLiteral("a-z"),
         {},
         {QStringLiteral("Alpha Hut"), QStringLiteral("bravo"), QStringLiteral("Charlie Ridge"),
          QStringLiteral("delta"), QStringLiteral("Echo"), QStringLiteral("Foxtrot Ridge")}},
        {{QStringLiteral("all")},
         QStringLiteral("heard-recently"),
         {},
         {QStringLiteral("Alpha Hut"), QStringLiteral("Charlie Ridge"), QStringLiteral("Echo"), QStringLiteral("bravo"),
          QStringLiteral("Foxtrot Ridge"), QStringLiteral("delta")}},
        // No last-message time counts as 0, after every contact with one.
        {{QStringLiteral("all")},
         QStringLiteral("latest-messages"),
         {},
         {QStringLiteral("delta"), QStringLiteral("Echo"), QStringLiteral("Charlie Ridge"), QStringLiteral("Alpha Hut"),
          QStringLiteral("bravo"), QStringLiteral("Foxtrot Ridge")}},
        {{QStringLiteral("all")},
         QStringLiteral("something else"),
         {},
         {QStringLiteral("bravo"), QStringLiteral("Charlie Ridge"), QStringLiteral("delta"), QStringLiteral("Echo"),
          QStringLiteral("Foxtrot Ridge"), QStringLiteral("Alpha Hut")}},
        // Filters by type and by the favourite bit.
        {{QStringLiteral("chat")}, QStringLiteral("a-z"), {}, {QStringLiteral("Alpha Hut"), QStringLiteral("bravo")}},
        {{QStringLiteral("repeater")},
         QStringLiteral("a-z"),
         {},
         {QStringLiteral("Charlie Ridge"), QStringLiteral("Foxtrot Ridge")}},
        {{QStringLiteral("room")}, QStringLiteral("a-z"), {}, {QStringLiteral("delta")}},
        {{QStringLiteral("sensor")}, QStringLiteral("a-z"), {}, {QStringLiteral("Echo")}},
        {{QStringLiteral("favourite")}, QStringLiteral("a-z"), {}, {QStringLiteral("bravo")}},
        {{QStringLiteral("sensor"), QStringLiteral("room")},
         QStringLiteral("a-z"),
         {},
         {QStringLiteral("delta"), QStringLiteral("Echo")}},
        {{}, QStringLiteral("a-z"), {}, {}},
        // Search in the display name (the custom name, not the radio's), any case.
        {{QStringLiteral("all")},
         QStringLiteral("a-z"),
         QStringLiteral("RIDGE"),
         {QStringLiteral("Charlie Ridge"), QStringLiteral("Foxtrot Ridge")}},
        {{QStringLiteral("all")}, QStringLiteral("a-z"), QStringLiteral("zulu"), {}},
        {{QStringLiteral("all")}, QStringLiteral("a-z"), QStringLiteral("alpha"), {QStringLiteral("Alpha Hut")}},
        {{QStringLiteral("repeater")}, QStringLiteral("a-z"), QStringLiteral("fox"), {QStringLiteral("Foxtrot Ridge")}},
        // "<" with the first digits of a key.
        {{QStringLiteral("all")}, QStringLiteral("a-z"), QStringLiteral("<0303"), {QStringLiteral("delta")}},
        {{QStringLiteral("all")}, QStringLiteral("a-z"), QStringLiteral("<0606"), {QStringLiteral("Alpha Hut")}},
        {{QStringLiteral("all")}, QStringLiteral("a-z"), QStringLiteral("<0607"), {}},
    };
    for (const Case &c : cases) {
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the printed
        // filter, order and search tell which case it was.
        EXPECT_EQ(namesOf(ContactListModel::search(contacts, c.filter, c.order, c.search)), c.expected)
            << c.filter.join(QLatin1Char(',')).toStdString() << " " << c.order.toStdString() << " "
            << c.search.toStdString();
    }
}

// The row id is one above the slot index, so the two never hold the same number in a row.
Channel channel(int idx, const QString &name, QByteArray secret, std::optional<int64_t> lastMessage = {}) {
    Channel row;
    row.id = idx + 1;
    row.channelIdx = idx;
    row.name = name;
    row.secret = std::move(secret);
    row.lastMessageSentOrReceivedAt = lastMessage;
    return row;
}

// Public has the oldest message time of those that have one, 5 against 20 and 30, yet comes first
// under "latest-messages", so its place cannot come from the sort key. The lead applies only among
// matches: the search "B" keeps Public because its name contains a b, while "walk" drops it.
TEST(ChannelListSearch, ThePublicChannelLeadsEveryOrder) {
    const QByteArray publicSecret = Constants::publicChannelSecret();
    // Only the first row carries the public secret. Alpine club has no message time and so comes
    // last under "latest-messages". Under "a-z" the names starting with # come before those
    // starting with a letter.
    const QList<Channel> channels = {
        channel(0, QStringLiteral("Public"), publicSecret, 5),
        channel(1, QStringLiteral("#walks"), QByteArray(16, '\x01'), 30),
        channel(2, QStringLiteral("Alpine club"), QByteArray(16, '\x02')),
        channel(3, QStringLiteral("#bikes"), QByteArray(16, '\x03'), 20),
    };
    // The expected lists rest on this secret being recognised as the public one, so the test stops
    // here if it is not.
    ASSERT_TRUE(ChannelUtil::isPublicChannelFromDetails(publicSecret));
    struct Case {
        QString order, search;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("a-z"),
         {},
         {QStringLiteral("Public"), QStringLiteral("#bikes"), QStringLiteral("#walks"), QStringLiteral("Alpine club")}},
        {QStringLiteral("latest-messages"),
         {},
         {QStringLiteral("Public"), QStringLiteral("#walks"), QStringLiteral("#bikes"), QStringLiteral("Alpine club")}},
        {QStringLiteral("unknown"),
         {},
         {QStringLiteral("Public"), QStringLiteral("#walks"), QStringLiteral("Alpine club"), QStringLiteral("#bikes")}},
        {QStringLiteral("a-z"),
         QStringLiteral("B"),
         {QStringLiteral("Public"), QStringLiteral("#bikes"), QStringLiteral("Alpine club")}},
        {QStringLiteral("a-z"), QStringLiteral("walk"), {QStringLiteral("#walks")}},
        {QStringLiteral("a-z"), QStringLiteral("nothing"), {}},
    };
    for (const Case &c : cases) {
        QStringList names;
        for (const Channel &row : ChannelListModel::searchChannels(channels, c.order, c.search))
            names << row.name;
        EXPECT_EQ(names, c.expected) << c.order.toStdString() << " " << c.search.toStdString();
    }
}

// The tabs against the fake radio: seven repeaters and three chat users.
class ContactsTabTest : public MainScreenTest {
protected:
    // The radio's contacts and channels must be in place before connectAndSync(), since the sync
    // is what carries them to the screen. A failed ASSERT in here keeps the test body from
    // running, so each test can count on ten contact rows and two channel rows.
    void SetUp() override {
        MainScreenTest::SetUp();
        for (int i = 1; i <= 10; ++i) {
            FakeRadioContact entry = FakeRadioFrames::numberedContact(i);
            // Numbers 1 to 7 become repeaters (type 2) and 8 to 10 chat users (type 1). Tests
            // choose their numbers by this split.
            entry.type = i <= 7 ? 2 : 1;
            entry.name = i <= 7 ? QStringLiteral("Repeater %1").arg(i) : QStringLiteral("User %1").arg(i);
            // Times run from 1001 to 1010, so User 10 is the one heard last.
            entry.lastModified = 1000 + i;
            radio.state().contacts.append(entry);
        }
        radio.state().channels[0] = {QStringLiteral("Public"), Constants::publicChannelSecret()};
        radio.state().channels[1] = {QStringLiteral("#alpha"), QByteArray(16, '\x0a')};
        connectAndSync();
        // The end of the sync does not mean that the lists are filled. Each list follows the
        // database on its own, so each gets its own wait.
        ASSERT_TRUE(runUntil([&] { return contacts()->contactList()->rowCount() == 10; }));
        ASSERT_TRUE(runUntil([&] { return channels()->channelList()->rowCount() == 2; }));
    }

    // Both helpers go through state on each call, so they follow the new screen when a test resets
    // state and starts another.
    ContactsTabState *contacts() const { return state->contactsTab(); }
    ChannelsTabState *channels() const { return state->channelsTab(); }
    // SetUp() leaves the key from numberedContact() unchanged, so the same number gives the key of
    // the contact the radio holds.
    QString keyOf(int index) const { return HexUtil::bytesToHex(FakeRadioFrames::numberedContact(index).publicKey); }
    QStringList shownNames() const { return namesOf(contacts()->contactList()->shown()); }
    // The keys of the contacts the radio was asked to remove, in order.
    QStringList removedKeys() const {
        QStringList keys;
        for (const QByteArray &frame : radio.receivedFrames()) {
            // The command code is the first byte of a frame, and here the 32 key bytes follow it.
            // The cast keeps codes above 127 comparable where char is signed. Requests that the
            // radio refuses are listed too, and the list goes back to the last
            // clearReceivedFrames().
            if (uint8_t(frame.at(0)) == Constants::commandCodes.removeContact)
                keys << HexUtil::bytesToHex(frame.mid(1, 32));
        }
        return keys;
    }
};

TEST_F(ContactsTabTest, TheFilterIsExclusiveAndStoredAndTheHintCountsWhatIsShown) {
    // With Fatal, the first inconsistent row signal or index aborts the run, so each filter and
    // search change below also checks the model's signals.
    QAbstractItemModelTester tester(contacts()->contactList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The count must still be 0 at the end: changes to the filter or the search have to reach a
    // view as row changes, not as a model reset.
    QSignalSpy resets(contacts()->contactList(), &QAbstractItemModel::modelReset);
    EXPECT_EQ(contacts()->searchHint(), QStringLiteral("Search 10 Contacts..."));
    EXPECT_FALSE(contacts()->isFilterActive());

    contacts()->chooseFilter(QStringLiteral("repeater"));
    // Only one name matches, because number 10 is a user and there is no "Repeater 10". That gives
    // the singular form of the hint.
    contacts()->setSearchText(QStringLiteral("repeater 1"));
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("Repeater 1")}));
    EXPECT_EQ(contacts()->searchHint(), QStringLiteral("Search 1 Repeater..."));
    // The letter e occurs in every name, users included, so the count of 7 comes from the filter
    // alone.
    contacts()->setSearchText(QStringLiteral("e"));
    EXPECT_EQ(contacts()->searchHint(), QStringLiteral("Search 7 Repeaters..."));
    EXPECT_TRUE(contacts()->isFilterActive());

    // Users while repeaters are ticked leaves only users.
    contacts()->setSearchText(QString());
    contacts()->chooseFilter(QStringLiteral("chat"));
    EXPECT_EQ(contacts()->filter(), QStringList({QStringLiteral("chat")}));
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ(contacts()->searchHint(), QStringLiteral("Search 3 Users..."));
    EXPECT_EQ(await(Preferences::filterContactsBy().get()), QStringList({QStringLiteral("chat")}));

    // A filter that matches nothing, then All again.
    contacts()->chooseFilter(QStringLiteral("sensor"));
    // The radio has no sensor, so the filter alone empties the list and the state is "noMatch". A
    // search text that finds nothing gives "noResults" instead.
    EXPECT_EQ(contacts()->emptyState(), QStringLiteral("noMatch"));
    contacts()->chooseFilter(QStringLiteral("all"));
    EXPECT_EQ(shownNames().size(), 10);
    EXPECT_EQ(contacts()->searchHint(), QStringLiteral("Search 10 Contacts..."));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ContactsTabTest, TheOrderIsStoredAndHeardRecentlyPutsTheLatestFirst) {
    contacts()->setOrder(QStringLiteral("heard-recently"));
    EXPECT_EQ(shownNames().first(), QStringLiteral("User 10"));
    contacts()->setOrder(QStringLiteral("a-z"));
    EXPECT_EQ(shownNames().first(), QStringLiteral("Repeater 1"));
    // The order was set twice, and the later choice is the one stored.
    EXPECT_EQ(await(Preferences::orderContactsBy().get()), std::optional<QString>(QStringLiteral("a-z")));
    channels()->setOrder(QStringLiteral("latest-messages"));
    EXPECT_EQ(await(Preferences::orderChannelsBy().get()), std::optional<QString>(QStringLiteral("latest-messages")));

    // Read back by the next screen.
    state.reset();
    // The new screen has not seen the setters above, so its orders must come from the preferences.
    // They are read asynchronously, hence the wait.
    startState();
    ASSERT_TRUE(runUntil([&] { return contacts()->order() == QStringLiteral("a-z"); }));
    EXPECT_EQ(channels()->order(), QStringLiteral("latest-messages"));
}

TEST_F(ContactsTabTest, SelectAllTakesWhatIsShownAndDeselectAllKeepsTheMode) {
    contacts()->startSelection(keyOf(8));
    EXPECT_TRUE(contacts()->isSelectionMode());
    EXPECT_FALSE(contacts()->isPullToRefreshAllowed());
    contacts()->startSelection(keyOf(9)); // already on: nothing happens
    EXPECT_EQ(contacts()->selectionTitle(), QStringLiteral("1 Selected"));

    contacts()->setSearchText(QStringLiteral("user"));
    // Contact 8 is already selected and is also among the three users shown. It counts once, so
    // the title says 3 and not 4.
    contacts()->selectAll();
    EXPECT_EQ(contacts()->selectionTitle(), QStringLiteral("3 Selected"));
    EXPECT_TRUE(contacts()->contactList()->value(0, "selected").toBool());

    // Emptying the selection this way keeps the mode on, unlike unticking the last row by hand
    // further down.
    contacts()->deselectAll();
    EXPECT_TRUE(contacts()->isSelectionMode());
    EXPECT_EQ(contacts()->selectionTitle(), QStringLiteral("0 Selected"));

    // Tapping a row toggles it; the last one deselected ends the mode.
    contacts()->openContact(keyOf(9));
    EXPECT_EQ(contacts()->selectedContacts().size(), 1);
    contacts()->openContact(keyOf(9));
    EXPECT_FALSE(contacts()->isSelectionMode());

    // The back action leaves contact selection first.
    state->setSelectedTab(1);
    contacts()->startSelection(keyOf(9));
    state->handleBack();
    EXPECT_FALSE(contacts()->isSelectionMode());
    EXPECT_EQ(state->selectedTab(), 1);
}

// Last selected first; the first failure ends the loop, is shown, and the
// contacts not yet removed stay selected.
TEST_F(ContactsTabTest, DeletingSelectedContactsStopsAtTheFirstFailure) {
    const QByteArray refused = FakeRadioFrames::numberedContact(9).publicKey;
    // Contact 9 is refused and the others are accepted. With 8, 9 and 10 selected in that order,
    // 10 is removed, 9 fails and 8 is never asked for, which leaves two selected and nine stored.
    radio.setHandler(Constants::commandCodes.removeContact, [this, refused](const QByteArray &frame) {
        if (frame.mid(1, 32) == refused) {
            radio.send(FakeRadioFrames::error(2));
            return;
        }
        radio.send(FakeRadioFrames::ok());
    });
    contacts()->startSelection(keyOf(8));
    contacts()->toggleSelected(keyOf(9));
    contacts()->toggleSelected(keyOf(10));
    // The answer is queued before the deletion asks for it. There is just one, and the second
    // press must not open a confirmation of its own.
    dialogs.confirmAnswers = {true};
    contacts()->deleteSelected();
    contacts()->deleteSelected(); // a second press while it runs
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0].title, QStringLiteral("Delete 3 contacts"));
    EXPECT_EQ(dialogs.confirmations[0].message,
              QStringLiteral("Are you sure you want to delete the selected contacts? This can not be undone!"));
    EXPECT_EQ(dialogs.messageBars.back().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(removedKeys(), QStringList({keyOf(10), keyOf(9)}));
    EXPECT_TRUE(contacts()->isSelectionMode());
    EXPECT_FALSE(contacts()->isDeleting());
    EXPECT_EQ(contacts()->selectionTitle(), QStringLiteral("2 Selected"));
    // The count follows the database, not the end of the deletion, so it can change later than the
    // message bar appears.
    ASSERT_TRUE(runUntil([&] { return state->contactsCount() == 9; }));

    // Once the radio agrees the rest goes, and the mode ends.
    radio.resetHandler(Constants::commandCodes.removeContact);
    radio.setHandler(Constants::commandCodes.removeContact,
                     [this](const QByteArray &) { radio.send(FakeRadioFrames::ok()); });
    dialogs.confirmAnswers = {true};
    contacts()->deleteSelected();
    // The error bar of the first round is still in the list, so the success bar is the second.
    ASSERT_TRUE(runUntil([&] { return dialogs.messageBars.size() == 2; }));
    EXPECT_EQ(dialogs.confirmations.back().title, QStringLiteral("Delete 2 contacts"));
    EXPECT_EQ(dialogs.messageBars.back().message, QStringLiteral("Deleted 2 contacts"));
    // The received frames were not cleared between the rounds, so the list begins with 10 and 9
    // from the first round, followed by 9 and 8 from the second.
    EXPECT_EQ(removedKeys(), QStringList({keyOf(10), keyOf(9), keyOf(9), keyOf(8)}));
    EXPECT_FALSE(contacts()->isSelectionMode());
    ASSERT_TRUE(runUntil([&] { return state->contactsCount() == 7; }));
}

// The confirmed contacts go, and only they, whatever the selection controls
// are asked to do while their removals wait for the radio.
TEST_F(ContactsTabTest, DeletingRemovesExactlyTheConfirmedContacts) {
    struct Case {
        const char *name;
        int first, second;
        std::function<void()> meddle;
    };
    // Each case really removes its two contacts, so the pairs must not overlap. Contacts 1 and 2
    // belong to no pair, so they are still there for the second case to try to tick.
    const Case cases[] = {
        {"select all", 9, 10, [this] { contacts()->selectAll(); }},
        {"tick and untick rows", 7, 8,
         [this] {
             contacts()->toggleSelected(keyOf(1));
             contacts()->openContact(keyOf(7));
             contacts()->startSelection(keyOf(2));
         }},
        {"deselect all", 5, 6, [this] { contacts()->deselectAll(); }},
        {"close the selection", 3, 4, [this] { contacts()->exitSelectionMode(); }},
    };
    const Case *running = nullptr;
    // The handler runs while a removal waits for its answer, so meddle() acts in the middle of the
    // deletion, once for each removed contact. It reads running by reference, so the loop must set
    // that before it starts a deletion.
    radio.setHandler(Constants::commandCodes.removeContact, [this, &running](const QByteArray &) {
        // Taken anew at each removal, so the comparison shows only what meddle() changed.
        const QList<Contact> before = contacts()->selectedContacts();
        running->meddle();
        EXPECT_EQ(namesOf(contacts()->selectedContacts()), namesOf(before)) << running->name;
        EXPECT_TRUE(contacts()->isSelectionMode()) << running->name;
        radio.send(FakeRadioFrames::ok());
    });
    int left = 10;
    for (const Case &c : cases) {
        running = &c;
        // Without this, removedKeys() would still list the removals of the earlier cases.
        radio.clearReceivedFrames();
        contacts()->startSelection(keyOf(c.first));
        contacts()->toggleSelected(keyOf(c.second));
        dialogs.confirmAnswers = {true};
        // Bars add up over the cases, so the wait is for one more than before. The number has to
        // be read before the deletion starts.
        const size_t bars = dialogs.messageBars.size();
        contacts()->deleteSelected();
        ASSERT_TRUE(runUntil([&] { return dialogs.messageBars.size() == bars + 1; })) << c.name;
        EXPECT_EQ(dialogs.confirmations.back().title, QStringLiteral("Delete 2 contacts")) << c.name;
        EXPECT_EQ(dialogs.messageBars.back().kind, DialogPresenter::MessageBarKind::Success) << c.name;
        EXPECT_EQ(dialogs.messageBars.back().message, QStringLiteral("Deleted 2 contacts")) << c.name;
        EXPECT_EQ(removedKeys(), QStringList({keyOf(c.second), keyOf(c.first)})) << c.name;
        EXPECT_FALSE(contacts()->isSelectionMode()) << c.name;
        EXPECT_FALSE(contacts()->isDeleting()) << c.name;
        // The count goes 10, 8, 6, 4, 2. Waiting for it keeps one case's removals from reaching
        // the list during the next.
        left -= 2;
        ASSERT_TRUE(runUntil([&] { return state->contactsCount() == left; })) << c.name;
    }
}

TEST_F(ContactsTabTest, DeletingWithoutARadioFailsAtTheFirstContact) {
    contacts()->startSelection(keyOf(8));
    dialogs.confirmAnswers = {false};
    contacts()->deleteSelected();
    // Waiting for the question first matters: isDeleting() is also false before a deletion begins,
    // so the next wait alone would not show that the answer was handled.
    ASSERT_TRUE(runUntil([&] { return dialogs.confirmations.size() == 1; }));
    ASSERT_TRUE(runUntil([&] { return !contacts()->isDeleting(); }));
    EXPECT_TRUE(removedKeys().isEmpty());

    await(connections.back()->disconnect());
    ASSERT_TRUE(runUntil([&] { return !state->isConnected(); }));
    // Contact 8 is still selected after the refused confirmation and the disconnect, so the
    // deletion can be tried again without a new selection.
    dialogs.confirmAnswers = {true};
    contacts()->deleteSelected();
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    EXPECT_EQ(dialogs.messageBars.back().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_TRUE(contacts()->isSelectionMode());
    EXPECT_EQ(contacts()->selectionTitle(), QStringLiteral("1 Selected"));
}

TEST_F(ContactsTabTest, ExportSavesTheSelectedContacts) {
    const QString path = folder.filePath(QStringLiteral("export.json"));
    dialogs.saveFileAnswers = {path};
    contacts()->startSelection(keyOf(8));
    contacts()->toggleSelected(keyOf(2));
    contacts()->exportSelected();
    // The bar reports the end of the export, so the file is opened only after it has appeared.
    ASSERT_TRUE(runUntil([&] { return !dialogs.messageBars.empty(); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // From here on this local hides the contacts() helper, so the tab can no longer be reached by
    // that name in this test.
    const QJsonArray contacts =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("contacts")).toArray();
    QStringList names;
    for (const QJsonValue &entry : contacts)
        names << entry.toObject().value(QStringLiteral("name")).toString();
    // The file keeps the order of selection, 8 before 2, which is neither the order of the numbers
    // nor that of the names.
    EXPECT_EQ(names, QStringList({QStringLiteral("User 8"), QStringLiteral("Repeater 2")}));
}

TEST_F(ContactsTabTest, PullToRefreshSyncsUnlessContactsAreSelected) {
    const auto contactListRequests = [this] {
        int count = 0;
        for (const QByteArray &frame : radio.receivedFrames())
            count += uint8_t(frame.at(0)) == Constants::commandCodes.getContacts;
        return count;
    };
    // Connecting has already asked for the contacts, so the checks compare with this count rather
    // than with 0.
    const int before = contactListRequests();
    contacts()->startSelection(keyOf(1));
    contacts()->refresh();
    EXPECT_FALSE(state->isContactsSyncing());
    // Answered after anything asked before it: a sync asked for would have reached the radio.
    await(connections.back()->getBatteryAndStorage());
    EXPECT_EQ(contactListRequests(), before);
    contacts()->exitSelectionMode();

    radio.state().contacts.append(FakeRadioFrames::numberedContact(11));
    contacts()->refresh();
    // The flag is set within refresh() itself, so no wait is needed here, while its clearing has
    // to be waited for.
    EXPECT_TRUE(state->isContactsSyncing());
    // The new row and the end of the sync come separately, so both are awaited before the requests
    // are counted.
    ASSERT_TRUE(runUntil([&] { return state->contactsCount() == 11 && !state->isContactsSyncing(); }));
    EXPECT_EQ(contactListRequests(), before + 1);

    radio.state().channels[2] = {QStringLiteral("#new"), QByteArray(16, '\x0c')};
    channels()->refresh();
    ASSERT_TRUE(runUntil([&] { return state->channelsCount() == 3 && !state->isChannelsSyncing(); }));
}

TEST_F(ContactsTabTest, ChannelsTabWhileDisconnected) {
    EXPECT_EQ(channels()->searchHint(), QStringLiteral("Search 2 Channels..."));
    // Both tabs keep this search text through the disconnect, so what they show afterwards differs
    // only by the connection.
    channels()->setSearchText(QStringLiteral("nothing"));
    EXPECT_EQ(channels()->emptyState(), QStringLiteral("noResults"));
    contacts()->setSearchText(QStringLiteral("nothing"));
    EXPECT_EQ(contacts()->emptyState(), QStringLiteral("noResults"));

    await(connections.back()->disconnect());
    ASSERT_TRUE(runUntil([&] { return !state->isConnected(); }));
    // Stored channels and a search that matches none: not connected, not "No Results".
    EXPECT_EQ(channels()->emptyState(), QStringLiteral("notConnected"));
    // Contacts are searched offline.
    EXPECT_EQ(contacts()->emptyState(), QStringLiteral("noResults"));
    channels()->setSearchText(QString());
    // With the search cleared, the stored channels are listed even offline, so there is no empty
    // state to show.
    EXPECT_EQ(channels()->emptyState(), QStringLiteral(""));
    EXPECT_EQ(channels()->channelList()->value(0, "title").toString(), QStringLiteral("Public"));
}

// Row menus and taps open their screens by name with the contact.
TEST_F(ContactsTabTest, RowActionsOpenTheirScreens) {
    contacts()->openContactDetails(keyOf(3));
    contacts()->setContactPath(keyOf(3));
    // No selection is active, so this opens a screen. Contact 3 is a repeater, which is why the
    // login screen is expected.
    contacts()->openContact(keyOf(3));
    // What was pushed besides the first-run setup.
    const auto pushed = [this] {
        std::vector<RecordingNavigatorHost::Pushed> screens;
        for (const auto &screen : navigator.pushed)
            if (screen.name != QStringLiteral("SetupScreen")) screens.push_back(screen);
        return screens;
    };
    ASSERT_TRUE(runUntil([&] { return pushed().size() == 3; }));
    EXPECT_EQ(pushed()[0].name, QStringLiteral("ContactScreen"));
    EXPECT_EQ(pushed()[0].arguments.value(QStringLiteral("publicKey")).toString(), keyOf(3));
    EXPECT_EQ(pushed()[1].name, QStringLiteral("SetContactPathScreen"));
    // This screen is given the whole contact, while ContactScreen above gets only the key in hex.
    EXPECT_EQ(qvariant_cast<Contact>(pushed()[1].arguments.value(QStringLiteral("contact"))).advName,
              QStringLiteral("Repeater 3"));
    EXPECT_EQ(pushed()[2].name, QStringLiteral("RepeaterLoginScreen"));

    // Favourite flips the radio's flag.
    contacts()->toggleContactFavourite(keyOf(3));
    // SetUp() appended the contacts from number 1, so index 2 holds contact 3. The favourite mark
    // is the lowest bit of the flags, and the wait is for the radio's own copy to change.
    ASSERT_TRUE(runUntil([&] { return (radio.state().contacts[2].flags & 1) == 1; }));
}

} // namespace
