/*
 * Follows a sensor node from login to its management screen, command line history and settings
 * tab, using the shared fixture's radio, database, navigator and presenter. A test first lays out
 * what the outside will answer, such as command replies, a login reply or confirmation answers,
 * then triggers one action and waits with runUntil until the state is idle. The results are read
 * from the message bars, the navigation stack, the stored rows and the commands sent. A second
 * fixture loads the real QML views over the same states, checks visibility and accessibility and
 * saves screenshots.
 */
#include "remote_fixture.h"

#include "database/rows/contact_messages_companion.h"
#include "screens/remote/access_control_screen.h"
#include "screens/remote/sensor_login_screen_state.h"
#include "screens/remote/sensor_management_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"
#include "utils/time_util.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and the
// module would not be registered. It stays outside the anonymous namespace because the macro
// refers to a global symbol.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

using testing_support::await;
using testing_support::runUntil;

namespace {

// A sensor node: its login, its management screen and its settings tab.
class SensorTest : public RemoteTest {
protected:
    int nodeType() const override { return 4; }

    // The clock override belongs to the process and not to the fixture, so a fixed time left in
    // place would reach the tests that follow.
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        RemoteTest::TearDown();
    }

    // Reads the stored node anew at each opening, so the screen starts from the password
    // remembered at that moment. EXPECT is used instead of ASSERT because the latter returns
    // without a value and doesn't compile in a function that returns a reference.
    LoginScreenState &openLogin() {
        Navigator::instance().open<SensorLoginScreenState>({.contact = storedNode()});
        login = navigator.top<LoginScreenState>();
        EXPECT_TRUE(login);
        return *login;
    }

    // The guarded pointer becomes null once the screen is closed, and the condition then stays
    // false. It therefore fits only logins that leave the login screen open.
    bool loginSettled() {
        return runUntil([&] { return login && login->isIdle() && !login->isBusy(); });
    }

    // Opens the management screen directly, with no login before it.
    SensorManagementScreenState &openManagement() {
        Navigator::instance().open<SensorManagementScreenState>({.publicKey = nodeKey});
        management = navigator.top<SensorManagementScreenState>();
        EXPECT_TRUE(management);
        return *management;
    }

    // The key is the whole command without its sequence prefix. Register the reply before
    // triggering the action; a command with no entry stays unanswered, which the reboot test
    // relies on.
    void reply(const QString &command, const QString &text) { radio.state().cliReplies.insert(command, text); }

    // The commands sent, without their sequence prefixes.
    QStringList commands() const {
        // The prefix is three characters long, hence mid(3) below.
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }

