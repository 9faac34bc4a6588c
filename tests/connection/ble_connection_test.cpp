/*
 * Drives BleConnection through connecting, failed set-up, link drops, disconnecting and writing,
 * with a fake central in place of the Bluetooth stack and a probe in place of the application.
 * Set-up may go on after connect() has returned, so the tests start capturing events first and
 * then run the event loop until the expected effect shows. The last test swaps the fake for the
 * QtBluetooth back end.
 */
#include "connection/ble_connection.h"
#include "connection/qt_ble_central.h"
#include "constants.h"

#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "preferences.h"
#include "support/event_capture.h"
#include "support/fake_ble_central.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// Link events have string keys, while frames arrive under their numeric code; 10 is the key of a
// frame whose first byte is 0x0A.
const std::vector<EventKey> kEvents{std::string("connected"), std::string("disconnected"), std::string("tx"), 10};

// Records what the transport asks of the rest of the application.
struct AppServicesProbe {
    // Shared by both lists below; error messages leave confirm and cancel empty.
    struct Dialog {
        QString title, message, confirm, cancel;
    };

    AppServicesProbe() {
        // The callbacks capture this, so the probe must stay at its address for as long as a
        // connection uses them.
        auto &app = services;
        app.clearCurrentConnection = [this](Connection *) { ++clearedCurrentConnection; };
        app.showConfirmDialog = [this](const QString &title, const QString &message, const QString &confirm,
                                       const QString &cancel) -> QCoro::Task<bool> {
            // The task completes without suspending and returns whatever answer holds at that
            // moment, so a test sets it before the dialog can come up.
            confirms.append({title, message, confirm, cancel});
            co_return answer;
        };
        app.showErrorMessage = [this](const QString &title, const QString &message, std::chrono::seconds duration) {
            errors.append({title, message, {}, {}});
            errorDuration = duration;
        };
        app.openUrl = [this](const QString &url) { openedUrls << url; };
    }

    BleAppServices services;
    bool answer = false;
    int clearedCurrentConnection = 0;
    QList<Dialog> confirms;
    QList<Dialog> errors;
    // Holds the duration of the latest error only, unlike the lists, which keep every call.
    std::chrono::seconds errorDuration{0};
    QStringList openedUrls;
};

class BleConnectionTest : public ::testing::Test {
protected:
    BleConnection &makeConnection(bool autoConnect = true) {
        // The new connection is built before the assignment destroys the old one. References
        // returned by earlier calls dangle from then on.
        connection = std::make_unique<BleConnection>(autoConnect, central, app.services);
        return *connection;
    }

    void connectReady(BleConnection &ble) {
        // Capturing starts before connect(), so the event cannot slip by between the call and the
        // wait.
        EventCapture events(ble, {std::string("connected")});
        await(ble.connect(radio));
        ASSERT_TRUE(events.waitFor(std::string("connected")));
    }

