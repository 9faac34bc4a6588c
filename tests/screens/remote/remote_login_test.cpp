/*
 * Drives the repeater and room login screens against a fake radio and the store, and checks the
 * frames sent, bars shown, screens pushed and what the contact row keeps. A test prepares the
 * radio's answer, opens a screen through the navigator, calls login() and runs the event loop
 * until the outcome shows. A successful login is awaited through the second push or the opening's
 * result, a refused or failed one through settle(), because only then does the screen stay. The
 * radio, presenter and navigator record everything, so tests with several cases clear those
 * records between rounds.
 */
#include "remote_fixture.h"

#include "constants.h"
#include "manager/database_manager.h"
#include "notifications/freedesktop_notification_service.h"
#include "notifications/notification_manager.h"
#include "packets/contact_message_recv_response.h"
#include "preferences.h"
#include "screens/remote/repeater_login_screen_state.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/room_login_screen_state.h"
#include "support/fake_notification_server.h"
#include "support/later_watch.h"

#include <QPointer>
#include <QScopeGuard>

using testing_support::await;
using testing_support::runUntil;

namespace {

class LoginTest : public RemoteTest {
protected:
    void TearDown() override {
        // The notification manager is a single instance that outlives the test. Taking the service
        // out here keeps a later test from using one bound to this fixture's fake server.
        NotificationManager::instance().setService(nullptr);
        RemoteTest::TearDown();
    }

    // Opens the login screen of the stored node through the navigator, on top of the stack.
    LoginScreenState &openLogin(const QString &kind = QStringLiteral("repeater")) {
        // Every kind other than "room" opens the repeater screen. The result of the opening is
        // dropped; a test that needs it opens the screen itself, as the completion test does.
        if (kind == QLatin1String("room"))
            Navigator::instance().open<RoomLoginScreenState>({.contact = storedNode()});
        else
            Navigator::instance().open<RepeaterLoginScreenState>({.contact = storedNode()});
        // Looking up the common base type lets one helper serve both kinds of screen.
        state = navigator.top<LoginScreenState>();
        EXPECT_TRUE(state);
        return *state;
    }

    // Holds only for a login that leaves its screen open. Once the screen's state is destroyed the
    // guarded pointer is null, the condition stays false and the wait runs out.
    bool settle() {
        return runUntil([&] { return state && state->isIdle() && !state->isBusy(); });
    }

    // Login requests are the frames with command 26. The node's 32-byte key starts at byte 1 and
    // the password fills the rest from byte 33.
    QList<QByteArray> loginFrames() const { return radio.receivedFrames(26); }

    // The management screen pushed last.
    RepeaterManagementScreenState *management() const {
        // The pushed list is a history: closing a screen does not shorten it. The cast gives null
        // when the last push was another kind of screen, so callers assert the result before using
        // it.
        return qobject_cast<RepeaterManagementScreenState *>(navigator.pushed.back().state);
    }

    // A notification service on the session bus showing one message of the node.
    void showNodeNotification() {
        // The assertions here end only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE. The fake server has to exist first, since the service is built
        // with its name.
        notifications = std::make_unique<FakeNotificationServer>();
        ASSERT_TRUE(notifications->isRegistered()) << "needs a session bus (run under dbus-run-session)";
        NotificationManager::instance().setService(
            std::make_unique<FreedesktopNotificationService>(notifications->serviceName()));
        await(setupLocalNotifications());
        ContactMessageRecvResponse post;
        post.text = QStringLiteral("welcome back");
        await(NotificationManager::instance().showNotificationForRoomMessage(storedNode(), post,
                                                                             &DatabaseManager::currentDatabase));
        // This is the baseline for the later checks that the list becomes empty; without it they
        // would pass with nothing ever shown.
        ASSERT_EQ(notifications->open.size(), 1u);
    }

