/*
 * Drives the connect screen's Bluetooth tab against a fake Bluetooth stack and checks the view it
 * chooses, its texts, its device list and how a connection closes the screen. Conditions that must
 * hold from the start, such as an adapter that is off or a remembered device, are set before the
 * tab starts. Afterwards the tests feed the fake stack with heard devices, scan ends and connect
 * failures, or tap in the tab. Results show up in the tab's own state, in the recorded message
 * bars, in the preferences and in the fixture's screenClosed and screenResult.
 */
#include "connect_fixture.h"

#include "constants.h"
#include "preferences.h"
#include "screens/connect/connect_ble_tab_state.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// Without a platform name, the advertised name is the only one the list can show.
BleDevice device(const QString &id, const QString &advertised, const QString &platform = {}) {
    return BleDevice{id, advertised, platform};
}

class ConnectBleTabTest : public ConnectFixture {
protected:
    // Pushes a connect screen first, so the tab has the id of the screen it is to close. The hint
    // delay is cut to 30 ms before start() so that the pairing hint can be tested without a long
    // wait, and the events already queued are run before the tab is handed back.
    std::unique_ptr<ConnectBleTabState> openTab() {
        auto tab = std::make_unique<ConnectBleTabState>();
        tab->setScreenId(openScreen());
        tab->setPairingHintDelay(30ms);
        tab->start();
        processEvents();
        return tab;
    }
    // A radio over TCP made current, as another tab would.
    TCPConnection *connectOverTcp() {
        // The application is the parent, so the fixture's TearDown finds the connection among its
        // children and deletes it if it is still there. Automatic reconnecting is off, so once
        // dropped the connection stays down and isConnected() can be checked.
        auto *connection = new TCPConnection(false, radio.host(), radio.port(), QCoreApplication::instance());
        await(connection->connect());
        ConnectionManager::setCurrentConnection(connection);
        processEvents();
        return connection;
    }
    // Reads the list through its model, finding the role number by the role's name, so the tests
    // do not depend on how the roles are numbered.
    QStringList names(ConnectBleTabState &tab) {
        QStringList shown;
        QAbstractItemModel *model = tab.devices();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0), model->roleNames().key("name")).toString();
        return shown;
    }
};

TEST_F(ConnectBleTabTest, WithoutBluetoothTheTabSaysSoAndStartsNothing) {
    // A stack that reports no support and one whose support query fails must look the same to the
    // user.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "support query fails" : "not supported");
        central.setSupported(false, failing);
        // A connected radio is in place before the tab opens, to show that a tab that cannot scan
        // leaves it alone.
        TCPConnection *current = connectOverTcp();
        auto tab = openTab();
        EXPECT_EQ(tab->view(), QStringLiteral("unsupported"));
        EXPECT_EQ(tab->emptyTitle(), QStringLiteral("Bluetooth Unavailable"));
        EXPECT_EQ(
            tab->emptyText(),
            QStringLiteral("Your device doesn't have Bluetooth, or the app doesn't support it on this platform yet."));
        EXPECT_EQ(tab->emptyColour(), QStringLiteral("red"));
        EXPECT_FALSE(tab->showRefresh());
        EXPECT_TRUE(central.scans().isEmpty());
        EXPECT_TRUE(current->isConnected());
    }
}

