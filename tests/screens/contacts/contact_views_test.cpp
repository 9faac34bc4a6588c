// The contact screens under the test display: each loads with its state in a
// known condition, without a QML warning, names every control, and saves a
// screenshot under screenshots/contacts/.
#include "contact_fixture.h"

#include "map/tile_fetcher.h"
#include "navigation/clipboard_util.h"
#include "navigation/sensor_login_screen.h"
#include "navigation/trace_path_screen.h"
#include "preferences.h"
#include "screens/contacts/contact_command_line_screen_state.h"
#include "screens/contacts/contact_permissions_screen_state.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/contacts/rename_contact_screen_state.h"
#include "screens/contacts/share_contact_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/item_tree.h"
#include "support/qr_pictures.h"
#include "support/screen_registration.h"
#include "support/screenshot_path.h"
#include "support/test_certificate_authority.h"
#include "support/tile_test_server.h"
#include "support/view_test.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;
using testing_support::itemNamed;
using testing_support::runUntil;
using testing_support::shownItemsNamed;

namespace {

// Turns accessibility on before asking, so that items report to it as they would with a screen
// reader running. The interface belongs to Qt's own cache, so callers must not delete it. The
// result is null when no interface can be made, which is why callers that depend on it assert it
// first.
QAccessibleInterface *accessibleOf(QObject *object) {
    QAccessible::setActive(true);
    return QAccessible::queryAccessibleInterface(object);
}

// Runs the contact fixture's fake radio and database beneath a real QML view. A test fills these
// first, then shows a screen through showState(), which makes the state and hands it to the view
// as its screenState, and then waits on properties or accessible names, because much of the
// content arrives only while the event loop runs. The view must go before the state it is bound
// to, both between two screens and at tear-down.
class ContactViewsTest : public testing_support::ViewTest<ContactFixture> {
protected:
    // Loading and drawing a view can hold the event loop longer than the state tests' short
    // radio time-outs on a busy machine; these tests wait for answers, never for time-outs.
    RequestTimeouts requestTimeouts() const override {
        // Starts from the default time-outs and changes three of them: the two general radio waits
        // become 5 seconds, while the telemetry margin is set to 100 milliseconds.
        RequestTimeouts timeouts;
        timeouts.radioDefault = timeouts.getContact = std::chrono::seconds(5);
        timeouts.telemetryMargin = std::chrono::milliseconds(100);
        return timeouts;
    }
    void SetUp() override {
        // The base set-up runs first and the tile set-up builds on it. The shared fetcher is then
        // reset with a path under the fixture's folder and given the test authority's certificate,
        // which lets it accept a tile server whose certificate that authority signed.
        ViewTest::SetUp();
        TileFetcher::resetShared(folder.filePath(QStringLiteral("tiles")))
            .addCaCertificates({testing_support::testCertificates().authority});
        // Awaited, so that the layers already point at the local server before a test shows a map.
        testing_support::await(tiles.useForAllLayers());
    }
    void TearDown() override {
        // The reverse of the set-up: the view closes first, because its bindings read the state,
        // then the state goes, and the base fixture with its database and radio goes last.
        closeView();
        shownState.reset();
        ViewTest::TearDown();
    }

    // Takes ready-made arguments and keeps no state alive, so a caller that passes a state must
    // own it for as long as the view exists. The default height of 1400 leaves room for a long
    // page without scrolling.
    void show(const QString &screen, const QVariantMap &arguments, QSize size = QSize(420, 1400)) {
        showView(screen, arguments, size);
    }
    // Shows the view of the screen `screen` with the state `args` make, as
    // the navigator would; the state lives until the next one is shown.
    template <typename State>
    State &showState(const QString &screen, typename State::Args args, QSize size = QSize(420, 1400)) {
        // The old view must be gone before shownState is assigned below, since that assignment
        // destroys the state the old view was bound to.
        view.reset();
        auto state = std::make_unique<State>(std::move(args));
        // The typed reference is taken before ownership moves into shownState, which knows the
        // object only as a QObject. It stays valid until the next showState() call or the
        // tear-down, so a test must not keep it across two screens.
        State &made = *state;
        shownState = std::move(state);
        show(screen, withState(&made), size);
        return made;
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("contacts"), name); }
    // Walks the current view anew on each call, so the list is a snapshot that does not follow
    // later changes.
    QStringList names() const { return testing_support::accessibleNames(view.get()); }
    // Waits until a screen reader finds every one of `expected`.
    bool waitForNames(const QStringList &expected) const {
        // Names are collected again at each try, because rows and delegates can appear after the
        // view has loaded. The comparison is by whole name, order and extra names do not matter,
        // and an empty list succeeds at once.
        return runUntil([&] {
            const QStringList shown = names();
            return std::all_of(expected.begin(), expected.end(),
                               [&](const QString &name) { return shown.contains(name); });
        });
    }

