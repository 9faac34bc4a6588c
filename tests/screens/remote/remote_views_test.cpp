#include "remote_fixture.h"

#include "preferences.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/room_management_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

const QString kViewsNodeHex = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// Each remote-management screen under the test display in a known state,
// without a QML warning; screenshots under remote-management/.
class RemoteViewsTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        processEvents();
        warnings.reset();
        RemoteTest::TearDown();
    }

    void show(const QString &screen, const QVariantMap &arguments) {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(arguments);
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(420, 760);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        processEvents(300ms);
    }
    QQuickItem *item(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    void screenshot(const QString &name) {
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("remote-management"), name));
    }

    // A console line from here and one from the node.
    void storeConsoleLines() {
        const QByteArray own = radio.state().publicKey;
        await(database->insertOutgoingContactMessage(0, nodeKey, own, 1700000000, SentResponse{}, "ver", 1));
        await(database->insertOutgoingContactMessage(0, own, nodeKey, 1700000000, SentResponse{}, "v1.14.0", 1));
    }
    // The console's lines are rows a screen reader reads and presses: no
    // problem in the shown tab, and each line's name is its text.
    void expectAccessibleConsoleLines() {
        auto *lines = item(QStringLiteral("consoleLines"));
        ASSERT_TRUE(lines);
        ASSERT_TRUE(runUntil([&] { return lines->property("count").toInt() == 2; }));
        processEvents(200ms);
        QStringList problems;
        for (const auto &problem : testing_support::findAccessibilityProblems(view.get()))
            problems.append(problem.element + QStringLiteral(": ") + problem.problem);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        const QStringList names = testing_support::accessibleNames(view.get());
        EXPECT_TRUE(names.contains(QStringLiteral("> ver")));
        EXPECT_TRUE(names.contains(QStringLiteral("v1.14.0")));
    }

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(RemoteViewsTest, LoginScreens) {
    await(database->setRepeaterAdminPassword(nodeKey, QStringLiteral("secret")));
    await(database->setLastRemoteManagementSessionInfo(nodeKey, 2, true));
    show(QStringLiteral("RepeaterLoginScreen"), {{"contact", QVariant::fromValue(storedNode())}});
    EXPECT_TRUE(item(QStringLiteral("resumeSessionButton"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("passwordInput"))->property("text").toString(), "secret");
    EXPECT_EQ(item(QStringLiteral("passwordInput"))->property("echoMode").toInt(), 2);
    screenshot(QStringLiteral("repeater_login"));
    show(QStringLiteral("RoomLoginScreen"), {{"contact", QVariant::fromValue(storedNode())}});
    EXPECT_FALSE(item(QStringLiteral("resumeSessionButton"))->isVisible());
    screenshot(QStringLiteral("room_login"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RemoteViewsTest, RepeaterManagementAsAdministratorAndGuest) {
    await(Preferences::isRemoteManagementAutoFetchStatusEnabled().set(true));
    status = statusBytes(QByteArray::fromHex("0000000009000000"));
    storeConsoleLines();
    show(QStringLiteral("RepeaterManagementScreen"),
         {{"publicKey", kViewsNodeHex}, {"isAdmin", true}, {"clockAtLogin", qint64(1700000000)}, {"firmwareLevel", 2}});
    ASSERT_TRUE(runUntil([&] { return item(QStringLiteral("statusRows"))->isVisible(); }));
    processEvents(200ms);
    EXPECT_TRUE(item(QStringLiteral("roleBanner"))->isVisible());
    screenshot(QStringLiteral("repeater_admin_status"));
    ASSERT_TRUE(item(QStringLiteral("managementTabs")));
    auto *screenState = view->rootObject()->findChild<RepeaterManagementScreenState *>();
    ASSERT_TRUE(screenState);
    screenState->setCurrentTab(1);
    processEvents(200ms);
    EXPECT_FALSE(item(QStringLiteral("roleBanner"))->isVisible());
    ASSERT_NO_FATAL_FAILURE(expectAccessibleConsoleLines());
    screenshot(QStringLiteral("repeater_admin_command_line"));
    screenState->setCurrentTab(2);
    processEvents(200ms);
    screenshot(QStringLiteral("repeater_admin_settings"));
    EXPECT_TRUE(item(QStringLiteral("nameField"))->isVisible());
    EXPECT_EQ(item(QStringLiteral("nameField"))->property("text").toString(), "Hilltop");

    show(QStringLiteral("RepeaterManagementScreen"), {{"publicKey", kViewsNodeHex}, {"isAdmin", false}});
    screenshot(QStringLiteral("repeater_guest_status"));
    EXPECT_FALSE(item(QStringLiteral("nameField")));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RemoteViewsTest, RoomManagementOpensOnSettings) {
    show(QStringLiteral("RoomManagementScreen"), {{"publicKey", kViewsNodeHex}, {"firmwareLevel", 1}});
    EXPECT_TRUE(item(QStringLiteral("nameField"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("guestPasswordRow"))->isVisible());
    screenshot(QStringLiteral("room_admin_settings"));
    storeConsoleLines();
    auto *screenState = view->rootObject()->findChild<RoomManagementScreenState *>();
    ASSERT_TRUE(screenState);
    screenState->setCurrentTab(1);
    ASSERT_NO_FATAL_FAILURE(expectAccessibleConsoleLines());
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

TEST_F(RemoteViewsTest, HelpAndOwnerInformation) {
    show(QStringLiteral("RepeaterCommandHelpScreen"), {});
    EXPECT_TRUE(item(QStringLiteral("helpList"))->isVisible());
    screenshot(QStringLiteral("command_help"));
    show(QStringLiteral("ViewOwnerInfoScreen"),
         {{"publicKey", kViewsNodeHex},
          {"ownerInfo", QVariantMap{{"name", "Hilltop"},
                                    {"ownerInfo", "Ring 555 0100\nhttps://example.org"},
                                    {"firmwareVersion", "v1.9.0"}}}});
    EXPECT_TRUE(item(QStringLiteral("firmwareVersionRow"))->isVisible());
    screenshot(QStringLiteral("view_owner_info"));
    show(QStringLiteral("ChangeOwnerInfoScreen"), {{"publicKey", kViewsNodeHex}});
    screenshot(QStringLiteral("change_owner_info"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

} // namespace