    // The screen closes itself; its state goes on a later turn.
    QPointer<LoginScreenState> state;
    // Owned by the fixture, so it is still alive when TearDown takes away the service that talks
    // to it.
    std::unique_ptr<FakeNotificationServer> notifications;
};

// An empty password makes the login a guest one, and only guest logins are subject to the two
// preferences. With guest login off, "secret" still goes out while the empty password is refused.
// With only flood guest login off, the empty password goes out at path length 1 but is refused at
// 0xFF, the value for a node without a known path.
TEST_F(LoginTest, GuestPolicyRefusesBeforeAnyFrame) {
    struct Case {
        const char *name;
        bool guestLogin;
        bool floodGuestLogin;
        QString password;
        int outPathLen;
        // Without a value the login is allowed and exactly one frame must go out; with one, it is
        // the text of the info bar and no frame may go out.
        std::optional<QString> refusal;
    };
    const QString unavailable = QStringLiteral("Guest login is currently unavailable. Please try again later.");
    const QString setPath =
        QStringLiteral("To avoid overwhelming the mesh with flood packets, please set a path to log in to this "
                       "repeater as a guest.");
    const Case cases[] = {
        {"defaults, empty password, flood-routed", true, true, QStringLiteral(""), 0xFF, std::nullopt},
        {"guest login off, guest password", false, true, QStringLiteral(""), 0, unavailable},
        {"guest login off, admin password", false, true, QStringLiteral("secret"), 0xFF, std::nullopt},
        {"flood guest login off, path known", true, false, QStringLiteral(""), 1, std::nullopt},
        {"flood guest login off, flood-routed", true, false, QStringLiteral(""), 0xFF, setPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both writes are awaited before the screen opens, so the login cannot read the values of
        // the previous case.
        await(Preferences::configRemoteManagementRepeatersGuestLoginEnabled().set(c.guestLogin));
        await(Preferences::configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled().set(c.floodGuestLogin));
        storeNode(c.outPathLen);
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        // No reply is configured, so the allowed logins cannot succeed. They end with the screen
        // still open, which settle() needs.
        loginReply.reset();
        LoginScreenState &login = openLogin();
        login.setPassword(c.password);
        login.login();
        ASSERT_TRUE(settle());
        if (c.refusal) {
            EXPECT_TRUE(loginFrames().isEmpty());
            ASSERT_NE(lastBar(), nullptr);
            EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Info);
            EXPECT_EQ(lastBar()->message, *c.refusal);
            EXPECT_EQ(lastBar()->duration, std::chrono::seconds(15));
        } else {
            ASSERT_EQ(loginFrames().size(), 1);
            EXPECT_EQ(loginFrames()[0].mid(1, 32), nodeKey);
            // For a guest nothing follows the key, so mid(33) is empty and equals the empty
            // password of the case.
            EXPECT_EQ(QString::fromUtf8(loginFrames()[0].mid(33)), c.password);
        }
        // Leaves an empty stack, so the next round finds its own screen on top.
        closeAllScreens();
    }
}

TEST_F(LoginTest, AnAdminReplyReplacesTheLoginByTheManagementScreenAndStoresTheSession) {
    LoginScreenState &login = openLogin();
    // The id is taken while the login is still on the stack, because it is needed later to show
    // that this very screen has left.
    const quint64 loginId = navigator.stack.back().id;
    login.setPassword(QStringLiteral("hunter2"));
    login.setRememberPassword(true);
    login.login();
    // The first push is the login, the second the management screen. Counting pushes works
    // although the login leaves the stack.
    ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() == 2; }));
    EXPECT_TRUE(std::none_of(navigator.stack.begin(), navigator.stack.end(),
                             [&](const auto &screen) { return screen.id == loginId; }));
    EXPECT_EQ(navigator.pushed.back().name, QStringLiteral("RepeaterManagementScreen"));
    ASSERT_TRUE(management());
    EXPECT_EQ(management()->publicKey(), nodeKey);
    EXPECT_TRUE(management()->isAdmin());
    EXPECT_EQ(management()->statusTab()->clockAtLogin(), 1700000000);
    EXPECT_EQ(management()->firmwareLevel(), 2);
    // The opening carries nothing a host would print or log: no password.
    EXPECT_TRUE(navigator.pushed.back().arguments.isEmpty());
    // Read right after the push with no further wait, so the session must be written, or queued
    // ahead of this read, by the time the management screen opens.
    const Contact stored = storedNode();
    EXPECT_EQ(stored.repeaterAdminPassword, QStringLiteral("hunter2"));
    EXPECT_EQ(stored.remoteManagementIsAdmin, true);
    EXPECT_EQ(stored.remoteManagementLastFirmwareVerLevel, 2);
    EXPECT_TRUE(presenter.messageBars.empty());

    // The next opening prefills the remembered password with the box ticked.
    LoginScreenState &again = openLogin();
    EXPECT_EQ(again.password(), QStringLiteral("hunter2"));
    EXPECT_TRUE(again.rememberPassword());
    // Nothing seeded a session in this test, so it can only come from the login above.
    EXPECT_TRUE(again.isResumeSessionAvailable());
}

