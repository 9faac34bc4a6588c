/*
 * Opens the login, management and settings screens for a remote node against a fake radio and a
 * test database, checks what they draw and saves screenshots. A test first stores what the node
 * and database should answer, then builds a screen state, then shows the QML view bound to it.
 * Replies and rows arrive asynchronously, so most checks poll with a time limit, often until the
 * app bar carries the node's name. One test may show several screens in turn: the view is replaced
 * while states made through the fixture stay alive until tear-down.
 */
#include "remote_fixture.h"

#include "preferences.h"
#include "screens/remote/access_control_screen_state.h"
#include "screens/remote/change_admin_password_screen_state.h"
#include "screens/remote/change_advert_intervals_screen_state.h"
#include "screens/remote/change_guest_password_screen_state.h"
#include "screens/remote/change_identity_key_screen_state.h"
#include "screens/remote/change_owner_info_screen_state.h"
#include "screens/remote/change_position_screen_state.h"
#include "screens/remote/network_settings_screen_state.h"
#include "screens/remote/repeat_settings_screen_state.h"
#include "screens/remote/repeater_command_help_screen_state.h"
#include "screens/remote/repeater_login_screen_state.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/room_login_screen_state.h"
#include "screens/remote/room_management_screen_state.h"
#include "screens/remote/room_server_read_only_settings_screen_state.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/screen_registration.h"
#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

// Pulls in the statically linked QML module, which the linker could otherwise drop, leaving the
// screens' types unknown to the engine. The macro must stay outside the unnamed namespace, because
// it refers to a function the plugin defines globally.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// 64 hex digits, which decode to a 32-byte key. The owner information test expects the node stored
// under this key to be called Hilltop.
const QString kViewsNodeHex = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// Each remote-management screen under the test display in a known state,
// without a QML warning; screenshots under remote-management/.
class RemoteViewsTest : public testing_support::ViewTest<RemoteTest> {
protected:
    RequestTimeouts requestTimeouts() const override { return patientTimeouts(); }
    // The view is closed and its pending events are run before the states go, because the QML
    // holds bare pointers to them. Clearing the states first would leave live bindings on
    // destroyed objects.
    void TearDown() override {
        closeView();
        processEvents();
        states.clear();
        ViewTest::TearDown();
    }

    // A screen's state made from its arguments, as the navigator makes it; it
    // outlives the views shown with it.
    template <typename State> State &make(typename State::Args args) {
        // The vector owns the states through pointers, so a returned reference stays valid when
        // later calls make the vector grow. The cast back from QObject is sound because the
        // element was created as a State on the line above.
        states.push_back(std::make_unique<State>(std::move(args)));
        return static_cast<State &>(*states.back());
    }
    // Wraps the state as the view's arguments and hands over to the overload below. Tests that
    // build the argument map themselves call that one directly.
    void show(const QString &screen, QObject &state) { show(screen, withState(&state)); }
    void show(const QString &screen, const QVariantMap &arguments) { showView(screen, arguments, {420, 760}); }
    // What the app bar shows under the title: the node's name once its row is read.
    QString subtitle() const {
        // Gives an empty string while the root has no header, so it can be polled from the moment
        // the view exists.
        auto *header = qvariant_cast<QQuickItem *>(view->rootObject()->property("header"));
        return header ? header->property("subtitle").toString() : QString();
    }
    void screenshot(const QString &name, const QString &family = QStringLiteral("remote-management")) {
        saveScreenshot(family, name);
    }