    testing_support::TileTestServer tiles;
    // The state of the screen shown by showState(); goes after the view.
    std::unique_ptr<QObject> shownState;
};

// One contact type with the names expected in addition to the common ones and the names that must
// be absent. The type also serves as the repeated byte of the contact's key. A name in neither
// list is not checked for that type.
struct TypeCase {
    int type;
    const char *screenshot;
    QStringList shown;
    QStringList hidden;
};

} // namespace

// The cards and rows of each type, as a screen reader finds them.
TEST_F(ContactViewsTest, ContactScreenShowsTheCardsAndRowsOfEachType) {
    const QString message = QStringLiteral("Message"), manage = QStringLiteral("Manage"),
                  telemetry = QStringLiteral("Telemetry"), sendMessage = QStringLiteral("Send a Message"),
                  commandLine = QStringLiteral("Command Line"), ping = QStringLiteral("Ping (Zero Hop)"),
                  trace = QStringLiteral("Trace Path"), remote = QStringLiteral("Remote Management"),
                  viewTelemetry = QStringLiteral("View Telemetry");
    // Common to the four types, so the table below lists only what differs between them.
    const QStringList always{QStringLiteral("Favourite"), QStringLiteral("Share"), QStringLiteral("Permissions"),
                             QStringLiteral("View on Map"), QStringLiteral("Remove Contact")};
    // Names are matched whole, so hiding "Message" does not clash with showing "Send a Message",
    // nor "Telemetry" with "View Telemetry". For example, the room has Manage, Ping and Remote
    // Management but neither of the two telemetry names.
    const TypeCase cases[] = {
        {1,
         "contact_chat",
         {message, telemetry, sendMessage, commandLine, viewTelemetry},
         {manage, ping, trace, remote}},
        {2,
         "contact_repeater",
         {manage, telemetry, ping, trace, remote, viewTelemetry},
         {message, sendMessage, commandLine}},
        {3, "contact_room", {manage, ping, remote}, {message, telemetry, viewTelemetry, trace, commandLine}},
        {4, "contact_sensor", {manage, telemetry, remote, viewTelemetry}, {message, ping, trace, commandLine}},
    };
    // The tags in the name are ordinary characters of it, and the saved screenshot shows how the
    // header treats them.
    FakeRadioContact chat = radioContact('\x01', 1, QStringLiteral("Bob <b>Smith</b>"));
    chat.flags = 1;
    chat.latitude = 47'376'900;
    chat.longitude = 8'541'700;
    chat.lastAdvert = uint32_t(now / 1000 - 3600);
    FakeRadioContact repeater = radioContact('\x02', 2, QStringLiteral("Hill Top"));
    repeater.outPathLen = 0x42;
    // Four path bytes followed by 60 zero bytes fill the field to 64 bytes.
    repeater.outPath = QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0');
    // The four keys repeat the bytes 1 to 4, matching the QByteArray(32, char(type)) by which the
    // loops below open each contact.
    addContacts({chat, repeater, radioContact('\x03', 3, QStringLiteral("Club Room")),
                 radioContact('\x04', 4, QStringLiteral("Weather"))});
    // Without its screens, the sensor's management is not offered.
    for (const auto &[type, hidden] : {std::pair{4, QStringList{manage, remote}}}) {
        SCOPED_TRACE(type);
        const testing_support::ScreenAbsenceScope<SensorLoginScreen> noSensorLogin;
        ASSERT_NO_FATAL_FAILURE(
            showState<ContactScreenState>(QStringLiteral("ContactScreen"), {.publicKey = QByteArray(32, char(type))}));
        // Waiting for the names that must appear comes first: on a page that is still loading, the
        // checks for absent names would pass without proving anything.
        EXPECT_TRUE(waitForNames(always + QStringList{telemetry})) << names().join(u'|').toStdString();
        for (const QString &name : hidden)
            EXPECT_FALSE(names().contains(name)) << name.toStdString();
    }
    // Stays registered for the rest of the test, which is what lets the sensor's row in the table
    // expect Manage and Remote Management.
    const testing_support::StandInScreenScope<SensorLoginScreen> sensorLogin;
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.type);
        // Declared outside the macro because the assertion runs its statement in a scope of its
        // own, and the pointer is needed after it.
        const ContactScreenState *state = nullptr;
        ASSERT_NO_FATAL_FAILURE(state = &showState<ContactScreenState>(QStringLiteral("ContactScreen"),
                                                                       {.publicKey = QByteArray(32, char(c.type))}));
        // The contact is read from the database after the state is made, so the cards of its type
        // can be judged only once it has arrived.
        ASSERT_TRUE(runUntil([&] { return state->hasContact(); }));
        EXPECT_TRUE(waitForNames(always + c.shown)) << names().join(u'|').toStdString();
        // A single snapshot, taken after the expected names have appeared, serves all the checks
        // for absent names.
        const QStringList shown = names();
        for (const QString &name : c.hidden)
            EXPECT_FALSE(shown.contains(name)) << name.toStdString();
        expectNoAccessibilityProblems();
        screenshot(QString::fromLatin1(c.screenshot));
    }
    expectNoWarnings();
}