    const BleDevice radio{QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Trellune Radio"), QString()};
    FakeBleCentral central;
    AppServicesProbe app;
    // Declared last so that it is destroyed first: it was built on central and app.services, which
    // must outlive it.
    std::unique_ptr<BleConnection> connection;
};

TEST_F(BleConnectionTest, SetUpFindsTheServiceEnablesNotificationsAndAnnouncesTheLink) {
    auto &ble = makeConnection();
    EventCapture events(ble, kEvents);
    LogCapture logs;
    await(ble.connect(radio));
    EXPECT_EQ(central.connectRequests(), 1);
    EXPECT_TRUE(central.lastAutoConnect());
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    EXPECT_TRUE(ble.isConnected());
    EXPECT_EQ(ble.getConnectionTypeDescription(), QStringLiteral("BLE"));
    // Each entry reads "device id/characteristic". One entry means that notifications were enabled
    // on the TX characteristic and on nothing else.
    EXPECT_EQ(central.notificationsEnabled(),
              QStringList{radio.id + QStringLiteral("/") + QString::fromLatin1(Constants::ble.txCharacteristicUuid)});
    // The exact list also shows that a successful set-up writes no further lines.
    EXPECT_EQ(logs.lines(), QStringList({QStringLiteral("[BleConnection] connectionStateSubscription: connected"),
                                         QStringLiteral("[BleConnection] onConnected()")}));
    // Notifications carry one frame each, straight to the dispatcher.
    central.notify(radio.id, QString::fromLatin1(Constants::ble.txCharacteristicUuid), QByteArray(1, '\x0A'));
    // The one byte sent, 0x0A, is 10 in decimal, the key awaited here.
    EXPECT_TRUE(events.waitFor(10));
}

TEST_F(BleConnectionTest, MissingServiceOrCharacteristicDisconnectsAndShowsTheError) {
    struct Case {
        const char *error;
        QList<BleServiceInfo> services;
    };
    // The first case keeps a single service of the fake's list, without the one looked for. In the
    // other two, the first flag stands for the RX and the second for the TX characteristic, and
    // the false one is missing.
    const std::vector<Case> cases{
        {"Failed to find BLE Service", {FakeBleCentral::radioServices().first()}},
        {"Failed to find BLE RX Characteristic", FakeBleCentral::radioServices(false, true)},
        {"Failed to find BLE TX Characteristic", FakeBleCentral::radioServices(true, false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // The probe is shared by all cases. An error left from the one before would end the wait
        // below at once and be compared with the wrong text.
        app.errors.clear();
        // The services must be set before connect(), which leads to their discovery.
        central.setServices(radio.id, c.services);
        auto &ble = makeConnection();
        EventCapture events(ble, kEvents);
        await(ble.connect(radio));
        ASSERT_TRUE(runUntil([&] { return !app.errors.isEmpty(); }));
        EXPECT_EQ(app.errors.first().title, QStringLiteral("Failed to connect!"));
        // The advice is the same for every failure; only the cause at the end changes.
        EXPECT_EQ(app.errors.first().message,
                  QStringLiteral("- The PIN you entered may be wrong.\n- Otherwise, try rebooting your Trellune device "
                                 "and forgetting it from your Bluetooth settings.\n\n") +
                      QString::fromLatin1(c.error));
        EXPECT_EQ(app.errorDuration, 30s);
        EXPECT_TRUE(central.disconnectRequests().contains(radio.id));
        // The connection was made with auto-connect on, so the failed set-up is what turned it
        // off.
        EXPECT_FALSE(ble.autoConnect());
        // That an event did not come can be told only after the loop has had time to deliver it.
        processEvents(20ms);
        EXPECT_EQ(events.count(std::string("connected")), 0);
        EXPECT_FALSE(ble.isConnected());
    }
}

TEST_F(BleConnectionTest, FailedNotificationSetUpAsksToPair) {
    for (bool pairNow : {false, true}) {
        SCOPED_TRACE(pairNow);
        app.confirms.clear();
        app.openedUrls.clear();
        app.answer = pairNow;
        // This text must come back at the end of the dialog's message.
        central.failNotifications(QStringLiteral("Insufficient authentication"));
        auto &ble = makeConnection();
        await(ble.connect(radio));
        ASSERT_TRUE(runUntil([&] { return !app.confirms.isEmpty(); }));
        const auto &dialog = app.confirms.first();
        EXPECT_EQ(dialog.title, QStringLiteral("Device Not Paired"));
        EXPECT_EQ(dialog.message, QStringLiteral("Before you can connect to this device, you must pair with it in "
                                                 "your system's Bluetooth settings.\n\nInsufficient authentication"));
        EXPECT_EQ(dialog.confirm, QStringLiteral("Pair Now"));
        EXPECT_EQ(dialog.cancel, QStringLiteral("Cancel"));
        // The link is opened only after the dialog's answer is back, so the loop runs a little
        // longer before the check.
        processEvents(10ms);
        // The address opens the Windows Bluetooth settings; after "Cancel" nothing may be opened.
        EXPECT_EQ(app.openedUrls, pairNow ? QStringList{QStringLiteral("ms-settings:bluetooth")} : QStringList{});
        // A failure to enable notifications leads to the pairing dialog in place of the general
        // error message, not in addition to it.
        EXPECT_TRUE(app.errors.isEmpty());
    }
}

TEST_F(BleConnectionTest, LinkDropIsAnnouncedAndTheStacksReconnectRunsTheSetUpAgain) {
    auto &ble = makeConnection();
    connectReady(ble);
    // A fresh capture leaves out the "connected" of the first set-up, so the one awaited below can
    // only come from the reconnect.
    EventCapture events(ble, kEvents);
    LogCapture logs;
    central.dropLink(radio.id, QStringLiteral("link loss"));
    ASSERT_TRUE(events.waitFor(std::string("disconnected")));
    EXPECT_TRUE(events.last<bool>(std::string("disconnected")));
    EXPECT_FALSE(ble.isConnected());
    EXPECT_TRUE(logs.contains(QStringLiteral("[BleConnection] disconnectReason=link loss")));
    // There is no second connect() here: the link returns by itself, and the transport has to
    // react to it.
    central.comeBack(radio.id);
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    EXPECT_TRUE(ble.isConnected());
    // One entry for each time the link came up: notifications must be enabled anew after a drop.
    EXPECT_EQ(central.notificationsEnabled().size(), 2);
}

TEST_F(BleConnectionTest, DisconnectWithoutReconnectForgetsTheDeviceAndLaterDropsAreSilent) {
    auto &ble = makeConnection();
    connectReady(ble);
    // Stored so that disconnect() has a name to remove.
    await(Preferences::bleAutoConnectDeviceName().set(radio.advertisedName));
    EventCapture events(ble, kEvents);
    LogCapture logs;
    // The default argument is false, as the log line checked below shows.
    await(ble.disconnect());
    EXPECT_FALSE(ble.autoConnect());
    EXPECT_FALSE(ble.isConnected());
    EXPECT_EQ(await(Preferences::bleAutoConnectDeviceName().get()), std::nullopt);
    EXPECT_EQ(app.clearedCurrentConnection, 1);
    EXPECT_EQ(central.disconnectRequests(), QStringList{radio.id});
    EXPECT_TRUE(logs.contains(QStringLiteral("[BleConnection] disconnect(allowAutoReconnect=false)")));
    // Lets anything disconnect() left pending arrive first, so that the cleared capture holds only
    // what follows.
    processEvents(10ms);
    events.clear();
    // The link comes back and drops again after the final disconnect; neither may reach the
    // listeners.
    central.comeBack(radio.id);
    central.dropLink(radio.id);
    processEvents(20ms);
    EXPECT_TRUE(events.events().empty());
}

TEST_F(BleConnectionTest, DisconnectAllowingReconnectKeepsListeningForTheStack) {
    auto &ble = makeConnection();
    connectReady(ble);
    await(Preferences::bleAutoConnectDeviceName().set(radio.advertisedName));
    EventCapture events(ble, kEvents);
    // With true, auto-connect and the stored name survive, yet the current connection is still
    // cleared and the link counts as down.
    await(ble.disconnect(true));
    EXPECT_TRUE(ble.autoConnect());
    EXPECT_EQ(await(Preferences::bleAutoConnectDeviceName().get()), std::optional<QString>(radio.advertisedName));
    EXPECT_EQ(app.clearedCurrentConnection, 1);
    EXPECT_FALSE(ble.isConnected());
    central.dropLink(radio.id);
    central.comeBack(radio.id);
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    EXPECT_TRUE(ble.isConnected());
}

TEST_F(BleConnectionTest, WritesOneFramePerValueAndWithoutResponseOnlyWhereAllowed) {
    // A write goes without response only if the caller asks for it and the characteristic allows
    // it; either alone gives a write with response.
    struct Case {
        bool characteristicAllows;
        bool asked;
        bool expectedWithoutResponse;
    };
    for (const Case &c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}}) {
        // Set before connecting, so that the set-up finds the characteristic with this property.
        central.setServices(radio.id, FakeBleCentral::radioServices(true, true, c.characteristicAllows));
        auto &ble = makeConnection();
        connectReady(ble);
        // The fake's list grows over the cases, so only the difference counts: one more entry
        // shows that the two bytes went out as a single write.
        const int before = int(central.writes().size());
        await(ble.sendToRadioFrame(QByteArray("\x1F\x02", 2), c.asked));
        ASSERT_EQ(central.writes().size(), before + 1);
        const auto &write = central.writes().last();
        // RX is named from the radio's side: the application writes there and gets its
        // notifications from TX.
        EXPECT_EQ(write.characteristicUuid, QString::fromLatin1(Constants::ble.rxCharacteristicUuid));
        EXPECT_EQ(write.value, QByteArray("\x1F\x02", 2));
        EXPECT_EQ(write.withoutResponse, c.expectedWithoutResponse);
        await(ble.disconnect());
    }
}

TEST_F(BleConnectionTest, WriteFailuresReachTheCallerAndKeepTheLink) {
    auto &ble = makeConnection();
    // Without a link the write fails with its own exception type, distinct from the
    // TransportException of a write that fails on a live link.
    EXPECT_THROW(await(ble.sendToRadioFrame(QByteArray(1, '\x16'))), DeviceNotConnectedException);
    connectReady(ble);
    central.failWrites(QStringLiteral("GATT error"));
    LogCapture logs;
    EXPECT_THROW(await(ble.sendToRadioFrame(QByteArray(1, '\x16'))), TransportException);
    EXPECT_TRUE(logs.contains(QStringLiteral("[BleConnection] failed to write to ble device")));
    // A failed write is reported to its caller and is not taken for a lost link.
    EXPECT_TRUE(ble.isConnected());
}

// The QtBluetooth back end on a machine without Bluetooth: everything fails
// with an error, nothing crashes, and the transport never reports a link.
TEST(QtBleCentralWithoutAdapter, FailsCleanly) {
    // Needs a machine without a Bluetooth adapter; with one switched on, the first expectation
    // fails.
    QtBleCentral stack;
    EXPECT_NE(stack.adapterState(), BleAdapterState::on);
    EXPECT_THROW(await(stack.startScan(QString::fromLatin1(Constants::ble.serviceUuid), 100ms)), TransportException);
    EXPECT_THROW(await(stack.discoverServices(QStringLiteral("C0:FF:EE:00:00:01"))), TransportException);
    EXPECT_THROW(await(stack.writeCharacteristic(
                     QStringLiteral("C0:FF:EE:00:00:01"), QString::fromLatin1(Constants::ble.serviceUuid),
                     QString::fromLatin1(Constants::ble.rxCharacteristicUuid), QByteArray(1, '\x16'), false)),
                 TransportException);

    // Left without callbacks, and declared before the connection so that it outlives it.
    const BleAppServices services;
    BleConnection ble(true, stack, services);
    EventCapture events(ble, kEvents);
    LogCapture logs;
    const BleDevice radio{QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Trellune Radio"), QString()};
    // connect() itself must not throw; the failure shows up later as a disconnect reason in the
    // log.
    await(ble.connect(radio));
    ASSERT_TRUE(
        runUntil([&] { return logs.countStartingWith(QStringLiteral("[BleConnection] disconnectReason=")) > 0; }));
    // Qt's own text, e.g. "Cannot find local adapter".
    const QStringList reasons = logs.lines().filter(QStringLiteral("[BleConnection] disconnectReason="));
    ASSERT_FALSE(reasons.isEmpty());
    EXPECT_TRUE(reasons.first().contains(QStringLiteral("adapter"), Qt::CaseInsensitive))
        << reasons.first().toStdString();
    EXPECT_FALSE(ble.isConnected());
    EXPECT_TRUE(stack.connectedDevices().isEmpty());
    // Disconnecting a link that was never up must pass quietly and announce no connection.
    await(ble.disconnect());
    processEvents(20ms);
    EXPECT_EQ(events.count(std::string("connected")), 0);
    EXPECT_THROW(await(ble.sendToRadioFrame(QByteArray(1, '\x16'))), DeviceNotConnectedException);
}

} // namespace
