/*
 * Runs the static BleManager against a fake central that records scans, disconnect requests and
 * log silencing, so no Bluetooth hardware takes part. The fixture installs the fake and stores a
 * remembered device name, the tests call the manager and then read back the fake and the
 * preference. Scanning depends on the adapter state: on starts it, off makes it wait, unavailable
 * makes it fail.
 */
#include "manager/ble_manager.h"
#include "preferences.h"

#include "connection/ble_connection.h"
#include "constants.h"
#include "exceptions/custom_exception.h"
#include "support/fake_ble_central.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

class BleManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BleManager::setCentral(&central);
        // A name must be stored beforehand, or the checks that it was cleared would pass without
        // the manager doing anything.
        await(Preferences::bleAutoConnectDeviceName().set(QStringLiteral("Trellune Radio")));
    }
    // The manager holds a pointer to the fixture's member, so it is taken back before that member
    // is destroyed.
    void TearDown() override { BleManager::setCentral(nullptr); }

    static bool rememberedDeviceCleared() { return !await(Preferences::bleAutoConnectDeviceName().get()).has_value(); }

    FakeBleCentral central;
};

TEST_F(BleManagerTest, InitForgetsTheRememberedDeviceAndSilencesTheStack) {
    await(BleManager::init());
    EXPECT_TRUE(rememberedDeviceCleared());
    EXPECT_TRUE(central.logSilenced());
}

TEST_F(BleManagerTest, ScanLooksForTheRadioServiceOnceTheAdapterIsOn) {
    await(BleManager::scanDevices(10s));
    EXPECT_EQ(central.scannedServices(), QStringList{QString::fromLatin1(Constants::ble.serviceUuid)});
    EXPECT_EQ(central.scans(), QList<std::chrono::milliseconds>{10s});

    // With the adapter off the scan waits and begins when it comes on.
    central.setAdapterState(BleAdapterState::off);
    bool started = false;
    // The lambda must outlive its coroutine.
    auto scanner = [&]() -> QCoro::Task<void> {
        co_await BleManager::scanDevices(5s);
        started = true;
    };
    // The coroutine runs at once up to its first suspension, which lies inside scanDevices while
    // the adapter is off.
    auto scan = scanner();
    // Nothing waits on a timer here: once what is queued has run, the scan
    // has begun or waits for the adapter.
    processEvents();
    EXPECT_FALSE(started);
    // The one scan counted here is the 10 s scan from the start of the test; the waiting one
    // raises the count to 2 only after the adapter comes on.
    EXPECT_EQ(central.scans().size(), 1);
    central.setAdapterState(BleAdapterState::on);
    ASSERT_TRUE(runUntil([&] { return started; }));
    EXPECT_EQ(central.scans().size(), 2);
}

TEST_F(BleManagerTest, ScanWithoutAnAdapterFails) {
    // Unlike off, this state is not waited out: the call throws, and no scan reaches the central.
    central.setAdapterState(BleAdapterState::unavailable);
    EXPECT_FALSE(await(BleManager::isBluetoothOn()));
    try {
        await(BleManager::scanDevices(10s));
        FAIL() << "scan started without an adapter";
    } catch (const CustomException &error) {
        EXPECT_EQ(error.message, QStringLiteral("Bluetooth must be turned on"));
    }
    EXPECT_TRUE(central.scans().isEmpty());
}

TEST_F(BleManagerTest, DisconnectDropsEveryConnectedDeviceAndForgetsTheRememberedOne) {
    for (const char *id : {"AA:00:00:00:00:01", "AA:00:00:00:00:02"}) {
        await(central.connectDevice({QString::fromLatin1(id), {}, {}}, false));
    }
    ASSERT_TRUE(runUntil([&] { return central.connectedDevices().size() == 2; }));
    await(BleManager::disconnect());
    EXPECT_TRUE(central.connectedDevices().isEmpty());
    EXPECT_EQ(central.disconnectRequests().size(), 2);
    EXPECT_TRUE(rememberedDeviceCleared());
}

TEST(BleManagerNames, DeviceNameFallsBackFromAdvertisedToPlatformName) {
    struct Case {
        const char *advertised;
        const char *platform;
        const char *expected;
    };
    // Names are trimmed before they are judged: "   " counts as empty, so " Desk Radio " is taken
    // and becomes "Desk Radio". With both blank the fixed text is used.
    for (const Case &c : {Case{" Trellune 1 ", "Platform", "Trellune 1"}, Case{"   ", " Desk Radio ", "Desk Radio"},
                          Case{"  ", "", "Unknown Device Name"}, Case{"", "  ", "Unknown Device Name"}}) {
        const BleDevice device{QStringLiteral("id"), QString::fromUtf8(c.advertised), QString::fromUtf8(c.platform)};
        EXPECT_EQ(BleManager::getDeviceName(device), QString::fromUtf8(c.expected)) << c.advertised;
    }
}

} // namespace