TEST_F(ContactViewsTest, ContactScreenWithoutARowShowsTheUnknownHeader) {
    // No contact was added with this key, so the state finds no row for it.
    ASSERT_NO_FATAL_FAILURE(showState<ContactScreenState>(QStringLiteral("ContactScreen"),
                                                          {.publicKey = QByteArray(32, '\x09')}, QSize(420, 900)));
    auto *name = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("displayName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("???"));
    EXPECT_TRUE(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("unknownAvatar"))->isVisible());
    // Favourite needs a stored contact to act on, while Share is still offered for a bare key.
    EXPECT_FALSE(names().contains(QStringLiteral("Favourite")));
    EXPECT_TRUE(names().contains(QStringLiteral("Share")));
    screenshot(QStringLiteral("contact_unknown"));
    expectNoWarnings();
}

TEST_F(ContactViewsTest, TelemetryScreenShowsItsChannelsCardsAndMap) {
    addContacts({radioContact('\x44', 4, QStringLiteral("Weather"))});
    // Battery, current and power on channel 1 with a position; a temperature on channel 2.
    testing_support::await(database->saveContactTelemetry(QByteArray(32, '\x44'), QByteArray::fromHex("01740172"
                                                                                                      "01750064"
                                                                                                      "01800001"
                                                                                                      "0188"
                                                                                                      "07a508"
                                                                                                      "014c08"
                                                                                                      "0004e2"
                                                                                                      "02670100")));
    QObject *state = nullptr;
    ASSERT_NO_FATAL_FAILURE(state = &showState<ContactTelemetryScreenState>(QStringLiteral("ContactTelemetryScreen"),
                                                                            {.publicKey = QByteArray(32, '\x44')},
                                                                            QSize(420, 1000)));
    ASSERT_TRUE(runUntil([&] { return state->property("hasTelemetry").toBool(); }));
    // The map of the channel-1 position, among the list's delegates.
    QQuickItem *map = nullptr;
    // The map sits in a list delegate that may not exist yet, so the search is repeated until it
    // succeeds, and the found item is kept for the checks below.
    ASSERT_TRUE(runUntil([&] {
        map = itemNamed(view->rootObject(), QStringLiteral("telemetryMap"));
        return map != nullptr;
    }));
    EXPECT_DOUBLE_EQ(map->property("zoom").toDouble(), 15.0);
    // Tiles are fetched and decoded after the map appears, so this wait has a longer bound of 10
    // seconds. One loaded tile is enough to show that the map draws from the test server.
    ASSERT_TRUE(runUntil([&] { return map->property("loadedTiles").toInt() > 0; }, 10s));
    EXPECT_TRUE(waitForNames({QStringLiteral("Channel 1"), QStringLiteral("Copy"), QStringLiteral("Reload")}))
        << names().join(u'|').toStdString();
    expectNoAccessibilityProblems();
    screenshot(QStringLiteral("contact_telemetry"));

    // Automatic update on: the strip's second line and its stop button.
    QMetaObject::invokeMethod(state, "startAutoUpdate");
    EXPECT_TRUE(waitForNames({QStringLiteral("Stop Auto Update")})) << names().join(u'|').toStdString();
    screenshot(QStringLiteral("contact_telemetry_auto_update"));
    // Switched off again so that no further automatic updates are asked for while the test ends.
    QMetaObject::invokeMethod(state, "stopAutoUpdate");
    expectNoWarnings();
}