    // A console line from here and one from the node.
    void storeConsoleLines() {
        // Both lines go in through the same call; swapping the two keys is what makes the second
        // one come from the node. The console marks the first with a leading "> " and shows the
        // second bare.
        const QByteArray own = radio.state().publicKey;
        await(database->insertOutgoingContactMessage(0, nodeKey, own, 1700000000, SentResponse{}, QStringLiteral("ver"),
                                                     1));
        await(database->insertOutgoingContactMessage(0, own, nodeKey, 1700000000, SentResponse{},
                                                     QStringLiteral("v1.14.0"), 1));
    }
    // The console's lines are rows a screen reader reads and presses: no
    // problem in the shown tab, and each line's name is its text.
    void expectAccessibleConsoleLines() {
        // Expects exactly two lines, so storeConsoleLines must have run once and the console tab
        // must be the current one. An ASSERT here returns from this helper alone, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        auto *lines = child(QStringLiteral("consoleLines"));
        ASSERT_TRUE(lines);
        ASSERT_TRUE(runUntil([&] { return lines->property("count").toInt() == 2; }));
        // The lines are read once the view has built their rows.
        EXPECT_TRUE(runUntil(
            [&] {
                const QStringList names = testing_support::accessibleNames(view.get());
                return names.contains(QStringLiteral("> ver")) && names.contains(QStringLiteral("v1.14.0"));
            },
            20s))
            << testing_support::accessibleNames(view.get()).join(u',').toStdString();
        // Having the right names does not mean the rows are laid out yet, so a frame is awaited
        // before the accessibility check looks at the tab.
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
        expectNoAccessibilityProblems();
    }

    // Held as QObject so that states of different screens share one list; its virtual destructor
    // destroys each as its own type.
    std::vector<std::unique_ptr<QObject>> states;
};

TEST_F(RemoteViewsTest, LoginScreens) {
    // Both records are written before the screen state is made: the password is to be filled in
    // when the screen opens, and the session information is to bring up the resume button.
    await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("secret")));
    await(database->setLastRemoteManagementSessionInfo(nodeKey, 2, true));
    show(QStringLiteral("RepeaterLoginScreen"), make<RepeaterLoginScreenState>({.contact = storedNode()}));
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("resumeSessionButton")); }, 20s));
    EXPECT_EQ(child(QStringLiteral("passwordInput"))->property("text").toString(), QStringLiteral("secret"));
    // Qt's TextInput echo modes: 2 is Password, which masks the text, and 0 is Normal. The eye
    // button must switch between them, 2 to 0 and back to 2, with its accessible name changing
    // from Show to Hide.
    EXPECT_EQ(child(QStringLiteral("passwordInput"))->property("echoMode").toInt(), 2);
    // The eye button and the back arrow are named by what they do.
    QQuickItem *eye = child(QStringLiteral("showPasswordButton"));
    EXPECT_EQ(testing_support::accessibleName(eye), QStringLiteral("Show"));
    EXPECT_EQ(testing_support::accessibleName(child(QStringLiteral("backButton"))), QStringLiteral("Back"));
    // Invoking a signal by name emits it, so the button's handler runs without a pointer event
    // having to hit the button.
    QMetaObject::invokeMethod(eye, "clicked");
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("passwordInput"))->property("echoMode").toInt() == 0; }));
    EXPECT_EQ(testing_support::accessibleName(eye), QStringLiteral("Hide"));
    QMetaObject::invokeMethod(eye, "clicked");
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("passwordInput"))->property("echoMode").toInt() == 2; }));
    screenshot(QStringLiteral("repeater_login"));

    // A long press on "Log In" offers the three paths, each with its icon, title and subtitle.
    QMetaObject::invokeMethod(child(QStringLiteral("loginButton")), "longPressStarted");
    // A popup is a plain QObject and not an item in the visual tree, so it is looked up as an
    // object under the root.
    QObject *pathMenu = view->rootObject()->findChild<QObject *>(QStringLiteral("pathMenu"));
    ASSERT_TRUE(pathMenu);
    // A popup's opened property turns true only after its enter transition has ended, so the sizes
    // and visibility read below are settled.
    ASSERT_TRUE(runUntil([&] { return pathMenu->property("opened").toBool(); }));
    // The strings are raw UTF-8 literals. Titles contain a bullet and must be read back with
    // fromUtf8, while object and icon names are plain ASCII, for which fromLatin1 is enough.
    struct PathEntry {
        const char *name, *icon, *title, *subtitle;
    };
    for (const PathEntry &path :
         {PathEntry{"loginViaPath", "route", "Log In", "Log in via current path."},
          PathEntry{"loginDirect", "connect_without_contact", "Log In • Direct", "Log in directly to this repeater."},
          PathEntry{"loginFlood", "cell_tower", "Log In • Flood", "Log in via all repeaters."}}) {
        auto *entry = pathMenu->findChild<QQuickItem *>(QString::fromLatin1(path.name));
        ASSERT_TRUE(entry) << path.name;
        // Looks up a piece inside the current entry only, since the three entries use the same
        // object names for their icon, title and subtitle.
        const auto part = [&](const char *name) { return entry->findChild<QQuickItem *>(QString::fromLatin1(name)); };
        EXPECT_EQ(part("entryIcon")->property("name").toString(), QString::fromLatin1(path.icon));
        EXPECT_TRUE(part("entryIcon")->isVisible()) << path.name;
        EXPECT_EQ(part("entryTitle")->property("text").toString(), QString::fromUtf8(path.title));
        EXPECT_EQ(part("entrySubtitle")->property("text").toString(), QString::fromUtf8(path.subtitle));
        EXPECT_TRUE(part("entrySubtitle")->isVisible()) << path.name;
        // The menu is wide enough for the whole subtitle.
        EXPECT_GE(part("entrySubtitle")->width(), part("entrySubtitle")->implicitWidth()) << path.name;
        // A screen reader gets the title alone; the subtitle must not be run into the name.
        EXPECT_EQ(testing_support::accessibleName(entry), QString::fromUtf8(path.title));
    }
    EXPECT_EQ(pathMenu->property("background").value<QObject *>()->property("radius").toInt(), 12);
    screenshot(QStringLiteral("repeater_login_paths"));
    QMetaObject::invokeMethod(pathMenu, "close");
    // Closing runs an exit transition, and visible stays true until it is over. Waiting for it
    // keeps the menu from still being on its way out when the next view takes over.
    ASSERT_TRUE(runUntil([&] { return !pathMenu->property("visible").toBool(); }));

    show(QStringLiteral("RoomLoginScreen"), make<RoomLoginScreenState>({.contact = storedNode()}));
    // The password and session information stored above are still in the database, yet the room
    // screen must not offer to resume. The button has to exist, merely hidden, because it is
    // dereferenced here.
    EXPECT_FALSE(child(QStringLiteral("resumeSessionButton"))->isVisible());
    screenshot(QStringLiteral("room_login"));
    expectNoWarnings();
}