    // Stores a message as received from the node: both keys are written as hex, the node's as
    // sender and the radio's own as receiver. The tests use type 1 for command line messages and
    // type 0 for plain ones.
    void storeMessage(const QString &text, int txtType) {
        auto message =
            ContactMessagesCompanion::insert(QStringLiteral("received"), QString(), QString(), txtType, 0, text, 1000);
        message.from = QString::fromLatin1(nodeKey.toHex());
        message.to = QString::fromLatin1(radio.state().publicKey.toHex());
        await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

    // The navigator's screens can go away in the middle of a test, so these are guarded pointers
    // that turn null with them.
    QPointer<LoginScreenState> login;
    QPointer<SensorManagementScreenState> management;
};

// A sensor login offers no hint and no session to resume, and its button names the route.
TEST_F(SensorTest, TheLoginScreenHasTheSensorsTextsAndNoGuestSide) {
    LoginScreenState &state = openLogin();
    EXPECT_TRUE(state.isSensor());
    EXPECT_EQ(state.title(), QStringLiteral("Sensor Login"));
    EXPECT_EQ(state.subtitle(), QStringLiteral("Hilltop"));
    EXPECT_EQ(state.description(), QStringLiteral("Please log in to manage this sensor."));
    EXPECT_EQ(state.hint(), QStringLiteral(""));
    EXPECT_EQ(state.directSubtitle(), QStringLiteral("Log in directly to this sensor."));
    EXPECT_EQ(state.loginButtonText(), QStringLiteral("Log In • Flood"));
    EXPECT_EQ(state.password(), QStringLiteral(""));
    EXPECT_FALSE(state.rememberPassword());
    // A stored session of the node offers nothing here.
    await(database->setLastRemoteManagementSessionInfo(nodeKey, 2, true));
    // Waits until the stored session has reached the screen's contact. Without this, the next
    // check could pass merely because the change had not arrived yet.
    ASSERT_TRUE(runUntil([&] { return state.contact()->remoteManagementIsAdmin == true; }));
    EXPECT_FALSE(state.isResumeSessionAvailable());
    // The hop text follows the stored path.
    storeNode(2);
    ASSERT_TRUE(runUntil([&] { return state.loginButtonText() == QStringLiteral("Log In • 2 hops"); }));
}

// Success closes the login and leaves the management screen alone on the stack, stores the ticked
// password and shows no message.
TEST_F(SensorTest, AnAdminLoginReplacesTheLoginByTheManagementScreenOpenOnSettings) {
    LoginScreenState &state = openLogin();
    // Kept to tell a replaced screen from the same one still open, since the stack holds one entry
    // in both cases.
    const quint64 loginId = navigator.stack.back().id;
    state.setPassword(QStringLiteral("sensor-admin"));
    state.setRememberPassword(true);
    state.login();
    // pushed counts each screen opened so far, the login and then the management screen, whereas
    // stack holds only those still open.
    ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() == 2; }));
    ASSERT_EQ(navigator.stack.size(), 1u);
    EXPECT_NE(navigator.stack.back().id, loginId);
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("SensorManagementScreen"));
    ASSERT_EQ(radio.receivedFrames(26).size(), 1);
    // The password starts after the first 33 bytes of the frame and runs to its end.
    EXPECT_EQ(QString::fromUtf8(radio.receivedFrames(26)[0].mid(33)), QStringLiteral("sensor-admin"));
    const Contact stored = storedNode();
    EXPECT_EQ(stored.repeaterAdminPassword, QStringLiteral("sensor-admin"));
    // No session of a repeater is recorded for a sensor.
    EXPECT_FALSE(stored.remoteManagementIsAdmin.has_value());
    EXPECT_TRUE(presenter.messageBars.empty());

    auto *screen = navigator.top<SensorManagementScreenState>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("Sensor Admin"));
    EXPECT_EQ(screen->tabs(), (QStringList{QStringLiteral("Command Line"), QStringLiteral("Settings")}));
    EXPECT_EQ(screen->currentTab(), SensorManagementScreenState::settingsTabIndex);
    EXPECT_EQ(screen->menuName(), QStringLiteral("Reset Path"));
    EXPECT_EQ(screen->bannerKind(), QStringLiteral(""));
    // Menu and banner follow the current tab: settings offers the path reset and no banner, the
    // command line offers deleting the history and names the role.
    screen->setCurrentTab(SensorManagementScreenState::commandLineTabIndex);
    EXPECT_EQ(screen->menuName(), QStringLiteral("Delete Command History"));
    EXPECT_EQ(screen->bannerKind(), QStringLiteral("admin"));
    EXPECT_EQ(screen->bannerText(), QStringLiteral("You are logged in as an Admin"));
    // The name arrives through the event loop, so it is waited for instead of read at once.
    ASSERT_TRUE(runUntil([&] { return screen->subtitle() == QStringLiteral("Hilltop"); }));

    // The next opening prefills the remembered password with the box ticked.
    LoginScreenState &again = openLogin();
    EXPECT_EQ(again.password(), QStringLiteral("sensor-admin"));
    EXPECT_TRUE(again.rememberPassword());
}

