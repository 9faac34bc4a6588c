/*
 * Tests the internet map from the rules for single nodes up to the screen and the node sheet. The
 * plain tests call the node functions directly. The fixture tests serve a JSON list of nodes from
 * a local HTTPS server, let the map screen turn it into markers and search rows, and tap a marker
 * to open the sheet, whose choices go to the radio or back to the service. Outcomes are read from
 * the screen state, the recorded requests, the frames the fake radio received and the recorded
 * dialogs. Loads and choices finish asynchronously, so a test sets the served body and the dialog
 * answers first, then acts, then waits.
 */
#include "screens/map/internet_map_node_sheet_state.h"
#include "screens/map/internet_map_nodes.h"
#include "screens/map/internet_map_screen_state.h"

#include "../../api/api_test_fixture.h"
#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "support/tools_web_service.h"
#include "utils/crypto_util.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using testing_support::await;
using testing_support::runUntil;

namespace {

// Has to equal the fake radio's public key in hexadecimal, since own uploads are recognised by
// comparing the two.
const QString kOwnKeyHex = QStringLiteral("5a").repeated(32);

// The default position is valid, so a case spells out just the field it is about. Passing
// std::nullopt means the field is missing, which differs from leaving the argument out.
MapNode node(std::optional<int64_t> type, std::optional<QString> name, std::optional<QString> key,
             std::optional<double> latitude = 1, std::optional<double> longitude = 2) {
    MapNode node;
    node.type = type;
    node.name = std::move(name);
    node.publicKey = std::move(key);
    node.latitude = latitude;
    node.longitude = longitude;
    return node;
}

// 64 digits stand for a 32-byte key. With 'g' the length is right and only the alphabet is wrong,
// which keeps the two key checks apart.
QString hexKey(char digit) { return QString(64, QLatin1Char(digit)); }

// Each rejected case departs from the complete node in one field. The limits themselves are
// allowed, -90 and 180 pass while 95 and -180.5 don't, and an empty name still counts as a name.
// The case that is not a number matters because comparisons with NaN are false, so a check written
// as "below the minimum or above the maximum" would let it through.
TEST(InternetMapNodes, OnlyNodesWithTypeNamePositionAndKeyCanBeShown) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        MapNode node;
        bool kept;
    } cases[] = {
        {"complete", node(1, QStringLiteral("A"), hexKey('a')), true},
        {"upper-case key", node(2, QStringLiteral("A"), hexKey('A')), true},
        {"no type", node(std::nullopt, QStringLiteral("A"), hexKey('a')), false},
        {"no name", node(1, std::nullopt, hexKey('a')), false},
        {"no key", node(1, QStringLiteral("A"), std::nullopt), false},
        {"short key", node(1, QStringLiteral("A"), QString(62, QLatin1Char('a'))), false},
        {"key not hexadecimal", node(1, QStringLiteral("A"), hexKey('g')), false},
        {"no latitude", node(1, QStringLiteral("A"), hexKey('a'), std::nullopt), false},
        {"no longitude", node(1, QStringLiteral("A"), hexKey('a'), 1, std::nullopt), false},
        {"latitude not a number", node(1, QStringLiteral("A"), hexKey('a'), nan), false},
        {"latitude beyond a pole", node(1, QStringLiteral("A"), hexKey('a'), 95), false},
        {"longitude beyond the date line", node(1, QStringLiteral("A"), hexKey('a'), 0, -180.5), false},
        {"on the edges", node(3, QStringLiteral(""), hexKey('0'), -90, 180), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InternetMapNodes::usable({c.node}).size(), c.kept ? 1 : 0) << c.name;
}