// Opening the screen drops the current radio and scans 10 s for the radio
// service; the list keeps named devices in the stack's order.
TEST_F(ConnectBleTabTest, OpeningScansAndListsNamedDevices) {
    // Connected beforehand, so that the isConnected() check below proves the tab dropped it.
    TCPConnection *current = connectOverTcp();
    auto tab = openTab();
    ASSERT_TRUE(runUntil([&] { return !central.scans().isEmpty(); }));
    EXPECT_FALSE(current->isConnected());
    EXPECT_EQ(central.scans(), (QList<std::chrono::milliseconds>{10s}));
    EXPECT_EQ(central.scannedServices(), (QStringList{QStringLiteral("6E400001-B5A3-F393-E0A9-E50E24DCCA9E")}));
    EXPECT_EQ(tab->view(), QStringLiteral("scanning"));
    EXPECT_EQ(tab->emptyTitle(), QStringLiteral("Bluetooth is Scanning"));
    EXPECT_EQ(tab->emptyText(), QStringLiteral("No devices have been discovered yet!"));
    EXPECT_EQ(tab->emptyColour(), QStringLiteral("blue"));
    EXPECT_FALSE(tab->showRefresh());

    // The advertised name is only blanks, so the platform name is used: "Platform X".
    central.hear(device(QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("Platform X")), -60);
    // Neither name has any text, so this device never reaches the list.
    central.hear(device(QStringLiteral("B"), QStringLiteral(""), QStringLiteral("")), -50);
    // The blanks around the advertised name are trimmed: " Radio C " is listed as "Radio C".
    central.hear(device(QStringLiteral("C"), QStringLiteral(" Radio C ")), -90);
    // The same id heard again updates its row instead of adding one. Two rows remain, and row 0
    // now shows -70 in place of -60.
    central.hear(device(QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("Platform X")), -70);
    EXPECT_EQ(names(*tab), (QStringList{QStringLiteral("Platform X"), QStringLiteral("Radio C")}));
    QAbstractItemModel *model = tab->devices();
    EXPECT_EQ(model->data(model->index(0, 0), model->roleNames().key("rssi")).toInt(), -70);
    EXPECT_EQ(tab->view(), QStringLiteral("list"));

    // The end of a scan brings back the refresh button but keeps the devices already found.
    central.finishScan();
    EXPECT_TRUE(tab->showRefresh());
    EXPECT_EQ(tab->view(), QStringLiteral("list"));
}

TEST_F(ConnectBleTabTest, AnEmptyScanEndsOnScanNow) {
    auto tab = openTab();
    // Nothing was heard before the scan ended, so there is no list to fall back on and the tab
    // offers a new scan.
    central.finishScan();
    EXPECT_EQ(tab->view(), QStringLiteral("notScanning"));
    EXPECT_EQ(tab->emptyTitle(), QStringLiteral("Bluetooth is not Scanning"));
    EXPECT_EQ(tab->emptyAction(), QStringLiteral("scan"));
    EXPECT_EQ(tab->emptyColour(), QStringLiteral("grey"));
    tab->startScanningForDevices();
    // Two scans: the one started by opening the tab and the one just asked for.
    ASSERT_TRUE(runUntil([&] { return central.scans().size() == 2; }));
    EXPECT_EQ(tab->view(), QStringLiteral("scanning"));
}

TEST_F(ConnectBleTabTest, TheInfoMessageIsTheStoredOneThenTheFetchedOne) {
    await(Preferences::configConnectScreenInfoMessage().set(QStringLiteral("Stored message")));
    // Replaces the fixture's empty configuration, and must be in place before start() sends the
    // request.
    server.setHandler([](const testing_support::RecordedRequest &) {
        return testing_support::ScriptedResponse::json(
            200, R"({"config": {"connect_screen": {"info_message": "Fresh message"}}})");
    });
    openScreen();
    ConnectBleTabState tab;
    tab.start();
    // No events are processed between start() and this check, so the stored message has to be
    // there at once, before the web service's reply can be handled.
    EXPECT_EQ(tab.infoMessage(), QStringLiteral("Stored message"));
    ASSERT_TRUE(runUntil([&] { return tab.infoMessage() == QStringLiteral("Fresh message"); }));
}

TEST_F(ConnectBleTabTest, ARememberedDeviceShowsTheWaitingViewInsteadOfScanning) {
    // Stored before the tab opens, because the remembered name decides whether the tab scans or
    // waits.
    await(Preferences::bleAutoConnectDeviceName().set(QStringLiteral("My Radio")));
    auto tab = openTab();
    EXPECT_EQ(tab->view(), QStringLiteral("waiting"));
    EXPECT_EQ(tab->emptyTitle(), QStringLiteral("My Radio"));
    EXPECT_EQ(tab->emptyText(), QStringLiteral("Waiting for device to connect..."));
    EXPECT_EQ(tab->emptyAction(), QStringLiteral("cancel"));
    EXPECT_TRUE(central.scans().isEmpty());
    EXPECT_TRUE(tab->showRefresh());

    // Cancelling also forgets the remembered name, as the empty preference below shows. The tab
    // then rests in "notScanning" and does not go straight into a scan.
    tab->cancel();
    ASSERT_TRUE(runUntil([&] { return tab->view() == QStringLiteral("notScanning"); }));
    EXPECT_FALSE(await(Preferences::bleAutoConnectDeviceName().get()));
}