// The node answers here but grants no administrator rights. The answer is enough for the remember
// box to take effect: ticked stores the typed password, cleared removes the old one.
TEST_F(SensorTest, ARefusedLoginStoresWhatTheBoxSaysAndStays) {
    struct Case {
        const char *name;
        bool remember;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"ticked: the typed password is stored", true, QStringLiteral("typed")},
        {"cleared: the remembered password goes", false, std::nullopt},
    };
    loginReply->isAdmin = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has changed the stored password, so each one starts again from old.
        await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("old")));
        // The wait below looks for any message bar, and one left from the previous case would end
        // it too early.
        presenter.messageBars.clear();
        LoginScreenState &state = openLogin();
        const quint64 loginId = navigator.stack.back().id;
        // The box starts ticked because a password is stored.
        EXPECT_TRUE(state.rememberPassword());
        state.setPassword(QStringLiteral("typed"));
        state.setRememberPassword(c.remember);
        state.login();
        ASSERT_TRUE(runUntil([&] { return lastBar() != nullptr; }));
        // The bar alone does not show that the login has finished, so the stored password is read
        // only once the state is idle.
        ASSERT_TRUE(loginSettled());
        EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Error);
        EXPECT_EQ(lastBar()->title, QStringLiteral("Access Denied"));
        EXPECT_EQ(lastBar()->message, QStringLiteral("You don't have permission to access the administration panel."));
        EXPECT_EQ(navigator.stack.back().id, loginId);
        EXPECT_EQ(storedNode().repeaterAdminPassword, c.stored);
        // Each case gets a screen of its own, with nothing left on the stack from the last.
        closeAllScreens();
    }
}

// With no answer at all the box has no effect: it is cleared here, yet the old password stays. The
// refused login above would have removed it.
TEST_F(SensorTest, ATimedOutLoginKeepsTheRememberedPassword) {
    await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("old")));
    // An empty reply leaves the login unanswered, so it runs into its timeout.
    loginReply.reset();
    LoginScreenState &state = openLogin();
    state.setPassword(QStringLiteral("wrong"));
    state.setRememberPassword(false);
    state.login();
    ASSERT_TRUE(runUntil([&] { return lastBar() != nullptr; }));
    ASSERT_TRUE(loginSettled());
    EXPECT_EQ(lastBar()->title, QStringLiteral("Failed to log in!"));
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("The password you entered may be incorrect, or this sensor may be unreachable."));
    EXPECT_EQ(storedNode().repeaterAdminPassword, QStringLiteral("old"));
    EXPECT_EQ(navigator.stack.size(), 1u);
}

// Only command line messages go, and only after the user confirms. One message of each type is
// stored, so a deletion that took too much would show.
TEST_F(SensorTest, DeletingTheHistoryKeepsPlainMessages) {
    storeMessage(QStringLiteral("ver"), 1);
    storeMessage(QStringLiteral("hello"), 0);
    SensorManagementScreenState &screen = openManagement();
    screen.setCurrentTab(SensorManagementScreenState::commandLineTabIndex);
    // Answers are queued before the action that asks for them, one for each confirmation.
    presenter.confirmAnswers.push_back(false);
    screen.triggerMenu(QStringLiteral("deleteCommandHistory"));
    // A declined deletion shows no message, so the wait goes by the number of confirmations.
    ASSERT_TRUE(runUntil([&] { return screen.isIdle() && presenter.confirmations.size() == 1; }));
    EXPECT_EQ(storedMessages().size(), 2);
    EXPECT_TRUE(presenter.messageBars.empty());

    presenter.confirmAnswers.push_back(true);
    screen.triggerMenu(QStringLiteral("deleteCommandHistory"));
    ASSERT_TRUE(runUntil([&] { return screen.isIdle() && lastBar(); }));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Command history deleted!"));
    ASSERT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(storedMessages()[0].text_, QStringLiteral("hello"));

    // Without the own key nothing can be chosen to delete: nothing is, and it says so.
    storeMessage(QStringLiteral("ver"), 1);
    // Takes away the connection and with it the radio's own key, which the deletion needs to
    // choose its messages.
    ConnectionManager::resetForTesting();
    presenter.confirmAnswers.push_back(true);
    screen.triggerMenu(QStringLiteral("deleteCommandHistory"));
    // The success bar of the previous step is still there, so the third confirmation marks the end
    // instead. The plain message and the newly stored command then make two.
    ASSERT_TRUE(runUntil([&] { return screen.isIdle() && presenter.confirmations.size() == 3; }));
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(lastBar()->message, QStringLiteral("Device is not connected"));
    EXPECT_EQ(storedMessages().size(), 2);
}