TEST_F(LoginTest, AGuestReplyWithoutOptionalFieldsClearsThePasswordAndTheResumableSession) {
    // The row starts with a password and an admin session, so the null values checked below prove
    // that the login erased them and not that they were never set.
    await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("old")));
    await(database->setLastRemoteManagementSessionInfo(nodeKey, 1, true));
    loginReply = LoginReply{0, std::nullopt, std::nullopt, std::nullopt};
    LoginScreenState &login = openLogin();
    EXPECT_EQ(login.password(), QStringLiteral("old"));
    EXPECT_TRUE(login.isResumeSessionAvailable());
    // With the box unticked, a successful login removes the stored password instead of leaving the
    // old one in place.
    login.setRememberPassword(false);
    login.login();
    ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() == 2; }));
    ASSERT_TRUE(management());
    EXPECT_FALSE(management()->isAdmin());
    EXPECT_EQ(management()->statusTab()->clockAtLogin(), std::nullopt);
    EXPECT_EQ(management()->firmwareLevel(), std::nullopt);
    const Contact stored = storedNode();
    EXPECT_EQ(stored.repeaterAdminPassword, std::nullopt);
    EXPECT_EQ(stored.remoteManagementIsAdmin, false);
    // The missing level is what ends the resumable session, not the guest role: a stored guest
    // session with level 1 can still be resumed, as
    // ResumeSessionOpensTheManagementScreenWithTheStoredSession shows.
    EXPECT_EQ(stored.remoteManagementLastFirmwareVerLevel, std::nullopt);
    LoginScreenState &again = openLogin();
    // The column is null, yet the screen offers an empty string, so the field never has to deal
    // with a missing value.
    EXPECT_EQ(again.password(), QStringLiteral(""));
    EXPECT_FALSE(again.rememberPassword());
    EXPECT_FALSE(again.isResumeSessionAvailable());
}

TEST_F(LoginTest, FailuresKeepTheScreenAndNameTheCause) {
    struct Case {
        const char *name;
        QString kind;
        QString password;
        bool errorReply;
        QString message;
    };
    // The time-out text depends on the password and the kind of node. An empty password on a
    // repeater mentions guest access, while "pw" blames the password and changes only the noun
    // between repeater and room. An error reply shows the error itself.
    const Case cases[] = {
        {"time-out, empty password", QStringLiteral("repeater"), QStringLiteral(""), false,
         QStringLiteral(
             "You didn't enter a password. Guest access may be disabled, or this repeater may be unreachable.")},
        {"time-out, typed password", QStringLiteral("repeater"), QStringLiteral("pw"), false,
         QStringLiteral("The password you entered may be incorrect, or this repeater may be unreachable.")},
        {"time-out, room", QStringLiteral("room"), QStringLiteral("pw"), false,
         QStringLiteral("The password you entered may be incorrect, or this room may be unreachable.")},
        {"error reply", QStringLiteral("repeater"), QStringLiteral("pw"), true, QStringLiteral("error")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        navigator.pushed.clear();
        // Another node's push never completes the login.
        loginReply = LoginReply{};
        // The push does arrive, but its six-byte prefix belongs to another key, so the login goes
        // on waiting until it times out.
        loginReply->keyPrefix = otherKey.left(6);
        if (c.errorReply) radio.setReplies(26, {FakeRadioFrames::error(1)});
        LoginScreenState &login = openLogin(c.kind);
        login.setPassword(c.password);
        login.login();
        ASSERT_TRUE(settle());
        ASSERT_NE(lastBar(), nullptr);
        EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Error);
        EXPECT_EQ(lastBar()->title, QStringLiteral("Failed to log in!"));
        EXPECT_EQ(lastBar()->message, c.message);
        // The list was cleared at the start of the round, so the one push is this round's login
        // screen and nothing was opened after it.
        EXPECT_EQ(navigator.pushed.size(), 1u);
        EXPECT_EQ(login.password(), c.password);
        // Restores the fixture's usual answer to command 26 after the fixed error reply of the
        // last case.
        installLoginHandler();
        closeAllScreens();
    }
}