TEST_F(ContactViewsTest, TelemetryScreenWithoutReadingsShowsItsEmptyState) {
    addContacts({radioContact('\x44', 4, QStringLiteral("Weather"))});
    // The fake radio answers at once with an error, and no reading was saved, so the empty state
    // follows from a refusal and the test need not sit through a time-out.
    radio.setHandler(39, [this](const QByteArray &) { radio.send(FakeRadioFrames::error(1)); });
    ASSERT_NO_FATAL_FAILURE(showState<ContactTelemetryScreenState>(
        QStringLiteral("ContactTelemetryScreen"), {.publicKey = QByteArray(32, '\x44')}, QSize(420, 640)));
    // The item exists from the start and only its visibility changes, so it is looked up once and
    // then watched.
    auto *empty = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("emptyState"));
    ASSERT_TRUE(runUntil([&] { return empty->isVisible(); }));
    EXPECT_TRUE(names().contains(QStringLiteral("Retry")));
    screenshot(QStringLiteral("contact_telemetry_unavailable"));
    expectNoWarnings();
}

TEST_F(ContactViewsTest, PermissionsScreenShowsTheCommandLineQuestionToChatUsersOnly) {
    FakeRadioContact chat = radioContact('\x11', 1, QStringLiteral("Bob"));
    chat.flags = 0x03;
    addContacts({chat, radioContact('\x22', 2, QStringLiteral("Hill"))});
    for (const char key : {'\x11', '\x22'}) {
        QObject *state = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            state = &showState<ContactPermissionsScreenState>(QStringLiteral("ContactPermissionsScreen"),
                                                              {.publicKey = QByteArray(32, key)}, QSize(420, 1000)));
        // Both conditions are needed: loading must have ended, and the subtitle must have been
        // filled, before the question's visibility means anything.
        ASSERT_TRUE(runUntil(
            [&] { return !state->property("loading").toBool() && !state->property("subtitle").toString().isEmpty(); }));
        auto *cli = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("remoteCliQuestion"));
        ASSERT_TRUE(cli);
        // Compares visibility with the expected value for the key: shown for 0x11, the chat user,
        // and hidden for 0x22, the repeater. The item itself is present in both cases.
        EXPECT_TRUE(runUntil([&] { return cli->isVisible() == (key == '\x11'); }));
        expectNoAccessibilityProblems();
        if (key == '\x11') {
            EXPECT_TRUE(state->property("allowTelemetryBase").toBool());
            screenshot(QStringLiteral("contact_permissions"));
        }
    }
    expectNoWarnings();
}

TEST_F(ContactViewsTest, RenameScreenShowsBothNames) {
    FakeRadioContact chat = radioContact('\x11', 1, QStringLiteral("Robert"));
    addContacts({chat});
    // Must finish before storedContact() is read on the next line, since the state receives a copy
    // of the row that has to hold the custom name already.
    testing_support::await(RequestManager::renameContact(QByteArray(32, '\x11'), QStringLiteral("Bob <i>x</i>")));
    // This state lives on the stack rather than in shownState, so the test itself has to drop the
    // view before leaving the scope.
    RenameContactScreenState state({.contact = *storedContact('\x11')});
    ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("RenameContactScreen"),
                                 {{QStringLiteral("screenState"), QVariant::fromValue(&state)}}, QSize(420, 400)));
    auto *custom = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("customNameField"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->property("text").toString(), QStringLiteral("Bob <i>x</i>"));
    expectNoAccessibilityProblems();
    screenshot(QStringLiteral("rename_contact"));
    // The view goes before its state.
    view.reset();
    expectNoWarnings();
}

