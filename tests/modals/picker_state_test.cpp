// The pickers against a database in a temporary folder and the recording
// screen stack, which answers them as the pages close.
#include "modals/channel_selector_bottom_sheet_state.h"
#include "modals/contact_selector_bottom_sheet_state.h"
#include "modals/known_repeaters_bottom_sheet_state.h"
#include "modals/new_chat_selector_bottom_sheet_state.h"
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"

#include "api/api.h"
#include "api/api_test_fixture.h"
#include "database/rows/contact_util.h"
#include "preferences.h"
#include "support/https_test_server.h"

#include "database/database.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "packets/channel_info_response.h"
#include "packets/contact_response.h"
#include "preferences/preference_store.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Builds a 32-byte key from the hex digits in `start`, padded with `fill`: keyOf('\x11', "00abc1")
// is 00 ab c1 followed by 29 bytes of 0x11. Tests put the digits they search for in `start` and
// use a different `fill` for each node, so keys stay distinct.
QByteArray keyOf(char fill, const char *start = "") {
    QByteArray key = QByteArray::fromHex(start);
    key.append(QByteArray(32 - key.size(), fill));
    return key;
}

// Gives each test its own settings file and database, and a host whose stack holds the opened
// pages. Tests write rows through the helpers, open a picker through the navigator, then drive the
// picker's state and await the task that open returned.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        // Comes before the database is chosen, so that its files go to the temporary folder.
        Database::setDocumentsDirectoryOverride(_folder.path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        database = DatabaseManager::currentDatabase();
    }
    void TearDown() override {
        // Pages close first, while the database they read is still there. Then the fixture gives
        // up its own reference, and only after that is the manager reset and the folder override
        // lifted.
        while (!host.stack.empty())
            host.closeTop();
        database.reset();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    // Stores a contact the way a received packet would be stored, and returns only once the write
    // is done. An open picker hears of it later, so tests wait with shows() after adding.
    void addContact(const QByteArray &key, int type, const QString &name) {
        ContactResponse contact;
        contact.publicKey = key;
        contact.type = uint8_t(type);
        contact.advName = name;
        contact.outPathLen = 0xFF;
        await(database->upsertContact(contact));
    }
    // Tests that add several channels pass different secrets. The default one reads 0505... in
    // hex, which the new chat test uses to show that secrets are not searched.
    void addChannel(int idx, const QString &name, const QByteArray &secret = QByteArray(16, '\x05')) {
        await(database->upsertChannel(ChannelInfoResponse{uint8_t(idx), name, secret}));
    }
    // Reads the rows in the order the page shows them, so comparing the result checks sorting and
    // filtering together.
    static QStringList names(const PickerPage &picker) {
        QStringList shown;
        for (int row = 0; row < picker.rows()->rowCount(); ++row)
            shown << picker.rows()->value(row, "name").toString();
        return shown;
    }
    // The state of the picker the navigator pushed last.
    template <typename State> State &top() {
        State *state = host.top<State>();
        EXPECT_TRUE(state);
        return *state;
    }
    // Waits until the picker shows `expected`.
    static bool shows(const PickerPage &picker, const QStringList &expected) {
        // The pickers read the store asynchronously, so this runs the event loop until the whole
        // list matches and gives false if it does not in time.
        return runUntil([&] { return names(picker) == expected; });
    }

    QTemporaryDir _folder;
    std::shared_ptr<Database> database;
    RecordingNavigatorHost host;
};
} // namespace