TEST_F(ConnectBleTabTest, TheAdapterStateDecidesTheView) {
    central.setAdapterState(BleAdapterState::off);
    auto tab = openTab();
    EXPECT_EQ(tab->view(), QStringLiteral("adapterOff"));
    EXPECT_EQ(tab->emptyTitle(), QStringLiteral("Bluetooth is Turned Off"));
    EXPECT_EQ(tab->emptyText(), QStringLiteral("Please turn on Bluetooth to continue!"));
    EXPECT_TRUE(tab->showRefresh());
    EXPECT_TRUE(central.scans().isEmpty());
    // The scan waits for the adapter and starts once it is on.
    central.setAdapterState(BleAdapterState::on);
    ASSERT_TRUE(runUntil([&] { return central.scans().size() == 1; }));
    EXPECT_EQ(tab->view(), QStringLiteral("scanning"));
}

TEST_F(ConnectBleTabTest, AnUnavailableAdapterFailsTheScan) {
    // Unlike an adapter that is merely off, where the scan waits, an unavailable one makes the
    // scan fail with a message bar.
    central.setAdapterState(BleAdapterState::unavailable);
    auto tab = openTab();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Bluetooth Scan Failed"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Bluetooth must be turned on"));
    EXPECT_EQ(tab->view(), QStringLiteral("adapterUnavailable"));
    EXPECT_EQ(tab->emptyTitle(), QStringLiteral("Bluetooth Unavailable"));
    EXPECT_EQ(tab->emptyColour(), QStringLiteral("red"));
}

TEST_F(ConnectBleTabTest, AConnectionMadeCurrentElsewhereClosesTheScreen) {
    auto tab = openTab();
    // The order matters: the tab is already open when this radio becomes current. A radio
    // connected before the opening would be dropped instead.
    connectOverTcp();
    ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    // A close without a result leaves this empty, but openScreen() empties it too, so it is the
    // wait for screenClosed that proves the close.
    EXPECT_EQ(screenResult, std::nullopt);
    EXPECT_TRUE(presenter.events.contains(QLatin1String("closeAll")));
}

TEST_F(ConnectBleTabTest, ATappedDeviceConnectsBecomesCurrentAndClosesTheScreen) {
    auto tab = openTab();
    // The device has to be heard first, as the tap below addresses it by its row, 0.
    central.hear(device(QStringLiteral("AA:BB"), QStringLiteral("Trail Radio")), -55);
    tab->onDeviceTap(0);
    ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    EXPECT_EQ(screenResult, std::nullopt);
    ASSERT_TRUE(ConnectionManager::currentConnection());
    // The name is remembered after a successful connect, and a stored name is what makes the tab
    // open in its waiting view.
    EXPECT_EQ(await(Preferences::bleAutoConnectDeviceName().get()), QStringLiteral("Trail Radio"));
}

// The connect failure names the device's pairing; the waiting view gains the
// pairing hint once its delay has passed.
TEST_F(ConnectBleTabTest, AFailedConnectShowsTheErrorAndThePairingHintFollows) {
    auto tab = openTab();
    central.hear(device(QStringLiteral("AA:BB"), QStringLiteral("Trail Radio")), -55);
    // Set before the tap, so that the connect it starts is the one that fails.
    central.failConnects(QStringLiteral("Device refused"));
    tab->onDeviceTap(0);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to connect"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("You may need to forget this device from your Bluetooth "
                                                               "settings and try pairing again.\n\nDevice refused"));
    EXPECT_EQ(tab->view(), QStringLiteral("waiting"));
    // The hint comes only after the delay of 30 ms set in openTab(), so it is waited for and not
    // expected together with the error.
    ASSERT_TRUE(runUntil([&] { return tab->pairingHint(); }));
    EXPECT_EQ(tab->emptyText(),
              QStringLiteral("Waiting for device to connect...\nNot connecting? You must pair through your "
                             "system's Bluetooth settings first."));
    // A failed connect leaves the screen open, so the user can read the hint and try again.
    EXPECT_FALSE(screenClosed);
}

} // namespace