TEST_F(RemoteViewsTest, RepeaterManagementAsAdministratorAndGuest) {
    // The preference must be on before the state is made: the test never asks for a status itself,
    // yet waits for the status rows to appear.
    await(Preferences::isRemoteManagementAutoFetchStatusEnabled().set(true));
    status = statusBytes(QByteArray::fromHex("0000000009000000"));
    storeConsoleLines();
    auto &screenState = make<RepeaterManagementScreenState>(
        {.publicKey = nodeKey, .isAdmin = true, .clockAtLogin = 1700000000, .firmwareLevel = 2});
    show(QStringLiteral("RepeaterManagementScreen"), screenState);
    // The status rows and the node's name arrive independently, so both are awaited together
    // before the first screenshot.
    ASSERT_TRUE(runUntil(
        [&] { return childShown(QStringLiteral("statusRows")) && subtitle() == QStringLiteral("Hilltop"); }, 20s));
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("roleBanner")); }, 20s));
    screenshot(QStringLiteral("repeater_admin_status"));
    ASSERT_TRUE(child(QStringLiteral("managementTabs")));
    // For an administrator tab 0 is the status, 1 the command line and 2 the settings. The role
    // banner belongs to the status and must go when the command line opens.
    screenState.setCurrentTab(1);
    EXPECT_TRUE(runUntil([&] { return !childShown(QStringLiteral("roleBanner")); }, 20s));
    ASSERT_NO_FATAL_FAILURE(expectAccessibleConsoleLines());
    screenshot(QStringLiteral("repeater_admin_command_line"));
    screenState.setCurrentTab(2);
    // The field can be on show before the node's row has been read, so its text is awaited along
    // with its visibility.
    EXPECT_TRUE(runUntil(
        [&] {
            return childShown(QStringLiteral("nameField")) &&
                   child(QStringLiteral("nameField"))->property("text").toString() == QStringLiteral("Hilltop");
        },
        20s));
    screenshot(QStringLiteral("repeater_admin_settings"));
    // Every row's screen is built: each shows.
    EXPECT_TRUE(childShown(QStringLiteral("manageRegionsRow")));
    EXPECT_TRUE(childShown(QStringLiteral("neighboursRow")));
    EXPECT_TRUE(childShown(QStringLiteral("identityKeyRow")));
    EXPECT_TRUE(childShown(QStringLiteral("networkSettingsRow")));
    ASSERT_TRUE(child(QStringLiteral("nameField")));
    EXPECT_EQ(child(QStringLiteral("nameField"))->property("text").toString(), QStringLiteral("Hilltop"));

    // The same node opened again as a guest. The administrator's state lives on in the fixture,
    // but the new view is bound to this one alone.
    show(QStringLiteral("RepeaterManagementScreen"),
         make<RepeaterManagementScreenState>({.publicKey = nodeKey, .isAdmin = false}));
    EXPECT_TRUE(runUntil(
        [&] { return childShown(QStringLiteral("statusRows")) && subtitle() == QStringLiteral("Hilltop"); }, 20s));
    screenshot(QStringLiteral("repeater_guest_status"));
    // Stricter than asking whether it is shown: child must find no name field at all in the
    // guest's view.
    EXPECT_FALSE(child(QStringLiteral("nameField")));
    expectNoWarnings();
}