// The drawn code holds exactly the link that the menu copies.
TEST_F(ContactViewsTest, ShareScreenDrawsTheCopiedLinkAsItsQrCode) {
    const QByteArray key = QByteArray(32, '\x42');
    QObject *state = nullptr;
    ASSERT_NO_FATAL_FAILURE(state = &showState<ShareContactScreenState>(
                                QStringLiteral("ShareContactScreen"),
                                {.type = 3, .name = QStringLiteral("Café Room 2"), .publicKey = key}, QSize(420, 640)));
    const QString link = state->property("link").toString();
    // The name is encoded as in a form: the é becomes its two UTF-8 bytes, %C3%A9, and each space
    // becomes a plus sign, so "Café Room 2" reads Caf%C3%A9+Room+2.
    EXPECT_TRUE(link.contains(QStringLiteral("name=Caf%C3%A9+Room+2"))) << link.toStdString();
    auto *code = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("qrCode"));
    ASSERT_TRUE(code);
    QImage shot;
    std::optional<QString> scanned;
    // Grabs the window again at each try, because the code may not be drawn in the first frame.
    // The item's rectangle is mapped to scene coordinates and rounded outwards, so no edge of the
    // code is cut off. Scene units are used directly as image pixels, which holds at a device
    // pixel ratio of 1.
    EXPECT_TRUE(runUntil([&] {
        shot = view->grabWindow();
        scanned = qr_fixtures::readQrCode(
            shot.copy(code->mapRectToScene(QRectF(0, 0, code->width(), code->height())).toAlignedRect()));
        return scanned == std::optional(link);
    })) << scanned.value_or(QStringLiteral("no code")).toStdString();
    QMetaObject::invokeMethod(state, "copyLink");
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(ClipboardUtil::readText(), std::optional(link));
    expectNoAccessibilityProblems();
    // Saves the very frame that was scanned instead of grabbing another, so the picture shows the
    // code that was checked.
    shot.save(testing_support::screenshotPath(QStringLiteral("contacts"), QStringLiteral("share_contact")));
    expectNoWarnings();
}