// Types 1, 2 and 3 answer to chat, repeater and room, while the node of type 4 is kept by "all"
// alone. Two nodes have an uploader and two have none, so "my_uploads" is tried with a match, with
// another uploader and with no value to compare.
TEST(InternetMapNodes, FiltersByTypeOrByTheOwnUploads) {
    MapNode chat = node(1, QStringLiteral("C"), hexKey('1'));
    chat.uploadedBy = kOwnKeyHex;
    MapNode repeater = node(2, QStringLiteral("R"), hexKey('2'));
    repeater.uploadedBy = hexKey('e');
    const MapNode room = node(3, QStringLiteral("S"), hexKey('3'));
    const MapNode sensor = node(4, QStringLiteral("T"), hexKey('4'));
    const struct {
        const char *filter;
        QString ownKey;
        QStringList kept;
    } cases[] = {
        {"all", kOwnKeyHex, {QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")}},
        {"chat", kOwnKeyHex, {QStringLiteral("C")}},
        {"repeater", kOwnKeyHex, {QStringLiteral("R")}},
        {"room", kOwnKeyHex, {QStringLiteral("S")}},
        {"my_uploads", kOwnKeyHex, {QStringLiteral("C")}},
        {"my_uploads", hexKey('e'), {QStringLiteral("R")}},
        // Without a radio nothing is the own upload, not even a node without an uploader.
        {"my_uploads", QString(), {}},
    };
    for (const auto &c : cases) {
        QStringList kept;
        for (const MapNode &each : {chat, repeater, room, sensor})
            if (InternetMapNodes::passes(each, QString::fromLatin1(c.filter), c.ownKey)) kept.append(*each.name);
        EXPECT_EQ(kept, c.kept) << c.filter << " " << c.ownKey.toStdString();
    }
}

// The expected numbers are positions in the list below, sorted by name without regard to case:
// Alpha (1), alpha (3), bravo (0), charlie (2). A leading < ties the text to the start of the key
// and a trailing > to its end. So "ab" finds 1, 0 and 2, whose keys hold it at the end, the start
// and the middle, while "<ab" leaves 0 and "ab>" leaves 1. An anchor without text filters nothing.
TEST(InternetMapNodes, SearchesNamesAndKeysWithAnchorsInNameOrder) {
    const QList<MapNode> nodes = {
        node(1, QStringLiteral("bravo"), QStringLiteral("ab") + QString(60, QLatin1Char('0')) + QStringLiteral("cd")),
        node(1, QStringLiteral("Alpha"), QStringLiteral("cd") + QString(60, QLatin1Char('1')) + QStringLiteral("ab")),
        node(1, QStringLiteral("charlie"),
             QStringLiteral("00") + QStringLiteral("abcd") + QString(58, QLatin1Char('2'))),
        node(1, QStringLiteral("alpha"), QString(64, QLatin1Char('3'))),
    };
    const struct {
        const char *text;
        QList<int> found;
    } cases[] = {
        {"", {1, 3, 0, 2}}, {"ALPHA", {1, 3}}, {"ab", {1, 0, 2}}, {"<ab", {0}},        {"ab>", {1}},
        {"cd>", {0}},       {"<cd", {1}},      {"abcd", {2}},     {"<", {1, 3, 0, 2}}, {"zulu", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InternetMapNodes::search(nodes, QString::fromLatin1(c.text)), c.found) << c.text;
    // Over an index made once: only the nodes let through, and no more than asked for.
    const InternetMapNodes::SearchIndex index = InternetMapNodes::searchIndex(nodes);
    // All four names contain an "a", so leaving out 3 gives 1, 0, 2. With a limit of 2 the first
    // two in name order remain, which shows that the cut comes after the sorting.
    const auto notThree = [](int i) { return i != 3; };
    EXPECT_EQ(InternetMapNodes::search(index, QStringLiteral("a"), notThree), (QList<int>{1, 0, 2}));
    EXPECT_EQ(InternetMapNodes::search(index, QStringLiteral("a"), notThree, 2), (QList<int>{1, 0}));
    // An empty predicate lets every node through, and a limit of 0 means no results, not
    // "unlimited".
    EXPECT_EQ(InternetMapNodes::search(index, QStringLiteral("a"), {}, 0), QList<int>{});
}

// Settings count as known only if all four values are present and each is one the radio can take.
// The value 267 is there because it is 256 + 11: cut down to a byte it would turn into the valid
// factor 11, so the range has to be checked before any narrowing.
TEST(InternetMapNodes, RadioSettingsAreKnownOnlyWithinTheRadiosChoices) {
    const auto params = [](std::optional<double> freq, std::optional<double> bw, std::optional<int64_t> sf,
                           std::optional<int64_t> cr) {
        // The struct holds the coding rate before the spreading factor, the reverse of this
        // lambda's arguments. Both have the same type, so the compiler would not notice a swap.
        return MapNodeParams{freq, bw, cr, sf};
    };
    const struct {
        const char *name;
        std::optional<MapNodeParams> params;
        bool known;
    } cases[] = {
        {"complete", params(869.525, 250, 11, 5), true},
        {"a large bandwidth", params(2400, 812.5, 5, 8), true},
        {"no parameters", std::nullopt, false},
        {"no frequency", params(std::nullopt, 250, 11, 5), false},
        {"no bandwidth", params(869.525, std::nullopt, 11, 5), false},
        {"no spreading factor", params(869.525, 250, std::nullopt, 5), false},
        {"no coding rate", params(869.525, 250, 11, std::nullopt), false},
        {"bandwidth not offered", params(869.525, 999, 11, 5), false},
        {"spreading factor beyond a byte", params(869.525, 250, 267, 5), false},
        {"spreading factor 13", params(869.525, 250, 13, 5), false},
        {"coding rate 4", params(869.525, 250, 11, 4), false},
        {"zero frequency", params(0, 250, 11, 5), false},
        {"frequency not finite", params(std::numeric_limits<double>::infinity(), 250, 11, 5), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InternetMapNodes::knownSettings(c.params).has_value(), c.known) << c.name;
    // A whole frequency keeps one decimal, 915 becoming "915.0", and the text repeats the
    // bandwidth in the unit the service uses.
    EXPECT_EQ(InternetMapNodes::knownSettings(params(915, 62.5, 7, 8))->lines(),
              QStringList({QStringLiteral("Frequency: 915.0 MHz"), QStringLiteral("Bandwidth: 62.5 bw"),
                           QStringLiteral("Spreading Factor: 7"), QStringLiteral("Coding Rate: 8")}));
}

// The fake radio as the current, identified radio (own key 32 x 0x5A, name
// "Al", sharing its position in adverts), its database in a temporary folder,
// the tools' web service over HTTPS as the application's client, and the
// recording presenter and navigator.
class InternetMapTest : public ::testing::Test {
protected:
    // The order matters. Settings and documents must point into the temporary folder before the
    // connection is made, so that nothing is opened elsewhere. The database is fetched after the
    // radio's self info has been set, and the frames are cleared after the handshake, so that
    // tests count only the frames they cause themselves.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        radio.state().name = QStringLiteral("Al");
        radio.state().advertLocationPolicy = 1;
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        await(connection->connect());
        ASSERT_TRUE(runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        await(database->waitUntilReady());
        radio.clearReceivedFrames();
        API::setInstanceForTesting(&api);
    }

    // The API pointer is withdrawn while the member it points to still exists. The fixture gives
    // up its share of the database before the manager is reset, so that this share does not keep
    // the database alive, and the folder override goes last.
    void TearDown() override {
        API::setInstanceForTesting(nullptr);
        database.reset();
        ConnectionManager::resetForTesting();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    // Opens the map as the main screen does and waits for its first load.
    InternetMapScreenState *open() {
        // Starts the load itself, then waits for it to end. The result is null if no map screen
        // came up or the load did not finish in time, which is why tests assert on it first. A
        // load that ends in an error still gives a state.
        opener = Navigator::instance().open<InternetMapScreenState>({});
        auto *state = navigator.top<InternetMapScreenState>();
        if (!state) return nullptr;
        state->start();
        if (!runUntil([&] { return !state->loading(); })) return nullptr;
        return state;
    }

    // The pointers lead into the server's own records, in the order the requests came in; nothing
    // is copied.
    std::vector<const testing_support::RecordedRequest *> requestsTo(const char *path) const {
        std::vector<const testing_support::RecordedRequest *> found;
        for (const auto &request : server.requests())
            if (request.path == path) found.push_back(&request);
        return found;
    }

    // Flattens each bar to "kind|title|message" so that a whole sequence can be compared at once.
    // The kind is used as an index, so the names must stay in the order of the enum's values, and
    // a new kind needs a name here.
    QStringList bars() const {
        static const char *const kinds[] = {"success", "error", "info"};
        QStringList texts;
        for (const auto &bar : presenter.messageBars)
            texts << QString::fromLatin1(kinds[int(bar.kind)]) + QLatin1Char('|') + bar.title + QLatin1Char('|') +
                         bar.message;
        return texts;
    }

    // Taps the marker of the node named `name` and waits for its sheet.
    InternetMapNodeSheetState *openSheetOf(InternetMapScreenState &state, const QString &name) {
        // Only markers that pass the current filter can be found, and the first with the name
        // wins. Null means either no such marker or no sheet in time. The wait accepts whatever
        // sheet is on top, so an earlier one must be closed first or it would be returned in place
        // of the new one.
        for (const MapMarker &marker : state.markerList()) {
            if (marker.name != name) continue;
            state.tapMarker(marker.key);
            if (!runUntil([&] { return navigator.top<InternetMapNodeSheetState>() != nullptr; })) return nullptr;
            return navigator.top<InternetMapNodeSheetState>();
        }
        return nullptr;
    }

    // Changes just the body of later answers. Nodes already loaded stay as they are until the next
    // load, so this is called before open.
    void setNodes(const nlohmann::json &nodes) {
        web.nodesBody = QByteArray::fromStdString(nlohmann::json{{"nodes", nodes}}.dump());
    }

    // Members are destroyed in reverse order, so the folder outlives everything that may hold
    // files in it, and the server outlives the web service and the API client that are built on
    // it.
    QTemporaryDir folder;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    testing_support::HttpsTestServer server;
    testing_support::ToolsWebService web{server};
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    // Holds the task returned by the latest open call. Declared last, it is destroyed before the
    // navigator and presenter.
    std::optional<QCoro::Task<void>> opener;
};

// Walks one loaded list through search, filters, map movement and marker options. The 150 nodes
// split into 37 repeaters, 23 room servers and 90 users, which together make up the whole list.
TEST_F(InternetMapTest, ShowsTheServicesNodesFilteredAndSearchesAHundredAtMost) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(150);
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    // Attached before the first search, so it checks the model's signals and indexes at each later
    // change of the rows. In this mode it reports problems as warnings and does not stop the test.
    QAbstractItemModelTester tester(state->searchResults(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(state->nodes().size(), 150);
    EXPECT_EQ(state->markerCount(), 150);
    EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 150 Nodes..."));
    const MapMarker &first = state->markerList().first();
    EXPECT_EQ(first.backgroundColour, QColor(0xFF607E8C));
    EXPECT_FALSE(first.showContactInitials);
    EXPECT_FALSE(first.showLabel);

    // The text is in the name of all 150 nodes, so the limit of 100 applies and the note appears.
    // With the repeater filter 37 rows are left, below the limit, and the note has to go.
    state->setSearchText(QStringLiteral("node"));
    EXPECT_EQ(state->searchResults()->rowCount(), 100);
    EXPECT_EQ(state->searchNote(), QStringLiteral("Only 100 results are shown"));
    EXPECT_EQ(state->searchResults()->nodes().first().displayName, QStringLiteral("Node 00000"));
    // The search leaves the markers alone.
    EXPECT_EQ(state->markerCount(), 150);

    // Every fourth node is a repeater: the hint, the markers and the rows follow the filter.
    state->setFilter(QStringLiteral("repeater"));
    EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 37 Repeaters..."));
    EXPECT_EQ(state->markerCount(), 37);
    EXPECT_EQ(state->searchResults()->rowCount(), 37);
    EXPECT_TRUE(state->searchNote().isEmpty());
    state->setFilter(QStringLiteral("room"));
    EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 23 Room Servers..."));
    state->setFilter(QStringLiteral("chat"));
    EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 90 Users..."));
    // The generated nodes were all uploaded by another radio.
    state->setFilter(QStringLiteral("my_uploads"));
    // This filter has no noun of its own, so the hint falls back to "Nodes" and states the zero.
    EXPECT_EQ(state->markerCount(), 0);
    EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 0 Nodes..."));
    state->setFilter(QStringLiteral("all"));

    // A row moves the map to its node at zoom 18.
    TileMap map;
    map.setSize(QSizeF(400, 600));
    // The view is checked right after the map is attached, so that zoom 18 further down proves a
    // move.
    state->setMap(&map);
    EXPECT_EQ(map.zoom(), 2);
    EXPECT_EQ(map.longitude(), 145);
    // Pads 7 to 64 hexadecimal digits, the key of the generated node 7. Anchored with < and of
    // full length, it can match one node only.
    state->setSearchText(QStringLiteral("<") + QStringLiteral("%1").arg(7, 64, 16, QLatin1Char('0')));
    ASSERT_EQ(state->searchResults()->rowCount(), 1);
    EXPECT_TRUE(state->tapSearchResult(0));
    EXPECT_EQ(map.zoom(), 18);
    EXPECT_NEAR(map.latitude(), state->nodes()[7].latitude.value(), 1e-9);

    // Labels and clustering change the markers without loading again.
    state->toggleContactLabels();
    EXPECT_TRUE(state->markerList().first().showLabel);
    state->toggleClustering();
    EXPECT_FALSE(state->clusteringEnabled());
    // Still the single request of the first load: filters, search, labels and clustering all work
    // on the nodes already held.
    EXPECT_EQ(requestsTo("/api/v1/map/nodes").size(), 1u);
}

// All three nodes carry the own key as uploader, so the count falls from 3 to 0 solely because the
// radio's identity is gone.
TEST_F(InternetMapTest, TheOwnUploadsAreThoseOfTheCurrentRadio) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(3, kOwnKeyHex);
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    state->setFilter(QStringLiteral("my_uploads"));
    EXPECT_EQ(state->markerCount(), 3);
    // Without a radio the filter keeps nothing.
    ConnectionManager::resetForTesting();
    // Going to "all" and back makes the second choice a real change of filter, so the own key is
    // looked up again after the reset.
    state->setFilter(QStringLiteral("all"));
    state->setFilter(QStringLiteral("my_uploads"));
    EXPECT_EQ(state->markerCount(), 0);
}

// A refresh builds its markers for the filter and the labels chosen before it,
// and its search rows for the text typed.
TEST_F(InternetMapTest, ARefreshKeepsTheChosenFilterLabelsAndSearch) {
    // The first round grows the list from 150 to 300 nodes, so markers left over from the old list
    // would show up in the counts. The second round repeats the refresh with labels switched on.
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(150);
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    const struct {
        const char *name;
        bool labels;
    } cases[] = {{"without labels", false}, {"with labels", true}};
    for (const auto &c : cases) {
        // There is only a toggle, so it is used just when the present state differs from the
        // wanted one.
        if (state->showContactLabels() != c.labels) state->toggleContactLabels();
        state->setFilter(QStringLiteral("repeater"));
        state->setSearchText(QStringLiteral("node"));
        web.nodesBody = testing_support::ToolsWebService::generatedNodes(300);
        state->loadNodes();
        ASSERT_TRUE(runUntil([&] { return !state->loading(); })) << c.name;
        EXPECT_EQ(state->nodes().size(), 300) << c.name;
        // Every fourth node is a repeater.
        EXPECT_EQ(state->markerCount(), 75) << c.name;
        EXPECT_EQ(state->searchLabel(), QStringLiteral("Search 75 Repeaters...")) << c.name;
        // 300 / 4 = 75 repeaters stay below the limit of 100, so the rows can be compared with the
        // markers directly.
        EXPECT_EQ(state->searchResults()->rowCount(), 75) << c.name;
        for (const MapMarker &marker : state->markerList())
            ASSERT_EQ(marker.showLabel, c.labels) << c.name;
        // A marker opens its own node's sheet.
        const QString last = state->markerList().last().name;
        InternetMapNodeSheetState *sheet = openSheetOf(*state, last);
        ASSERT_TRUE(sheet) << c.name;
        EXPECT_EQ(sheet->subtitle(), last) << c.name;
        sheet->goBack();
        // The sheet has to be gone before the next round, or openSheetOf would take it for the new
        // one.
        ASSERT_TRUE(runUntil([&] { return navigator.top<InternetMapNodeSheetState>() == nullptr; })) << c.name;
        state->setFilter(QStringLiteral("all"));
    }
}

TEST_F(InternetMapTest, ALoadAskedForWhileOneRunsIsDroppedAndAFailureClearsTheFlag) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(2);
    // Opened by hand because open() returns only after the load has ended, while the second
    // request here must arrive during it.
    opener = Navigator::instance().open<InternetMapScreenState>({});
    InternetMapScreenState *state = navigator.top<InternetMapScreenState>();
    ASSERT_TRUE(state);
    state->start();
    EXPECT_TRUE(state->loading());
    // Dropped, not queued: exactly one request reaches the service, even after the first load is
    // done.
    state->loadNodes();
    ASSERT_TRUE(runUntil([&] { return !state->loading(); }));
    EXPECT_EQ(requestsTo("/api/v1/map/nodes").size(), 1u);
    EXPECT_EQ(state->nodes().size(), 2);

    const struct {
        const char *name;
        QByteArray body;
        QString bar;
    } failures[] = {
        {"not JSON", "<html>", QStringLiteral("error|Error|The service's answer is not JSON")},
        {"nodes not a list", R"({"nodes":5})", QStringLiteral("")},
    };
    // The loop depends on what it tests. If a failed load left the flag set, the next loadNodes
    // would be dropped and no error bar would appear for the second case.
    for (const auto &c : failures) {
        presenter.messageBars.clear();
        web.nodesBody = c.body;
        state->loadNodes();
        ASSERT_TRUE(runUntil([&] { return !state->loading(); })) << c.name;
        ASSERT_EQ(presenter.messageBars.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messageBars[0].kind, DialogPresenter::MessageBarKind::Error) << c.name;
        // An empty text means that the wording is left open; the number of bars and their kind are
        // still checked.
        if (!c.bar.isEmpty()) EXPECT_EQ(bars(), QStringList{c.bar}) << c.name;
    }
}

// The client with the 300 ms limit and the silent handler must both be in place before open, which
// starts the load. The screen still opens, the loading flag clears and the timeout is shown as one
// error bar.
TEST_F(InternetMapTest, ASilentServiceFailsTheLoadAsATimeout) {
    API::Options options = api_test::options(server.url());
    options.answerTimeout = std::chrono::milliseconds(300);
    API quick(std::move(options));
    API::setInstanceForTesting(&quick);
    server.setHandler(
        [](const testing_support::RecordedRequest &) { return testing_support::ScriptedResponse::silence(); });
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->loading());
    EXPECT_EQ(bars(), QStringList{QStringLiteral("error|Error|Connection to server timed out.")});
}

// Sets up one node for each source of an uploader's name: the own radio, a stored contact, a
// renamed contact, a contact that was only discovered, another node of the loaded list, and none
// at all. Their longitudes differ so that no two markers share a position.
TEST_F(InternetMapTest, TheSheetNamesTheUploaderFromWhatKnowsIt) {
    const QByteArray contactKey(32, '\x11');
    const QByteArray renamedKey(32, '\x22');
    const QByteArray heardKey(32, '\x33');
    ContactResponse contact;
    contact.publicKey = contactKey;
    contact.type = 1;
    contact.advName = QStringLiteral("Advertised");
    contact.outPathLen = 0xFF;
    contact.outPath = QByteArray(64, '\0');
    await(database->upsertContact(contact));
    // The same response is stored again under a second key, still with the advertised name
    // "Advertised". Expecting "Renamed" for it therefore shows that a given name goes before the
    // advertised one.
    contact.publicKey = renamedKey;
    await(database->upsertContact(contact));
    await(database->renameContact(QStringLiteral("Renamed"), renamedKey));
    contact.publicKey = heardKey;
    contact.advName = QStringLiteral("Heard");
    // Stored among the discovered contacts only, so its name can't come from the contact list.
    await(database->upsertDiscoveredContact(std::nullopt, std::nullopt, contact));

    const auto hex = [](const QByteArray &key) { return key.toHex().toStdString(); };
    const std::string loadedKey = hexKey('4').toStdString();
    setNodes({
        {{"type", 1},
         {"name", "By me"},
         {"public_key", hexKey('a').toStdString()},
         {"latitude", 1},
         {"longitude", 1},
         {"uploaded_by", kOwnKeyHex.toStdString()},
         {"updated_at", 1700000000000LL}},
        {{"type", 2},
         {"name", "By contact"},
         {"public_key", hexKey('b').toStdString()},
         {"latitude", 1},
         {"longitude", 2},
         {"uploaded_by", hex(contactKey)}},
        {{"type", 3},
         {"name", "By renamed"},
         {"public_key", hexKey('c').toStdString()},
         {"latitude", 1},
         {"longitude", 3},
         {"uploaded_by", hex(renamedKey)}},
        {{"type", 1},
         {"name", "By heard"},
         {"public_key", hexKey('d').toStdString()},
         {"latitude", 1},
         {"longitude", 4},
         {"uploaded_by", hex(heardKey)}},
        {{"type", 1},
         {"name", "Loaded"},
         {"public_key", loadedKey},
         {"latitude", 1},
         {"longitude", 5},
         {"uploaded_by", loadedKey}},
        {{"type", 1},
         {"name", "By stranger"},
         {"public_key", hexKey('e').toStdString()},
         {"latitude", 1},
         {"longitude", 6},
         {"uploaded_by", hexKey('f').toStdString()}},
        {{"type", 1},
         {"name", "Anonymous"},
         {"public_key", hexKey('9').toStdString()},
         {"latitude", 1},
         {"longitude", 7}},
    });
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    // The flag tells two kinds of "Unknown" apart: the stranger's key is shown without a name,
    // while the anonymous node has no uploader and so no key to show.
    const struct {
        const char *node;
        const char *title;
        const char *uploader;
        bool uploaderKey;
    } cases[] = {
        {"By me", "Chat Client", "Al", true},           {"By contact", "Repeater", "Advertised", true},
        {"By renamed", "Room Server", "Renamed", true}, {"By heard", "Chat Client", "Heard", true},
        {"Loaded", "Chat Client", "Loaded", true},      {"By stranger", "Chat Client", "Unknown", true},
        {"Anonymous", "Chat Client", "Unknown", false},
    };
    for (const auto &c : cases) {
        InternetMapNodeSheetState *sheet = openSheetOf(*state, QString::fromLatin1(c.node));
        ASSERT_TRUE(sheet) << c.node;
        EXPECT_EQ(sheet->title(), QString::fromUtf8(c.title)) << c.node;
        EXPECT_EQ(sheet->subtitle(), QString::fromUtf8(c.node)) << c.node;
        EXPECT_EQ(sheet->uploaderName(), QString::fromUtf8(c.uploader)) << c.node;
        EXPECT_EQ(sheet->uploaderKeyShort().isEmpty(), !c.uploaderKey) << c.node;
        // None of these nodes has a params entry, so none offers radio settings.
        EXPECT_FALSE(sheet->settingsKnown()) << c.node;
        // Only the node "By me" was given an update time; for the others the text stays empty.
        EXPECT_EQ(sheet->updatedAgo().isEmpty(), QLatin1String(c.node) != QLatin1String("By me")) << c.node;
        // Waiting until the map is on top again keeps the next round from picking up this sheet.
        sheet->goBack();
        ASSERT_TRUE(runUntil([&] { return navigator.top<InternetMapScreenState>() == state; })) << c.node;
    }
}

// The two nodes differ in their bandwidth, 250 against 999, which the radio does not offer. One
// must lead to a frame and the other must not.
TEST_F(InternetMapTest, UseRadioSettingsSendsTheNearestKilohertzAndHertz) {
    setNodes({
        {{"type", 2},
         {"name", "Hill"},
         {"public_key", hexKey('b').toStdString()},
         {"latitude", -41},
         {"longitude", 174},
         {"params", {{"freq", 869.525}, {"bw", 250.0}, {"sf", 10}, {"cr", 7}}}},
        {{"type", 2},
         {"name", "Odd"},
         {"public_key", hexKey('c').toStdString()},
         {"latitude", -41},
         {"longitude", 175},
         {"params", {{"freq", 869.525}, {"bw", 999.0}, {"sf", 10}, {"cr", 7}}}},
    });
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    InternetMapNodeSheetState *sheet = openSheetOf(*state, QStringLiteral("Hill"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->settingsText(),
              QStringLiteral("Frequency: 869.525 MHz\nBandwidth: 250.0 bw\nSpreading Factor: 10\nCoding Rate: 7"));
    // Answers are queued before the choice is made, because the dialog takes one as soon as it
    // asks.
    presenter.confirmAnswers = {true};
    sheet->choose(InternetMapNodeSheetState::UseRadioSettings);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Use Radio Settings"));
    EXPECT_EQ(
        presenter.confirmations[0].message,
        QStringLiteral("Are you sure you want to change your radio settings?\nFrequency: 869.525 MHz\nBandwidth: 250.0 "
                       "bw\nSpreading Factor: 10\nCoding Rate: 7"));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("success|Success|Radio Settings Saved!")});
    ASSERT_EQ(radio.receivedFrames(11).size(), 1);
    const QByteArray frame = radio.receivedFrames(11)[0];
    // After the leading byte come the frequency in kHz and the bandwidth in Hz, each four bytes in
    // little-endian order, then one byte each for spreading factor and coding rate. 869.525 MHz
    // becomes 869525 and 250.0 becomes 250000. Rounding matters, since a product of doubles can
    // land just under the whole number and cutting it off would lose one.
    EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData() + 1), 869525u);
    EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData() + 5), 250000u);
    EXPECT_EQ(uint8_t(frame.at(9)), 10);
    EXPECT_EQ(uint8_t(frame.at(10)), 7);

    // A bandwidth the radio does not offer: the note, and no card to apply it.
    sheet = openSheetOf(*state, QStringLiteral("Odd"));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->settingsKnown());
    sheet->choose(InternetMapNodeSheetState::UseRadioSettings);
    ASSERT_TRUE(runUntil([&] { return navigator.top<InternetMapScreenState>() == state; }));
    // The confirmations are not cleared in between, so a count still at 1 means that no new
    // question was asked.
    EXPECT_EQ(presenter.confirmations.size(), 1u);

    // Without a radio the change fails under its title.
    ConnectionManager::resetForTesting();
    presenter.messageBars.clear();
    // The settings come from the loaded node, so the sheet still offers them with no radio
    // connected; the failure shows up only after the question is confirmed.
    sheet = openSheetOf(*state, QStringLiteral("Hill"));
    ASSERT_TRUE(sheet);
    presenter.confirmAnswers = {true};
    sheet->choose(InternetMapNodeSheetState::UseRadioSettings);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to save Radio Settings"));
    // The one frame is from the first, successful change.
    EXPECT_EQ(radio.receivedFrames(11).size(), 1);
}