TEST_F(RemoteViewsTest, RoomManagementOpensOnSettings) {
    // The rows of built screens show and open them for the node.
    auto &screenState = make<RoomManagementScreenState>({.publicKey = nodeKey, .firmwareLevel = 1});
    show(QStringLiteral("RoomManagementScreen"), screenState);
    EXPECT_TRUE(runUntil(
        [&] { return childShown(QStringLiteral("nameField")) && childShown(QStringLiteral("syncClockRow")); }, 20s));
    for (const char *row : {"advertIntervalsRow", "positionRow", "accessControlRow", "adminPasswordRow",
                            "guestPasswordRow", "readOnlySettingsRow"})
        EXPECT_TRUE(childShown(QString::fromLatin1(row))) << row;
    screenshot(QStringLiteral("room_admin_settings"));
    // Tapping the row asks the navigator for the next screen. The test reads the state from the
    // top of the navigator's stack and checks that it was given the same node; the view itself
    // stays on the room, which the console check below relies on.
    QMetaObject::invokeMethod(child(QStringLiteral("guestPasswordRow")), "tapped");
    ASSERT_TRUE(navigator.top<ChangeGuestPasswordScreenState>());
    EXPECT_EQ(navigator.top<ChangeGuestPasswordScreenState>()->publicKey(), nodeKey);
    // Unlike in the repeater test, the lines are stored when the screen is already open, so a
    // state made before they existed must still come to show them.
    storeConsoleLines();
    screenState.setCurrentTab(1);
    ASSERT_NO_FATAL_FAILURE(expectAccessibleConsoleLines());
    expectNoWarnings();
}

TEST_F(RemoteViewsTest, HelpAndOwnerInformation) {
    RepeaterCommandHelpScreenState help({});
    show(QStringLiteral("RepeaterCommandHelpScreen"), {{QStringLiteral("screenState"), QVariant::fromValue(&help)}});
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("helpList")); }, 20s));
    screenshot(QStringLiteral("command_help"));
    // The owner information is handed over complete: firmware version, name and a free text of two
    // lines. The screenshot therefore covers text with a line break in it.
    ViewOwnerInfoScreenState ownerInfo({.publicKey = QByteArray::fromHex(kViewsNodeHex.toLatin1()),
                                        .ownerInfo = {QStringLiteral("v1.9.0"), QStringLiteral("Hilltop"),
                                                      QStringLiteral("Ring 555 0100\nhttps://example.org")}});
    show(QStringLiteral("ViewOwnerInfoScreen"), {{QStringLiteral("screenState"), QVariant::fromValue(&ownerInfo)}});
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("firmwareVersionRow")); }, 20s));
    screenshot(QStringLiteral("view_owner_info"));
    ChangeOwnerInfoScreenState change({.publicKey = QByteArray::fromHex(kViewsNodeHex.toLatin1())});
    show(QStringLiteral("ChangeOwnerInfoScreen"), {{QStringLiteral("screenState"), QVariant::fromValue(&change)}});
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    screenshot(QStringLiteral("change_owner_info"));
    expectNoWarnings();
}

