// What the application's start-up wires: a Bluetooth link made by the
// connection manager asks the application through it.
#include "ui/app_start_up_steps.h"

#include "connection/ble_connection.h"
#include "manager/ble_manager.h"
#include "manager/connection_manager.h"
#include "support/fake_ble_central.h"
#include "support/recording_dialog_presenter.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::await;
using testing_support::runUntil;

TEST(AppStartUpSteps, TheBluetoothStepGivesEveryBluetoothLinkTheApplicationsDialogsAndClearing) {
    FakeBleCentral central;
    BleManager::setCentral(&central);
    RecordingDialogPresenter presenter;
    await(AppStartUpSteps().initBluetooth());
    EXPECT_TRUE(central.logSilenced());

    // A radio that refuses notifications asks to pair through the dialogs.
    const BleDevice unpaired{QStringLiteral("C0:FF:EE:00:00:05"), QString(), QStringLiteral("Unpaired")};
    central.failNotifications(QStringLiteral("Insufficient authentication"));
    std::unique_ptr<BleConnection> refused(await(ConnectionManager::initBleConnection(unpaired)));
    await(refused->connect(unpaired));
    ASSERT_TRUE(runUntil([&] { return !presenter.confirmations.empty(); }));
    EXPECT_EQ(presenter.confirmations.front().title, QStringLiteral("Device Not Paired"));

    // A link that ends stops being the current one.
    central.failNotifications(QString());
    const BleDevice paired{QStringLiteral("C0:FF:EE:00:00:06"), QString(), QStringLiteral("Paired")};
    std::unique_ptr<BleConnection> ble(await(ConnectionManager::initBleConnection(paired)));
    await(ble->connect(paired));
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() == ble.get(); }));
    await(ble->disconnect());
    EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);

    BleManager::services() = {};
    BleManager::setCentral(nullptr);
    ConnectionManager::resetForTesting();
}