TEST_F(PickerTest, TheChannelPickerListsUsedSlotsByNameAndClosesWithTheChoice) {
    // Slot order would give b, A, c, so the expected A, b, c proves sorting by name. Slot 2 is
    // stored like the others but must not be listed.
    addChannel(0, QStringLiteral("b"));
    addChannel(1, QStringLiteral("A"), QByteArray(16, '\x06'));
    addChannel(2, QString(), QByteArray(16, '\0'));
    addChannel(3, QStringLiteral("c"), QByteArray(16, '\x07'));
    auto opened = Navigator::instance().open<ChannelSelectorBottomSheetState>({});
    auto &picker = top<ChannelSelectorBottomSheetState>();
    // Checks the model's signals and indexes on every change while the test runs. With fatal
    // reporting, one inconsistent insert, move or removal ends the process at the point where it
    // happens.
    QAbstractItemModelTester tester(picker.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(shows(picker, {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(picker.rows()->value(0, "typeLabel").toString(), QStringLiteral("Private Channel"));

    picker.setSearch(QStringLiteral("B"));
    EXPECT_EQ(names(picker), QStringList{QStringLiteral("b")});
    picker.setSearch(QStringLiteral("zz"));
    EXPECT_EQ(picker.count(), 0);
    picker.setSearch(QString());
    // Rows are counted in the filtered list, so the search is cleared first: row 1 is then "b"
    // again, while under "zz" there would be no row to choose.
    picker.choose(1);
    const std::optional<Channel> chosen = await(std::move(opened));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("b"));
    EXPECT_TRUE(host.stack.empty());
}

TEST_F(PickerTest, TheCloseButtonGivesNoChoiceAndAPageAboveIsNeverClosedInItsPlace) {
    auto opened =
        Navigator::instance().open<ContactSelectorBottomSheetState>({.multiSelect = true, .initialTypes = {1}});
    auto &picker = top<ContactSelectorBottomSheetState>();
    auto above = Navigator::instance().open<ChannelMessagesScreenState>({.channelIdx = 1});
    // The picker is covered by the conversation, so confirming must close neither page: closing
    // the top one would take away the wrong screen.
    picker.confirm();
    EXPECT_EQ(host.stack.size(), 2u);
    host.closeTop();
    // Finishes the upper page's own task, which leaves the picker on top and able to close.
    await(std::move(above));
    picker.goBack();
    // A picker closed without a choice answers nullopt, not a list without contacts.
    EXPECT_EQ(await(std::move(opened)), std::nullopt);
}

TEST_F(PickerTest, TheContactPickerOffersTheAllowedTypesAndSearchesNamesAndKeys) {
    // Hill and Bridge hold abc1 in their second and third key bytes, behind different first bytes,
    // so only a search inside the key finds both. Alice is of type 1, which is not allowed below,
    // and must never show.
    addContact(keyOf('\x11', "00abc1"), 2, QStringLiteral("Hill"));
    addContact(keyOf('\x22'), 3, QStringLiteral("Lounge"));
    addContact(keyOf('\x33', "ffab"), 1, QStringLiteral("alice"));
    addContact(keyOf('\x44', "99abc1"), 2, QStringLiteral("Bridge"));
    // The allowed types decide which filters are offered; the initial types decide which of them
    // start checked. Here Repeaters starts on and Room Servers off, so Lounge is missing until
    // type 3 is toggled.
    auto opened = Navigator::instance().open<ContactSelectorBottomSheetState>(
        {.allowedTypes = QList<int>{2, 3}, .initialTypes = {2}});
    auto &picker = top<ContactSelectorBottomSheetState>();
    QAbstractItemModelTester tester(picker.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts full resets from here on. A reset would make a view drop its scroll position and
    // delegates, so searching, toggling and store changes must all work by inserting, removing or
    // moving rows.
    QSignalSpy resets(picker.model(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(shows(picker, {QStringLiteral("Bridge"), QStringLiteral("Hill")}));
    const QVariantList filters = picker.filters();
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toMap().value(QStringLiteral("label")), QStringLiteral("Repeaters"));
    EXPECT_TRUE(filters[0].toMap().value(QStringLiteral("checked")).toBool());
    EXPECT_EQ(filters[1].toMap().value(QStringLiteral("label")), QStringLiteral("Room Servers"));
    EXPECT_FALSE(filters[1].toMap().value(QStringLiteral("checked")).toBool());
    // Toggling adds type 3 to the checked types and leaves type 2 on, so the list grows and does
    // not switch.
    picker.toggleType(3);
    EXPECT_EQ(names(picker), QStringList({QStringLiteral("Bridge"), QStringLiteral("Hill"), QStringLiteral("Lounge")}));

    // Hex digits anywhere in the key.
    picker.setSearch(QStringLiteral("abc1"));
    EXPECT_EQ(names(picker), QStringList({QStringLiteral("Bridge"), QStringLiteral("Hill")}));
    // Not hex digits, so only the name can match, and the match ignores case.
    picker.setSearch(QStringLiteral("LOUN"));
    EXPECT_EQ(names(picker), QStringList{QStringLiteral("Lounge")});
    picker.setSearch(QString());

    // A store change moves rows in; it never resets the list.
    addContact(keyOf('\x55'), 2, QStringLiteral("Antenna"));
    ASSERT_TRUE(shows(picker, {QStringLiteral("Antenna"), QStringLiteral("Bridge"), QStringLiteral("Hill"),
                               QStringLiteral("Lounge")}));
    // Every filter off gives the empty list.
    picker.toggleType(2);
    picker.toggleType(3);
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(resets.size(), 0);
    picker.toggleType(2);
    // With only type 2 back on, the rows are Antenna, Bridge, Hill, so row 1 is Bridge. Without
    // multiSelect a single choice closes the page, and the answer is a list of one.
    picker.choose(1);
    const std::optional<QList<Contact>> chosen = await(std::move(opened));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->size(), 1);
    EXPECT_EQ(chosen->first().advName, QStringLiteral("Bridge"));
}

TEST_F(PickerTest, ExcludedKeysCompareInLowerCaseHexAndMultiSelectKeepsTheOrderMade) {
    // The fills are hex letters on purpose of the comparison: aa and AA differ as text, whereas a
    // key made of digits would read the same in either case.
    const QByteArray a = keyOf('\xaa'), b = keyOf('\xbb'), c = keyOf('\xcc'), d = keyOf('\xdd');
    addContact(a, 1, QStringLiteral("Ann"));
    addContact(b, 1, QStringLiteral("Ben"));
    addContact(c, 1, QStringLiteral("Cy"));
    addContact(d, 4, QStringLiteral("Dial"));
    // Dial's key is given in lower case and Cy's in upper case. Dial's type is both allowed and
    // checked, so only the exclusion can keep it out of the list.
    auto opened = Navigator::instance().open<ContactSelectorBottomSheetState>(
        {.multiSelect = true,
         .allowedTypes = QList<int>{1, 2, 4},
         .excludedKeys = {QString::fromLatin1(d.toHex()), QString::fromLatin1(c.toHex().toUpper())},
         .initialTypes = {1, 2, 4}});
    auto &picker = top<ContactSelectorBottomSheetState>();
    // The upper-case key excludes nothing.
    ASSERT_TRUE(shows(picker, {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cy")}));
    // Rows are Ann 0, Ben 1, Cy 2. Picking 2, 0, 1 and then 0 again takes Ann back out and leaves
    // Cy, Ben: the order of choosing, not the order of the list.
    picker.choose(2);
    picker.choose(0);
    picker.choose(1);
    picker.choose(0);
    EXPECT_FALSE(picker.rows()->value(0, "selected").toBool());
    EXPECT_TRUE(picker.rows()->value(2, "selected").toBool());
    // With multiSelect, choosing only marks rows; it is confirm that closes the page and hands
    // over the selection.
    picker.confirm();
    const std::optional<QList<Contact>> chosen = await(std::move(opened));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->size(), 2);
    EXPECT_EQ(chosen->at(0).advName, QStringLiteral("Cy"));
    EXPECT_EQ(chosen->at(1).advName, QStringLiteral("Ben"));
}

TEST_F(PickerTest, NewChatListsChatsRoomsAndChannelsTogetherWithItsChips) {
    auto opened = Navigator::instance().open<NewChatSelectorBottomSheetState>({});
    auto &picker = top<NewChatSelectorBottomSheetState>();
    QAbstractItemModelTester tester(picker.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached before the wait below, so that the signals of both reads can be counted. An empty
    // list alone would not do as a condition, since the picker is also empty before anything is
    // read.
    QSignalSpy listsRead(&picker, &NewChatSelectorBottomSheetState::chipsChanged);
    // Once the contacts and the channels are read (each says so once).
    ASSERT_TRUE(runUntil([&] { return listsRead.count() >= 2; }, std::chrono::seconds(20)));
    // Nothing stored: no chips, the "No Contacts" view.
    EXPECT_TRUE(picker.chips().isEmpty());
    EXPECT_EQ(picker.count(), 0);

    addChannel(1, QStringLiteral("alpha"));
    ASSERT_TRUE(shows(picker, {QStringLiteral("alpha")}));
    // Asks the picker anew on each call, because the chips follow the stored rows and change
    // during the test.
    const auto chipLabels = [&] {
        QStringList labels;
        for (const QVariant &chip : picker.chips())
            labels << chip.toMap().value(QStringLiteral("label")).toString();
        return labels;
    };
    // Apart from "All", a chip appears only for a kind that has rows, so one channel brings just
    // "Channels".
    EXPECT_EQ(chipLabels(), QStringList({QStringLiteral("All"), QStringLiteral("Channels")}));

    const QByteArray zed = keyOf('\x12', "c0ffee");
    addContact(zed, 1, QStringLiteral("Zed"));
    // Types 2 and 4 are stored but are not chat partners here: neither node may show up in the
    // list or add a chip.
    addContact(keyOf('\x13'), 2, QStringLiteral("Repeater"));
    addContact(keyOf('\x14'), 4, QStringLiteral("Sensor"));
    addContact(keyOf('\x15'), 3, QStringLiteral("Lounge"));
    ASSERT_TRUE(shows(picker, {QStringLiteral("alpha"), QStringLiteral("Lounge"), QStringLiteral("Zed")}));
    EXPECT_EQ(chipLabels(), QStringList({QStringLiteral("All"), QStringLiteral("DMs"), QStringLiteral("Channels"),
                                         QStringLiteral("Room Servers")}));
    // The start of a contact's key finds it; a channel's secret finds nothing.
    picker.setSearch(QStringLiteral("c0ff"));
    EXPECT_EQ(names(picker), QStringList{QStringLiteral("Zed")});
    // These digits occur in the default secret from addChannel and in no stored name or key, so a
    // hit could only come from the secret.
    picker.setSearch(QStringLiteral("0505"));
    EXPECT_EQ(picker.count(), 0);
    // Repeater and Sensor contain an "e" too, so this also shows that searching does not bring
    // back the kinds left out.
    picker.setSearch(QStringLiteral("e"));
    EXPECT_EQ(names(picker), QStringList({QStringLiteral("Lounge"), QStringLiteral("Zed")}));
    picker.setSearch(QString());

    picker.setFilter(QStringLiteral("rooms"));
    EXPECT_EQ(names(picker), QStringList{QStringLiteral("Lounge")});
    picker.setFilter(QStringLiteral("dms"));
    EXPECT_EQ(names(picker), QStringList{QStringLiteral("Zed")});
    // The filter stays after its last contact goes, with its chip.
    await(database->deleteContactByPublicKey(zed));
    // Zed was the only direct chat, so the list under "dms" runs empty. The picker must not fall
    // back to "all" by itself when the chip goes away.
    ASSERT_TRUE(runUntil([&] { return picker.count() == 0; }));
    EXPECT_EQ(picker.filter(), PickerLists::NewChatFilter::dms);
    EXPECT_FALSE(chipLabels().contains(QStringLiteral("DMs")));

    // A channel closes the page, then its conversation opens.
    picker.setFilter(QStringLiteral("all"));
    // Without "all" there would be no row to choose. The rows are now alpha and Lounge, so row 0
    // is the channel in slot 1, which gives the path /channels/1 below.
    picker.choose(0);
    await(std::move(opened));
    // The picker's task can finish before the conversation is pushed, so the stack may be empty
    // for a moment and is waited for.
    ASSERT_TRUE(runUntil([&] { return !host.stack.empty(); }));
    EXPECT_EQ(host.stack.back().name, QStringLiteral("ChannelMessagesScreen"));
    EXPECT_EQ(host.stack.back().path, QStringLiteral("/channels/1"));
}

TEST_F(PickerTest, KnownRepeatersShowANodeOnceAsTheContactAndOpenItsScreenAbove) {
    // All three keys start with a1, the prefix asked for. `shared` is handed over both as a
    // contact and as a discovered node, `other` only as discovered and `contactOnly` only as a
    // contact.
    const QByteArray shared = keyOf('\x11', "a1b2");
    const QByteArray other = keyOf('\x22', "a1c3");
    const QByteArray contactOnly = keyOf('\x33', "a1d4");
    const auto contact = [](const QByteArray &key, int type, const QString &name) {
        Contact row;
        row.publicKey = key;
        row.type = type;
        row.advName = name;
        return row;
    };
    const auto discovered = [](const QByteArray &key, int type, const QString &name) {
        DiscoveredContact row;
        row.publicKey = key;
        row.type = type;
        row.advName = name;
        return row;
    };
    Contact renamed = contact(shared, 2, QStringLiteral("Hill"));
    // The custom name wins over the advertised one, both as the label and for sorting: "my hill"
    // comes after "Lounge", where "Hill" would have come before it.
    renamed.customName = std::optional(QStringLiteral("my hill"));
    auto opened = Navigator::instance().open<KnownRepeatersBottomSheetState>(
        {.prefix = QByteArray::fromHex("A1"),
         .contacts = {renamed, contact(contactOnly, 3, QStringLiteral("Lounge"))},
         .discovered = {discovered(shared, 2, QStringLiteral("Discovered Hill")),
                        discovered(other, 2, QStringLiteral("Bridge"))}});
    auto &page = top<KnownRepeatersBottomSheetState>();
    QAbstractItemModelTester tester(page.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The prefix is a raw byte, so the upper-case "A1" passed in is shown in lower case.
    EXPECT_EQ(page.prefixText(), QStringLiteral("<a1...>"));
    // By display name without case; the node known both ways once, as the contact.
    EXPECT_EQ(names(page),
              QStringList({QStringLiteral("Bridge"), QStringLiteral("Lounge"), QStringLiteral("my hill")}));
    // Row 2 is the node found in both lists, "my hill".
    EXPECT_EQ(page.rows()->value(2, "iconName"), ContactUtil::getIconForContactType(2));
    EXPECT_EQ(page.rows()->value(2, "shortKey"), ContactUtil::formatPublicKeyShort(shared));

    // One choice to try: the row to tap, the screen it must open and the key that screen must be
    // given.
    struct Case {
        int row;
        const char *screen;
        QByteArray key;
    };
    // Row 2 is stored as a contact and opens the contact's screen, although it was discovered as
    // well. Row 0 was only discovered and opens the other screen.
    for (const Case &c : {Case{2, "ContactScreen", shared}, Case{0, "DiscoveredContactScreen", other}}) {
        SCOPED_TRACE(c.screen);
        page.choose(c.row);
        // Unlike the other pickers, this page stays open below the screen it leads to. Closing
        // that screen at the end of each pass makes the page the top one again for the next
        // choice.
        ASSERT_EQ(host.stack.size(), 2u);
        EXPECT_EQ(host.stack.back().name, QString::fromLatin1(c.screen));
        // Finds a state only when the discovered contact's screen is on top. For the contact
        // screen the key is read from the route's arguments, where it is lower-case hex text.
        if (const auto *node = host.top<DiscoveredContactScreenState>())
            EXPECT_EQ(node->publicKey(), c.key);
        else
            EXPECT_EQ(host.stack.back().arguments.value(QStringLiteral("publicKey")),
                      QString::fromLatin1(c.key.toHex()));
        host.closeTop();
    }
    // Nothing matched: the empty page.
    KnownRepeatersBottomSheetState empty({.prefix = QByteArray::fromHex("ff")});
    // This page is built directly with both lists left out, not opened through the navigator, so
    // the stack still holds just the first page.
    EXPECT_EQ(empty.count(), 0);
    page.goBack();
    await(std::move(opened));
    EXPECT_TRUE(host.stack.empty());
}

namespace {
// The suggested settings picker against the local web service.
class SuggestedSettingsPickerTest : public PickerTest {
protected:
    // The base goes first, so the settings store is open before any picker can use the API made
    // here. TearDown takes the steps back in reverse.
    void SetUp() override {
        PickerTest::SetUp();
        useApi(server.url());
    }
    void TearDown() override {
        // `api` lives until the fixture is destroyed, after TearDown, so the global instance is
        // cleared here before the object behind it goes away.
        API::setInstanceForTesting(nullptr);
        PickerTest::TearDown();
    }
    void useApi(const QString &url) {
        // Replacing `api` destroys the old object, so the global instance must stop pointing to it
        // first.
        API::setInstanceForTesting(nullptr);
        api = std::make_unique<API>(api_test::options(url));
        API::setInstanceForTesting(api.get());
    }
    static QStringList titles(const PickerPage &picker) {
        QStringList shown;
        for (int row = 0; row < picker.rows()->rowCount(); ++row)
            shown << picker.rows()->value(row, "title").toString();
        return shown;
    }
    // Puts preset objects into the shape of the web service's configuration reply. `entries` is
    // the inside of a JSON array, so several presets are joined with commas by the caller.
    static QByteArray configWith(const QByteArray &entries) {
        return R"({"config": {"suggested_radio_settings": {"info_message": "Pick yours", "entries": [)" + entries +
               "]}}}";
    }

    testing_support::HttpsTestServer server;
    // Declared after the server and therefore destroyed before it, so the client never outlives
    // the service it talks to.
    std::unique_ptr<API> api;
};

// Here "Narrow" is in the title, while the next preset has it only in the description; the search
// test relies on that difference. Only the second one carries network settings.
const QByteArray euEntry =
    R"({"title": "EU Narrow", "description": "Europe 869 MHz", "frequency": "869.525", "spreading_factor": "11",
        "bandwidth": "62.5", "coding_rate": "5"})";
const QByteArray usEntry =
    R"({"title": "US", "description": "America narrow band", "frequency": "910.525", "spreading_factor": "7",
        "bandwidth": "62.5", "coding_rate": "8", "network_settings": {"path_hash_size": 2}})";
} // namespace

TEST_F(SuggestedSettingsPickerTest, StoredPresetsShowAtOnceThenTheFetchedOnesReplaceThem) {
    await(Preferences::configSuggestedRadioSettingsEntries().set(QList<SuggestedRadioSetting>{
        {QStringLiteral("Old"), QStringLiteral("Stored earlier"), QStringLiteral("915.0"), QStringLiteral("10"),
         QStringLiteral("250"), QStringLiteral("5"), std::nullopt}}));
    // Queued before the page opens, because opening already sends the request.
    server.enqueue(testing_support::ScriptedResponse::json(200, configWith(euEntry + "," + usEntry)));
    auto opened = Navigator::instance().open<SuggestedRadioSettingsSelectorBottomSheetState>({});
    auto &picker = top<SuggestedRadioSettingsSelectorBottomSheetState>();
    QAbstractItemModelTester tester(picker.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(picker.model(), &QAbstractItemModel::modelReset);
    // The page reads the stored presets as it opens: they show first.
    ASSERT_TRUE(runUntil([&] { return picker.count() > 0; }));
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("Old")});
    // The spinner only while the stored presets are read, never while the web service is asked.
    QList<bool> loading;
    // Connected once the stored preset is visible, so the list records only what happens while the
    // web service is asked. A true in it would mean the spinner covered presets that can already
    // be used.
    QObject::connect(&picker, &SuggestedRadioSettingsSelectorBottomSheetState::loadingChanged,
                     [&] { loading.append(picker.loading()); });
    ASSERT_TRUE(runUntil([&] { return picker.isIdle(); }));
    EXPECT_FALSE(picker.loading());
    EXPECT_FALSE(loading.contains(true));
    EXPECT_EQ(titles(picker), QStringList({QStringLiteral("EU Narrow"), QStringLiteral("US")}));
    EXPECT_EQ(picker.infoMessage(), QStringLiteral("Pick yours"));
    EXPECT_EQ(server.requests().size(), 1u);
    // One stored row became two fetched ones through row changes alone.
    EXPECT_EQ(resets.size(), 0);

    // The description is searched too; the configuration's order stays.
    picker.setSearch(QStringLiteral("NARROW"));
    // The first preset matches by title, the second by "America narrow band" in its description.
    EXPECT_EQ(titles(picker), QStringList({QStringLiteral("EU Narrow"), QStringLiteral("US")}));
    picker.setSearch(QStringLiteral("america"));
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("US")});
    // The search still applies, so row 0 is the US preset and not the first one of the
    // configuration.
    picker.choose(0);
    const std::optional<SuggestedRadioSetting> chosen = await(std::move(opened));
    ASSERT_TRUE(chosen);
    const SuggestedRadioSetting &preset = *chosen;
    EXPECT_EQ(preset.title, QStringLiteral("US"));
    EXPECT_EQ(preset.frequency, QStringLiteral("910.525"));
    ASSERT_TRUE(preset.networkSettings);
    EXPECT_EQ(preset.networkSettings->pathHashSize, 2);
    EXPECT_TRUE(host.stack.empty());
}

TEST_F(SuggestedSettingsPickerTest, OfflineTheStoredPresetsStayOrTheEmptyViewOffersReload) {
    // What is stored before the picker is built and the titles it must show once the request has
    // failed.
    struct Case {
        const char *name;
        QList<SuggestedRadioSetting> stored;
        QStringList expected;
    };
    const QList<Case> cases{
        {"presets stored earlier",
         {{QStringLiteral("Old"), QStringLiteral("Stored"), QStringLiteral("915.0"), QStringLiteral("10"),
           QStringLiteral("250"), QStringLiteral("5"), std::nullopt}},
         {QStringLiteral("Old")}},
        {"nothing stored", {}, {}},
    };
    // Nothing listens on this port, so each request fails quickly without leaving the machine.
    useApi(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        await(Preferences::configSuggestedRadioSettingsEntries().set(c.stored));
        // Built after the store is set, since a picker reads the stored presets as it is created.
        // Each pass gets a new one, so nothing carries over from the case before.
        SuggestedRadioSettingsSelectorBottomSheetState picker({});
        ASSERT_TRUE(runUntil([&] { return picker.isIdle(); }));
        EXPECT_FALSE(picker.loading());
        EXPECT_EQ(titles(picker), c.expected);
    }
    // "Reload" once back online brings the presets.
    SuggestedRadioSettingsSelectorBottomSheetState picker({});
    // The last case left the store empty, so this picker starts with nothing to show.
    ASSERT_TRUE(runUntil([&] { return picker.isIdle(); }));
    EXPECT_EQ(picker.count(), 0);
    // The picker is idle, so no request is still using the API that this call destroys.
    useApi(server.url());
    server.enqueue(testing_support::ScriptedResponse::json(200, configWith(euEntry)));
    picker.reload();
    ASSERT_TRUE(runUntil([&] { return picker.isIdle(); }));
    EXPECT_EQ(titles(picker), QStringList{QStringLiteral("EU Narrow")});
}