// The node setting screens with their fields filled and a mode known.
TEST_F(RemoteViewsTest, NodeSettingScreens) {
    // These screenshots go to the same folder as those of the neighbours and regions screens, not
    // to this fixture's default one.
    const QString family = QStringLiteral("remote-node-tools");
    auto &admin = make<ChangeAdminPasswordScreenState>(
        {.publicKey = nodeKey, .explanation = QStringLiteral("The admin password allows full remote management.")});
    // Set before the view exists, so the field has to take its first text from the state.
    admin.setPassword(QStringLiteral("secret"));
    show(QStringLiteral("ChangeAdminPasswordScreen"), admin);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    EXPECT_EQ(child(QStringLiteral("passwordInput"))->property("echoMode").toInt(), 2); // hidden
    QMetaObject::invokeMethod(child(QStringLiteral("showPasswordButton")), "clicked");
    // Read without polling: the emitted click runs its handler directly on this thread, so the
    // state and the field have both changed when the call returns.
    EXPECT_FALSE(admin.isPasswordHidden());
    EXPECT_EQ(child(QStringLiteral("passwordInput"))->property("echoMode").toInt(), 0);
    screenshot(QStringLiteral("admin_password"), family);
    expectNoAccessibilityProblems();

    auto &guest = make<ChangeGuestPasswordScreenState>({.publicKey = nodeKey});
    show(QStringLiteral("ChangeGuestPasswordScreen"), guest);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));

    auto &intervals = make<ChangeAdvertIntervalsScreenState>({.publicKey = nodeKey});
    // Intervals are edited as text, so the field must show exactly the string set here.
    intervals.setZeroHopInterval(QStringLiteral("120"));
    show(QStringLiteral("ChangeAdvertIntervalsScreen"), intervals);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    EXPECT_EQ(child(QStringLiteral("zeroHopInput"))->property("text").toString(), QStringLiteral("120"));
    screenshot(QStringLiteral("advert_intervals"), family);
    expectNoAccessibilityProblems();

    auto &position = make<ChangePositionScreenState>(
        {.publicKey = nodeKey, .notice = QStringLiteral("The position is broadcast publicly.")});
    show(QStringLiteral("ChangePositionScreen"), position);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    // A pair typed into the latitude field fills both.
    child(QStringLiteral("latitudeInput"))->setProperty("text", QStringLiteral("-41.2865,174.7762"));
    // The comma splits the pair: the part before it, -41.2865, is the latitude, and 174.7762 moves
    // to the other field. This happens as the text changes, so no wait is needed.
    EXPECT_EQ(child(QStringLiteral("longitudeInput"))->property("text").toString(), QStringLiteral("174.7762"));
    EXPECT_TRUE(runUntil(
        [&] {
            return child(QStringLiteral("getPositionButton"))->property("label") == QStringLiteral("Get from Repeater");
        },
        20s));
    screenshot(QStringLiteral("position"), family);
    expectNoAccessibilityProblems();

    auto &repeat = make<RepeatSettingsScreenState>({.publicKey = nodeKey});
    // Only the fake node knows the value at this point. The screen does not ask by itself, so the
    // status reads Unknown until getMode brings back "on", which is shown as Enabled.
    radio.state().remoteNodes[nodeKey].settings.insert(QStringLiteral("repeat"), QStringLiteral("on"));
    show(QStringLiteral("RepeatSettingsScreen"), repeat);
    EXPECT_EQ(child(QStringLiteral("modeStatus"))->property("text").toString(), QStringLiteral("Unknown"));
    repeat.getMode();
    EXPECT_TRUE(runUntil(
        [&] { return child(QStringLiteral("modeStatus"))->property("text") == QStringLiteral("Enabled"); }, 20s));
    screenshot(QStringLiteral("repeat"), family);
    expectNoAccessibilityProblems();

    auto &readOnly = make<RoomServerReadOnlySettingsScreenState>({.publicKey = nodeKey});
    show(QStringLiteral("RoomServerReadOnlySettingsScreen"), readOnly);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    screenshot(QStringLiteral("read_only"), family);
    expectNoWarnings();
}

