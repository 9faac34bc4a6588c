#include "connect_fixture.h"

#include "preferences.h"
#include "support/view_test.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;
using Transport = SerialPortDescription::Transport;

namespace {

// The connect screen under the test display, each tab in a state a user
// meets first, without a QML warning; screenshots under connect-onboarding/.
class ConnectViewsTest : public testing_support::ViewTest<ConnectFixture> {
protected:
    // Opens the screen as the home screen does and shows its view with the
    // state the navigator made.
    void show() {
        openScreen();
        ConnectScreenState *state = navigator.top<ConnectScreenState>();
        ASSERT_TRUE(state);
        showView(QStringLiteral("ConnectScreen"), withState(state), {420, 720});
    }
    QQuickItem *item(const char *name) const { return child(QString::fromLatin1(name)); }
    QString title() const { return view->rootObject()->property("title").toString(); }
    // Taps the tab and waits until the screen is titled after it.
    void tapTab(const char *name, const QString &expectedTitle) {
        QQuickItem *tab = item(name);
        ASSERT_TRUE(tab) << name;
        QMetaObject::invokeMethod(tab, "clicked");
        EXPECT_TRUE(runUntil([&] { return title() == expectedTitle; }, viewsGiveUp)) << title().toStdString();
    }
    // Waits until the item is shown.
    bool shows(const char *name) const {
        return runUntil([&] { return childShown(QString::fromLatin1(name)); }, viewsGiveUp);
    }
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("connect-onboarding"), name); }
};

TEST_F(ConnectViewsTest, EachTabShowsItsStateAndTheTabBarSwitchesThem) {
    await(Preferences::configConnectScreenInfoMessage().set(QStringLiteral("Firmware 1.14 is out.")));
    await(Preferences::shouldShowBleSignalStrengthOnConnectScreen().set(true));
    serial.addPort(QStringLiteral("/dev/ttyACM0"), QStringLiteral("Trellune Companion"), Transport::usb);
    serial.addPort(QStringLiteral("/dev/ttyUSB3"), QStringLiteral("CP2102 USB to UART"), Transport::usb);
    await(Preferences::tcpConnectionHistory().set(QList<TcpConnectionHistoryEntry>{
        {QStringLiteral("Hilltop"), QStringLiteral("192.168.1.40"), QStringLiteral("5000")}}));
    show();
    EXPECT_EQ(title(), QStringLiteral("Connect via BLE"));
    central.hear(BleDevice{QStringLiteral("AA"), QStringLiteral("Trail Radio"), {}}, -58);
    central.hear(BleDevice{QStringLiteral("BB"), QStringLiteral("Base Station"), {}}, -91);
    EXPECT_TRUE(shows("bleInfoBanner"));
    EXPECT_TRUE(runUntil([&] { return item("bleDeviceList")->property("count").toInt() == 2; }, viewsGiveUp));
    screenshot(QStringLiteral("connect_ble_list"));

    tapTab("tabUSB", QStringLiteral("Connect via USB"));
    EXPECT_TRUE(shows("usbPortList"));
    screenshot(QStringLiteral("connect_usb_ports"));

    tapTab("tabWIFI", QStringLiteral("Connect via WiFi"));
    EXPECT_TRUE(shows("historyHeader"));
    EXPECT_TRUE(
        runUntil([&] { return item("portField")->property("text").toString() == QStringLiteral("5000"); }, viewsGiveUp))
        << item("portField")->property("text").toString().toStdString();
    screenshot(QStringLiteral("connect_wifi"));
    EXPECT_EQ(await(Preferences::lastSelectedConnectionTab().get()), QStringLiteral("wifi"));
    expectNoWarnings();
}

TEST_F(ConnectViewsTest, EmptyTabsShowTheirEmptyStates) {
    central.setSupported(false);
    show();
    // The tab has found out that there is no Bluetooth.
    QObject *ble = item("tabStack")->childItems().at(0)->property("state").value<QObject *>();
    ASSERT_TRUE(ble);
    EXPECT_TRUE(
        runUntil([&] { return ble->property("view").toString() == QStringLiteral("unsupported"); }, viewsGiveUp))
        << ble->property("view").toString().toStdString();
    EXPECT_TRUE(item("bleEmptyState")->isVisible());
    EXPECT_FALSE(item("bleRefreshButton")->isVisible());
    screenshot(QStringLiteral("connect_ble_unavailable"));
    tapTab("tabUSB", QStringLiteral("Connect via USB"));
    EXPECT_TRUE(item("usbEmptyState")->isVisible());
    EXPECT_FALSE(item("usbRefreshButton")->isVisible());
    screenshot(QStringLiteral("connect_usb_empty"));
    expectNoWarnings();
}

// Each tab closes the connect screen it belongs to, given by the screen's
// view, even when its view is built while another screen is on top.
TEST_F(ConnectViewsTest, TheTabsKnowTheirScreenWhateverIsOnTop) {
    openScreen();
    QPointer<ConnectScreenState> state = navigator.top<ConnectScreenState>();
    ASSERT_TRUE(state);
    auto above = Navigator::instance().open<ConnectScreenState>({});
    ASSERT_NE(Navigator::instance().topId(), state->screenId());
    view = std::make_unique<testing_support::ThemedView>();
    view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.data())}});
    view->setSource(QUrl(QStringLiteral("qrc:/Trellune/ConnectScreen.qml")));
    ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
    const QList<QQuickItem *> tabs = item("tabStack")->childItems();
    ASSERT_EQ(tabs.size(), 3);
    for (QQuickItem *tab : tabs) {
        QObject *tabState = tab->property("state").value<QObject *>();
        ASSERT_TRUE(tabState);
        EXPECT_EQ(tabState->property("screenId").toULongLong(), state->screenId()) << tab->metaObject()->className();
    }
    expectNoWarnings();
}

// Without a radio to connect to, the back control in the app bar, named as
// the back action, leaves the screen: it closes without a result.
TEST_F(ConnectViewsTest, TheBackControlLeavesWithoutConnecting) {
    show();
    QQuickItem *back = item("backButton");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->property("text").toString(), QStringLiteral("Back"));
    screenshot(QStringLiteral("connect_back_control"));
    QMetaObject::invokeMethod(back, "clicked");
    EXPECT_TRUE(navigator.stack.empty());
    expectNoWarnings();
    // The view goes before its state, which the closed screen lets go on a later turn.
    view.reset();
    ASSERT_TRUE(runUntil([&] { return screenClosed; }, viewsGiveUp));
    EXPECT_EQ(screenResult, std::nullopt);
}

} // namespace