// The title names the contact as plain text; the banner shows until closed;
// the console holds only the command-line traffic with the contact, each line
// one row read once, whose press opens what its long press opens.
TEST_F(ContactViewsTest, CommandLineScreenShowsTheBannerAndOnlyTheConsoleLines) {
    addContacts(
        {radioContact('\x11', 1, QStringLiteral("Bob <b>B</b>")), radioContact('\x12', 1, QStringLiteral("Ann"))});
    const QByteArray bob(32, '\x11'), ann(32, '\x12'), own = radio.state().publicKey;
    // Both directions go through the same insert with the two keys swapped: the peer comes first
    // for an own line, the own key first for a received one. Each insert is awaited, so rows are
    // stored in call order even though they share one timestamp.
    const auto store = [&](const QByteArray &peer, const char *text, int txtType, bool mine) {
        testing_support::await(database->insertOutgoingContactMessage(
            0, mine ? peer : own, mine ? own : peer, 1'700'000'000, SentResponse{}, QString::fromUtf8(text), txtType));
    };
    // An ordinary chat message, stored with type 0 where the command lines have type 1, so the
    // console must leave it out.
    store(bob, "are you there?", 0, false);
    store(bob, "ver", 1, true);
    store(bob, "v1.14.0 <i>beta</i>", 1, false);
    // The numbered traffic of the settings screens, and another contact's line.
    store(bob, "0a|get name", 1, true);
    store(bob, "0a|> Bob", 1, false);
    store(ann, "clock", 1, true);
    ASSERT_NO_FATAL_FAILURE(showState<ContactCommandLineScreenState>(
        QStringLiteral("ContactCommandLineScreen"), {.contact = *storedContact('\x11')}, QSize(420, 640)));
    auto *lines = itemNamed(view->rootObject(), QStringLiteral("consoleLines"));
    ASSERT_TRUE(lines);
    // Six messages are stored, and just two of them, "ver" and its answer, belong in the console.
    ASSERT_TRUE(runUntil([&] { return shownItemsNamed(lines, QStringLiteral("consoleLine")).size() == 2; }));

    QAccessibleInterface *title = accessibleOf(itemNamed(view->rootObject(), QStringLiteral("titleButton")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Command Line, Bob <b>B</b>"));
    auto *subtitle = itemNamed(view->rootObject(), QStringLiteral("subtitleLabel"));
    EXPECT_EQ(subtitle->property("textFormat").toInt(), int(Qt::PlainText));
    auto *banner = itemNamed(view->rootObject(), QStringLiteral("remoteCliBanner"));
    ASSERT_TRUE(banner && banner->isVisible());
    EXPECT_EQ(banner->property("text").toString(),
              QStringLiteral("The owner of this node must grant you Remote CLI permissions to use the command line."));

    const QStringList shown = names();
    EXPECT_TRUE(shown.contains(QStringLiteral("Delete Command History")));
    // The pattern matches some part of each of the six stored texts, so a line that wrongly got
    // through would stay in the filtered list and break the comparison. Sorting makes the check
    // independent of the order of the walk, and puts "> ver" before "v1.14.0".
    QStringList lineNames = shown.filter(QRegularExpression(QStringLiteral("ver|beta|there|\\||clock")));
    lineNames.sort();
    EXPECT_EQ(lineNames, (QStringList{QStringLiteral("> ver"), QStringLiteral("v1.14.0 <i>beta</i>")}));
    QAccessibleInterface *list = accessibleOf(lines);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Command Line"));
    expectNoAccessibilityProblems();
    screenshot(QStringLiteral("contact_command_line"));

    // Each line is read once, as a row with nothing under it; pressing one
    // opens its menu, with Send Again for the own line only.
    const QList<QQuickItem *> rows = shownItemsNamed(view->rootObject(), QStringLiteral("consoleLine"));
    ASSERT_EQ(rows.size(), 2);
    // The menu is built on the first press.
    EXPECT_FALSE(view->rootObject()->findChild<QObject *>(QStringLiteral("consoleLineMenu")));
    for (QQuickItem *row : rows) {
        QAccessibleInterface *line = accessibleOf(row);
        SCOPED_TRACE(line->text(QAccessible::Name).toStdString());
        EXPECT_EQ(line->role(), QAccessible::ListItem);
        EXPECT_EQ(line->childCount(), 0);
        line->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Looked up after the press, as the menu does not exist before the first one.
        auto *menu = view->rootObject()->findChild<QObject *>(QStringLiteral("consoleLineMenu"));
        ASSERT_TRUE(menu);
        // A generous bound: the opening animates, which takes its frames on a busy machine.
        ASSERT_TRUE(runUntil([&] { return menu->property("opened").toBool(); }, 30s));
        // Tells an own line by the prefix the console adds. The menu's text leaves that prefix
        // out: the row "> ver" gives "ver", which is what would be sent again.
        const bool own = line->text(QAccessible::Name).startsWith(QStringLiteral("> "));
        EXPECT_EQ(menu->property("canSendAgain").toBool(), own);
        EXPECT_EQ(menu->property("lineText").toString(),
                  own ? QStringLiteral("ver") : QStringLiteral("v1.14.0 <i>beta</i>"));
        QMetaObject::invokeMethod(menu, "close");
        // The menu must be fully closed before the next row is pressed. Otherwise the wait for
        // "opened" could be satisfied by the menu still showing for the previous row.
        ASSERT_TRUE(runUntil([&] { return !menu->property("visible").toBool(); }, 30s));
    }

    // The banner's close button, pressed by a screen reader, closes it for good.
    QAccessibleInterface *close = accessibleOf(banner->findChild<QQuickItem *>(QStringLiteral("closeButton")));
    ASSERT_TRUE(close);
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(runUntil([&] { return !banner->isVisible(); }));
    // Hiding the banner is not enough: the choice must also reach the stored preference, which is
    // what keeps it closed on later visits.
    EXPECT_TRUE(testing_support::await(Preferences::hasSeenRemoteCliRequiresPermission().get()));
    expectNoWarnings();
}