// The access list with its rows, the identity key with a key made, and the
// network settings with the mode known.
TEST_F(RemoteViewsTest, AccessIdentityAndNetworkScreens) {
    const QString family = QStringLiteral("remote-node-tools");
    // The node lists users by the first six bytes of their key. One entry is this radio's own key
    // and the other matches no key used here, which makes the two rows expected below.
    radio.state().remoteNodes[nodeKey].accessList = {{radio.state().publicKey.left(6), 3},
                                                     {QByteArray::fromHex("ffeeddccbbaa"), 1}};
    auto &access = make<AccessControlScreenState>({.publicKey = nodeKey});
    show(QStringLiteral("AccessControlScreen"), access);
    // The fetch of the opening can outlast the short time-outs while the
    // view is first built: fetched again once it is shown.
    ASSERT_TRUE(runUntil([&] { return access.isIdle(); }));
    access.getAccessList();
    EXPECT_TRUE(runUntil([&] { return childShown(QStringLiteral("accessList")) && !access.isLoading(); }, 20s))
        << (presenter.messageBars.empty() ? std::string() : presenter.messageBars.back().message.toStdString());
    EXPECT_FALSE(childShown(QStringLiteral("accessListFailed")));
    EXPECT_TRUE(runUntil([&] { return child(QStringLiteral("accessList"))->property("count").toInt() == 2; }, 20s));
    screenshot(QStringLiteral("access_control"), family);
    expectNoAccessibilityProblems();

    // The form is about a user but belongs to a node, so the app bar still names Hilltop and not
    // the user. With nothing in current, the alerts card stays hidden.
    auto &form = make<AccessControlAddUserScreenState>(
        {.nodeKey = nodeKey, .user = {1, QStringLiteral("Alice"), QByteArray(32, '\x33'), {}}, .current = {}});
    show(QStringLiteral("AccessControlAddUserScreen"), form);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    EXPECT_FALSE(childShown(QStringLiteral("alertsCard")));
    screenshot(QStringLiteral("access_control_add_user"), family);
    expectNoAccessibilityProblems();

    auto &identity = make<ChangeIdentityKeyScreenState>({.publicKey = nodeKey});
    // The key is made before the view is built, so the fields are already filled when the screen
    // is first drawn.
    identity.generateRandomIdentity();
    show(QStringLiteral("ChangeIdentityKeyScreen"), identity);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    screenshot(QStringLiteral("identity_key"), family);
    expectNoAccessibilityProblems();

    auto &network = make<NetworkSettingsScreenState>({.publicKey = nodeKey});
    // Neither value is the result of a fetch: both are set on the state first, and the choice and
    // the field must then pick them up when the view binds to it.
    network.setPathHashModeIndex(1);
    network.setScope(QStringLiteral("backbone"));
    show(QStringLiteral("NetworkSettingsScreen"), network);
    EXPECT_TRUE(runUntil([&] { return subtitle() == QStringLiteral("Hilltop"); }, 20s));
    EXPECT_EQ(child(QStringLiteral("pathHashModeChoice"))->property("currentIndex").toInt(), 1);
    EXPECT_EQ(child(QStringLiteral("scopeField"))->property("text").toString(), QStringLiteral("backbone"));
    screenshot(QStringLiteral("network_settings"), family);
    expectNoAccessibilityProblems();
    expectNoWarnings();
}

} // namespace