TEST_F(SensorTest, TheSettingsTabSpeaksOfTheSensorAndOpensAccessControlWithoutALevel) {
    // The clock is in milliseconds while the command carries seconds: 1700000000000 becomes time
    // 1700000000.
    TimeUtil::setClockForTesting([] { return int64_t(1700000000000); });
    SensorManagementScreenState &screen = openManagement();
    QPointer<SensorSettingsTabState> tab = screen.settingsTab();
    ASSERT_TRUE(runUntil([&] { return tab->name() == QStringLiteral("Hilltop"); }));
    // Opening the tab fills in the stored name without asking the node for anything.
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());

    reply(QStringLiteral("time 1700000000"), QStringLiteral("ERR: clock cannot go backwards"));
    tab->syncClock();
    ASSERT_TRUE(runUntil([&] { return tab->isIdle() && lastBar(); }));
    // A node that refuses to turn its clock back is treated as already synced, so its error reply
    // becomes an information and not an error.
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Info);
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("Clock is already synced. If it's too far forward, reboot your sensor and sync again."));

    // An unlisted bandwidth shows none and is sent as read.
    reply(QStringLiteral("get radio"), QStringLiteral("869.525,812.5,11,5"));
    tab->getRadioSettings();
    ASSERT_TRUE(runUntil([&] { return tab->isIdle() && tab->frequency() == QStringLiteral("869.525"); }));
    // -1 means no entry of the bandwidth list is selected. The value read is kept beside the
    // index, which is why saving can still send 812.5.
    EXPECT_EQ(tab->bandwidthIndex(), -1);
    reply(QStringLiteral("set radio 869.525,812.5,11,5"), QStringLiteral("OK"));
    tab->saveRadioSettings();
    // Three commands in all: the clock, reading the radio and writing it back.
    ASSERT_TRUE(runUntil([&] { return tab->isIdle() && commands().size() == 3; }));
    EXPECT_EQ(commands().last(), QStringLiteral("set radio 869.525,812.5,11,5"));

    // The management screen was opened with a key only, so no firmware level stands between a
    // sensor and its access control.
    tab->openAccessControl();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.back().name == QStringLiteral("AccessControlScreen"); }));
}

// Silence after a reboot counts as the node having gone down. The session ends, and the screen
// closes together with the one opened on top of it.
TEST_F(SensorTest, ARebootWithoutAnswerClosesTheManagementScreenWithWhatIsAboveIt) {
    SensorManagementScreenState &screen = openManagement();
    // The tab is destroyed during the test, and the guarded pointer lets gone notice that.
    QPointer<SensorSettingsTabState> tab = screen.settingsTab();
    const quint64 managementId = navigator.stack.back().id;
    Navigator::instance().open<AccessControlScreen>({.publicKey = nodeKey});
    ASSERT_EQ(navigator.stack.back().name, QStringLiteral("AccessControlScreen"));
    presenter.confirmAnswers.push_back(true);
    tab->reboot();
    // No reply is registered for reboot, so the command has to wait out its answer first, which
    // explains the long limit.
    ASSERT_TRUE(gone(tab, std::chrono::seconds(10)));
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Confirm Sensor Reboot"));
    // Relies on ids growing with each opening: an id at or above the management screen's belongs
    // to it or to a screen opened later.
    EXPECT_TRUE(std::none_of(navigator.stack.begin(), navigator.stack.end(),
                             [&](const auto &open) { return open.id >= managementId; }));
    ASSERT_TRUE(runUntil([&] { return lastBar() != nullptr; }));
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Info);
    EXPECT_EQ(lastBar()->message, QStringLiteral("You have been logged out."));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("reboot")});
}

// A reply means that the node is still there, so its text is shown as a success and the session
// goes on.
TEST_F(SensorTest, AnAnsweredRebootKeepsTheScreen) {
    SensorManagementScreenState &screen = openManagement();
    SensorSettingsTabState *tab = screen.settingsTab();
    reply(QStringLiteral("reboot"), QStringLiteral("rebooting"));
    presenter.confirmAnswers.push_back(true);
    tab->reboot();
    ASSERT_TRUE(runUntil([&] { return tab->isIdle() && lastBar(); }));
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Success);
    EXPECT_EQ(lastBar()->message, QStringLiteral("rebooting"));
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("SensorManagementScreen"));
}