TEST_F(LoginTest, AScreenClosedWhileWaitingStoresOpensAndShowsNothing) {
    // Confirms the request at once but delays the success push by 100 ms, which leaves time to
    // close the screen while the login is still waiting. The timer is bound to the radio and
    // cannot fire after it is gone.
    radio.setHandler(26, [this](const QByteArray &) {
        radio.send(FakeRadioFrames::sent(0, 0, suggestedTimeoutMs));
        QTimer::singleShot(100, &radio, [this] { radio.send(loginPush(LoginReply{})); });
    });
    LoginScreenState &login = openLogin();
    login.setPassword(QStringLiteral("pw"));
    login.setRememberPassword(true);
    login.login();
    ASSERT_TRUE(runUntil([&] { return loginFrames().size() == 1; }));
    bool pushArrived = false;
    const auto listener =
        connection->on(Constants::pushCodes.loginSuccess, [&](const std::any &) { pushArrived = true; });
    // The listener writes to a local variable, so it has to be removed on every way out, including
    // a failed assertion.
    const auto unsubscribe = qScopeGuard([&] { connection->off(Constants::pushCodes.loginSuccess, listener); });
    navigator.closeTop();
    ASSERT_TRUE(gone(state));
    // The push reaches the login's request before this later listener; a
    // login that went on would have written the password before the store
    // has run one more job.
    ASSERT_TRUE(runUntil([&] { return pushArrived; }, std::chrono::seconds(20)));
    await(database->run([](SqlSession &) {}));
    EXPECT_EQ(storedNode().repeaterAdminPassword, std::nullopt);
    EXPECT_EQ(navigator.pushed.size(), 1u);
    EXPECT_TRUE(presenter.messageBars.empty());
}

TEST_F(LoginTest, ACompletionClosesWithTrueAfterLoginOrResumedSession) {
    // Opens the screen by hand rather than with openLogin(), because the test awaits the value the
    // screen closes with.
    const auto withCompletion = [&] {
        return Navigator::instance().open<RepeaterLoginScreenState>(
            {.contact = storedNode(),
             .completion = true,
             .description = QStringLiteral("Please log in to view repeater telemetry."),
             .hint = QStringLiteral("Admins have access to all telemetry, guests have access to basic telemetry.")});
    };
    auto opened = withCompletion();
    state = navigator.top<LoginScreenState>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->description(), QStringLiteral("Please log in to view repeater telemetry."));
    EXPECT_EQ(state->hint(),
              QStringLiteral("Admins have access to all telemetry, guests have access to basic telemetry."));
    state->login();
    EXPECT_EQ(await(std::move(opened)), std::optional(true));
    // With completion set, the login hands back its result and opens no management screen.
    EXPECT_EQ(navigator.pushed.size(), 1u);

    // "Resume Session" closes the same way without a frame.
    radio.clearReceivedFrames();
    auto resumed = withCompletion();
    state = navigator.top<LoginScreenState>();
    ASSERT_TRUE(state);
    // The session was stored by the first login of this test; nothing else put it there.
    ASSERT_TRUE(state->isResumeSessionAvailable());
    state->useExistingSession();
    EXPECT_EQ(await(std::move(resumed)), std::optional(true));
    EXPECT_TRUE(loginFrames().isEmpty());
}

TEST_F(LoginTest, ResumeSessionOpensTheManagementScreenWithTheStoredSession) {
    await(database->setLastRemoteManagementSessionInfo(nodeKey, 1, false));
    LoginScreenState &login = openLogin();
    login.useExistingSession();
    // Checked without running the event loop: resuming opens the screen within the call, as it
    // waits for no radio reply. For the same reason there is no clock at login below.
    ASSERT_EQ(navigator.pushed.size(), 2u);
    ASSERT_TRUE(management());
    EXPECT_FALSE(management()->isAdmin());
    EXPECT_EQ(management()->statusTab()->clockAtLogin(), std::nullopt);
    EXPECT_EQ(management()->firmwareLevel(), 1);
    EXPECT_TRUE(loginFrames().isEmpty());
}