TEST_F(InternetMapTest, AddContactAsksAndKeepsAStoredContactUnlessConfirmed) {
    setNodes({{{"type", 2},
               {"name", "Hill"},
               {"public_key", hexKey('b').toStdString()},
               {"latitude", -41.5},
               {"longitude", 174.25}}});
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    const QByteArray key = QByteArray::fromHex(hexKey('b').toLatin1());
    // Runs the choice once with the given answers; their number is also the number of questions
    // expected.
    const auto add = [&](std::deque<bool> answers) {
        presenter.confirmations.clear();
        presenter.messageBars.clear();
        presenter.confirmAnswers = std::move(answers);
        // Taken before the sheet is used, as the presenter may use up the answers while it asks.
        const qsizetype asked = presenter.confirmAnswers.size();
        InternetMapNodeSheetState *sheet = openSheetOf(*state, QStringLiteral("Hill"));
        ASSERT_TRUE(sheet);
        sheet->choose(InternetMapNodeSheetState::AddContact);
        // Being idle is not enough, since the state may be idle before the first question comes
        // up; the count of questions closes that gap.
        ASSERT_TRUE(runUntil([&] { return state->isIdle() && qsizetype(presenter.confirmations.size()) >= asked; }));
    };

    add({true});
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Add Contact from Internet"));
    EXPECT_EQ(
        presenter.confirmations[0].message,
        QStringLiteral(
            "Contacts added from the internet may be unreachable via radio. To be able to send them messages, their "
            "device must also add you as a contact."));
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("success|Success|Contact has been added!")});
    ASSERT_EQ(radio.state().contacts.size(), 1);
    EXPECT_EQ(radio.state().contacts[0].publicKey, key);
    EXPECT_EQ(radio.state().contacts[0].name, QStringLiteral("Hill"));
    EXPECT_EQ(radio.state().contacts[0].type, 2);
    // Degrees are sent as whole millionths: -41.5 becomes -41500000 and 174.25 becomes 174250000.
    EXPECT_EQ(radio.state().contacts[0].latitude, -41500000);
    EXPECT_EQ(radio.state().contacts[0].longitude, 174250000);
    // The next step depends on the contact being in the database, which may happen after the
    // success bar is shown.
    ASSERT_TRUE(runUntil([&] { return await(database->getContact(key)).has_value(); }));

    // Stored now: the second question, and no keeps it.
    const int written = radio.receivedFrames(9).size();
    add({true, false});
    ASSERT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(presenter.confirmations[1].title, QStringLiteral("Contact Already Exists"));
    EXPECT_EQ(radio.receivedFrames(9).size(), written);
    EXPECT_TRUE(presenter.messageBars.empty());

    // Declined at the first question: nothing is asked of the radio.
    add({false});
    EXPECT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(radio.receivedFrames(9).size(), written);

    // A radio that refuses: the failure under its title.
    radio.setReplies(9, {FakeRadioFrames::error(3)});
    // The contact is stored by now, so both questions come up and both need a yes before the radio
    // gets to refuse.
    add({true, true});
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to add contact!"));
}

