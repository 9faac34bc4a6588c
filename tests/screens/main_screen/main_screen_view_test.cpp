#include "main_screen_fixture.h"

#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

// The main screen's view over a state in a known condition, under the test
// display, without a QML warning; a screenshot of each.
class MainScreenViewTest : public MainScreenTest {
protected:
    static void SetUpTestSuite() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void TearDown() override {
        view.reset();
        MainScreenTest::TearDown();
    }

    void show() {
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(
            {{QStringLiteral("screenState"), QVariant::fromValue(state.get())}, {QStringLiteral("autoStart"), false}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/MainScreen.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings.text();
        view->resize(480, 720);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        testing_support::processEvents(150ms);
    }
    QString subtitleShown() const {
        auto *label = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("subtitle"));
        return label ? label->property("text").toString() : QString();
    }
    void screenshot(const char *name) {
        view->grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("main-screen"), QString::fromLatin1(name)));
    }

    WarningCapture warnings;
    std::unique_ptr<QQuickView> view;
};

TEST_F(MainScreenViewTest, DisconnectedWithoutData) {
    startState();
    show();
    EXPECT_EQ(subtitleShown(), "Disconnected");
    auto *connect = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("connectButton"));
    ASSERT_TRUE(connect);
    EXPECT_TRUE(connect->isVisible());
    screenshot("disconnected");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(MainScreenViewTest, ConnectedWithChatsAndSelection) {
    FakeRadioContact alice = FakeRadioFrames::numberedContact(1);
    alice.type = 1;
    alice.name = QStringLiteral("Alice");
    radio.state().contacts = {alice};
    radio.state().name = QStringLiteral("Base Camp");
    radio.state().batteryMilliVolts = 3720;
    radio.state().channels[0] = {QStringLiteral("Public"), QByteArray(16, '\x11')};
    radio.state().waitingMessages = {
        FakeRadioFrames::contactMessage(alice.publicKey.left(6), 0, 1, QStringLiteral("see you at the hut")),
        FakeRadioFrames::channelMessage(0, 2, QStringLiteral("Bob: <b>not bold</b>")),
    };
    startState();
    show();
    connectTo(radio);
    ASSERT_TRUE(waitForSequence(1));
    ASSERT_TRUE(runUntil([&] { return state->chatList()->rowCount() == 2; }));
    testing_support::processEvents(150ms);
    EXPECT_EQ(subtitleShown(), QString::fromUtf8("60% \u2022 Base Camp"));
    auto *badge = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("chatsBadge"));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    screenshot("connected");

    state->toggleVoltage();
    testing_support::processEvents(50ms);
    EXPECT_EQ(subtitleShown(), QString::fromUtf8("3.72v \u2022 Base Camp"));

    state->startChatSelection(state->chatList()->rowAt(0).key);
    testing_support::processEvents(100ms);
    auto *title = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("selectionTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), "1 Selected");
    screenshot("chat-selection");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

} // namespace