// The conversation opens through its own way in: the room's notifications go
// first, and the conversation is pushed once.
TEST_F(LoginTest, ARoomLoginStoresTheRoomPasswordAndOpensTheConversationWithTheReply) {
    ASSERT_NO_FATAL_FAILURE(showNodeNotification());
    LoginScreenState &login = openLogin(QStringLiteral("room"));
    EXPECT_EQ(login.title(), QStringLiteral("Room Login"));
    EXPECT_EQ(login.hint(), QStringLiteral("Some public rooms may allow access with the password \"tamsy\"."));
    login.setPassword(QStringLiteral("tamsy"));
    login.setRememberPassword(true);
    login.login();
    ASSERT_TRUE(runUntil([&] { return navigator.pushed.size() == 2; }));
    const auto &conversation = navigator.pushed.back();
    EXPECT_EQ(conversation.name, QStringLiteral("ContactMessagesScreen"));
    EXPECT_EQ(conversation.path,
              QStringLiteral("/contacts/") + QString::fromLatin1(nodeKey.toHex()) + QStringLiteral("/messages"));
    // A missing argument would give a default-constructed push, so its fields are compared as
    // well.
    const auto reply = conversation.arguments.value(QStringLiteral("roomLoginResponse")).value<LoginSuccessPush>();
    EXPECT_EQ(reply.isAdmin, 1);
    EXPECT_EQ(reply.aclPermissions, 3);
    EXPECT_EQ(storedNode().roomPassword, QStringLiteral("tamsy"));
    // Rooms and repeaters keep their passwords in separate columns, and a room login must leave
    // the repeater's alone.
    EXPECT_EQ(storedNode().repeaterAdminPassword, std::nullopt);
    EXPECT_TRUE(runUntil([&] { return notifications->open.empty(); }));
    // Repeated after the wait for the notifications, so a second push arriving late would be
    // caught.
    EXPECT_EQ(navigator.pushed.size(), 2u);
}

TEST_F(LoginTest, ViewingMessagesOfflineOpensTheConversationWithoutComposerAndDismissesItsNotifications) {
    ASSERT_NO_FATAL_FAILURE(showNodeNotification());
    LoginScreenState &login = openLogin(QStringLiteral("room"));
    login.viewMessagesOffline();
    // The second call stands for a double tap and must not push the conversation again.
    login.viewMessagesOffline();
    ASSERT_EQ(navigator.pushed.size(), 2u);
    const auto &conversation = navigator.pushed.back();
    EXPECT_EQ(conversation.name, QStringLiteral("ContactMessagesScreen"));
    EXPECT_EQ(conversation.path,
              QStringLiteral("/contacts/") + QString::fromLatin1(nodeKey.toHex()) + QStringLiteral("/messages"));
    EXPECT_FALSE(conversation.arguments.value(QStringLiteral("showMessageComposer")).toBool());
    EXPECT_EQ(conversation.arguments.value(QStringLiteral("infoBannerText")).toString(),
              QStringLiteral("Sending disabled when viewing offline."));
    EXPECT_TRUE(runUntil([&] { return notifications->open.empty(); }));
}

TEST_F(LoginTest, TheScreenKeepsItsRowWhenTheContactIsDeleted) {
    LoginScreenState &login = openLogin();
    testing_support::LaterWatch later(database->watchContact(nodeKey));
    // The first result shows that the watch is running; only then can it report the deletion that
    // follows.
    ASSERT_TRUE(later.waitForAnyResult());
    await(database->run([](SqlSession &s) { return deleteRows(s, QStringLiteral("contacts")); }));
    // Once this watch has delivered the missing row, the change has passed through the store, and
    // the screen must still hold the contact it read before.
    ASSERT_TRUE(later.waitFor([](const std::optional<Contact> &row) { return !row; }));
    ASSERT_TRUE(login.contact().has_value());
    EXPECT_EQ(login.contactName(), QStringLiteral("Hilltop"));
}

} // namespace