// The sensor's screens under the test display, without a QML warning;
// screenshots under remote-node-tools/.
class SensorViewsTest : public SensorTest {
protected:
    // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded. It is
    // set only when it differs, since an earlier test in the same process may have done so
    // already.
    void SetUp() override {
        SensorTest::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    // The order matters: the view goes first because its bindings read the states, then pending
    // events run while the states still exist. The states go before the base class takes down the
    // fixture they work on, and the warnings are captured until both are gone.
    void TearDown() override {
        view.reset();
        testing_support::processEvents();
        states.clear();
        warnings.reset();
        SensorTest::TearDown();
    }

    // Loads a screen over a state that has to outlive the view. The state is handed over as an
    // initial property before the source is set, so bindings find it from the start. Returns once
    // the window is exposed and a frame has been drawn.
    void show(const QString &screen, QObject &state) {
        view = std::make_unique<testing_support::ThemedView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(&state)}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 760);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
    }
    // Searches the whole tree by object name and gives null when there is no such item.
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    // An item that doesn't exist counts as not shown, and so does one whose parent is hidden.
    bool shown(const QString &name) const {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Waits for one more frame so that changes made since show are in the picture.
    void screenshot(const QString &name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get()));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("remote-node-tools"), name));
    }
    // Collects the problems first, so a single failure lists them all.
    void expectNoAccessibilityProblems() {
        QStringList problems;
        for (const auto &problem : testing_support::findAccessibilityProblems(view.get()))
            problems.append(problem.element + QStringLiteral(": ") + problem.problem);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    // Members are destroyed in reverse order, so view, states and warnings go in the same order as
    // in TearDown.
    std::unique_ptr<WarningCapture> warnings;
    std::vector<std::unique_ptr<QObject>> states;
    std::unique_ptr<QQuickView> view;
};

// The states are built directly and not through the navigator, so the test owns them and the views
// show them with no other screen around.
TEST_F(SensorViewsTest, LoginAndManagement) {
    await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("secret")));
    states.push_back(std::make_unique<SensorLoginScreenState>(SensorLoginScreenState::Args{.contact = storedNode()}));
    show(QStringLiteral("SensorLoginScreen"), *states.back());
    EXPECT_EQ(item(QStringLiteral("descriptionText"))->property("text").toString(),
              QStringLiteral("Please log in to manage this sensor."));
    EXPECT_FALSE(shown(QStringLiteral("hintText")));
    EXPECT_FALSE(shown(QStringLiteral("resumeSessionButton")));
    EXPECT_TRUE(shown(QStringLiteral("loginMenu")));
    screenshot(QStringLiteral("sensor_login"));
    expectNoAccessibilityProblems();

    states.push_back(std::make_unique<SensorManagementScreenState>(SensorManagementScreenState::Args{nodeKey}));
    // The reference stays valid however the vector grows, since the state itself lives on the
    // heap.
    auto &management = static_cast<SensorManagementScreenState &>(*states.back());
    show(QStringLiteral("SensorManagementScreen"), management);
    EXPECT_TRUE(runUntil(
        [&] {
            return shown(QStringLiteral("nameField")) &&
                   item(QStringLiteral("nameField"))->property("text").toString() == QStringLiteral("Hilltop");
        },
        20s));
    // The settings tab comes first and has no role banner; it appears after the switch to the
    // command line further down.
    EXPECT_FALSE(shown(QStringLiteral("roleBanner")));
    for (const char *row : {"advertRow", "advertIntervalsRow", "positionRow", "syncClockRow", "accessControlRow",
                            "adminPasswordRow", "telemetryRow", "rebootRow", "versionRow"})
        EXPECT_TRUE(shown(QString::fromLatin1(row))) << row;
    screenshot(QStringLiteral("sensor_admin_settings"));
    expectNoAccessibilityProblems();
    management.setCurrentTab(SensorManagementScreenState::commandLineTabIndex);
    EXPECT_TRUE(runUntil([&] { return shown(QStringLiteral("roleBanner")); }, 20s));
    screenshot(QStringLiteral("sensor_admin_command_line"));
    expectNoAccessibilityProblems();
    // Checked last so that it covers both screens and the change of tab.
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