// Counts node loads to follow the steps: 1 after opening, 2 after the upload, 3 after the own
// removal and 4 after the marker's. The declined removal at the end must leave it at 4.
TEST_F(InternetMapTest, UploadsAndRemovalsAreSignedAndLoadTheNodesAgain) {
    web.nodesBody = testing_support::ToolsWebService::generatedNodes(2);
    InternetMapScreenState *state = open();
    ASSERT_TRUE(state);
    const auto nodeLoads = [&] { return requestsTo("/api/v1/map/nodes").size(); };

    // Add me: the question lists what is shared, then a signed upload.
    presenter.confirmAnswers = {true};
    state->addMe();
    // The request is recorded before its answer has been handled, so the wait also needs the
    // loading flag to clear. Otherwise the next step could start in the middle of a load.
    ASSERT_TRUE(runUntil([&] { return nodeLoads() == 2 && !state->loading(); }));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Add Map Marker"));
    EXPECT_EQ(
        presenter.confirmations[0].message,
        QStringLiteral(
            "Are you sure you want to add yourself to the internet map?\nThe following information will be shared "
            "publicly:\n- Name\n- Public Key\n- Position (Latitude/Longitude)\n- Radio Settings"));
    const auto uploads = requestsTo("/api/v1/map/add");
    ASSERT_EQ(uploads.size(), 1u);
    const auto upload = nlohmann::json::parse(uploads[0]->body.toStdString());
    EXPECT_EQ(upload["public_key"], kOwnKeyHex.toStdString());
    const QByteArray data = QByteArray::fromStdString(upload["data"].get<std::string>());
    // The signature covers the SHA-256 of the data, not the data itself. The expected value joins
    // two 32-byte hashes made from that digest, 64 bytes or 128 hexadecimal digits, and is
    // recomputed from the text actually uploaded.
    const QByteArray digest = CryptoUtil::sha256(data);
    EXPECT_EQ(upload["signature"],
              (CryptoUtil::sha256(digest) + CryptoUtil::sha256(digest + 'x')).toHex().toStdString());
    EXPECT_TRUE(data.contains("trellune://")) << data.toStdString();

    // Remove me, and a node's marker: each asked first.
    presenter.confirmAnswers = {true};
    state->removeMe();
    ASSERT_TRUE(runUntil([&] { return nodeLoads() == 3 && !state->loading(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Remove Map Marker"));
    // Opened from the freshly loaded list. Its key is the number 1 padded to 64 digits, which the
    // second removal below must name.
    InternetMapNodeSheetState *sheet = openSheetOf(*state, QStringLiteral("Node 00001"));
    ASSERT_TRUE(sheet);
    presenter.confirmAnswers = {true};
    sheet->choose(InternetMapNodeSheetState::DeleteMarker);
    ASSERT_TRUE(runUntil([&] { return nodeLoads() == 4 && !state->loading(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Delete Marker"));
    const auto removals = requestsTo("/api/v1/map/remove");
    ASSERT_EQ(removals.size(), 2u);
    // What is removed is named by its public key: the own one for removeMe, the tapped node's for
    // the marker.
    EXPECT_EQ(nlohmann::json::parse(removals[0]->body.toStdString())["data"], kOwnKeyHex.toStdString());
    EXPECT_EQ(nlohmann::json::parse(removals[1]->body.toStdString())["data"],
              QStringLiteral("%1").arg(1, 64, 16, QLatin1Char('0')).toStdString());

    // Declined: nothing is sent, nothing loads.
    presenter.confirmAnswers = {false};
    state->removeMe();
    // A declined question sends no request to wait for, so the end of the operation itself is
    // awaited before the counts are compared.
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(requestsTo("/api/v1/map/remove").size(), 2u);
    EXPECT_EQ(nodeLoads(), 4u);
}

} // namespace
