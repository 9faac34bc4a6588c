// Which read the channel sync uses on each kind of link: the burst read only
// over Bluetooth with fast syncing on, after the radio's slot count.
#include "connection/ble_connection.h"
#include "constants.h"
#include "manager/ble_manager.h"
#include "preferences.h"
#include "support/fake_ble_central.h"
#include "user_operations_fixture.h"

using testing_support::await;

namespace {
const BleDevice kBleRadio{QStringLiteral("C0:FF:EE:00:00:07"), QString(), QStringLiteral("Radio 7")};

class ChannelSyncReadTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        BleManager::setCentral(&central);
        // The same radio over Bluetooth: its answers come from the fake radio's tables.
        central.onWrite([this](const FakeBleCentral::Write &write) {
            const int code = quint8(write.value.at(0));
            const auto &radioSlots = radio.state().channels;
            QByteArray reply = FakeRadioFrames::error(1);
            if (code == Constants::commandCodes.deviceQuery) {
                reply = FakeRadioFrames::deviceInfo(radio.state());
            } else if (code == Constants::commandCodes.getChannel) {
                const int index = quint8(write.value.at(1));
                reply = index < radioSlots.size() ? FakeRadioFrames::channelInfo(index, radioSlots.at(index))
                                                  : FakeRadioFrames::error(2);
            }
            central.notify(write.deviceId, QString::fromLatin1(Constants::ble.txCharacteristicUuid), reply);
        });
    }
    void TearDown() override {
        ble.reset();
        UserOperationsTest::TearDown();
        BleManager::setCentral(nullptr);
    }

    void useBluetooth() {
        if (ble) {
            ConnectionManager::setCurrentConnection(ble.get());
            return;
        }
        ble.reset(await(ConnectionManager::initBleConnection(kBleRadio)));
        ASSERT_TRUE(ble);
        ble->setRequestTimeouts(longTimeouts());
        await(ble->connect(kBleRadio));
        ASSERT_TRUE(testing_support::runUntil([&] { return ConnectionManager::currentConnection() == ble.get(); }));
    }

    // Names the radio's slots after the round, so that each sync's result shows.
    void nameSlots(const char *round) {
        auto &radioSlots = radio.state().channels;
        for (int i = 0; i < radioSlots.size(); ++i) {
            radioSlots[i].name = QStringLiteral("%1 %2").arg(QLatin1String(round)).arg(i);
            radioSlots[i].secret = QByteArray(16, char(0x40 + i));
        }
    }

    // Each command the radio got: its code, its second byte, and whether it
    // was written without response.
    struct Command {
        int code;
        int argument;
        bool withoutResponse;
        bool operator==(const Command &) const = default;
    };
    static Command command(const QByteArray &frame, bool withoutResponse) {
        return {quint8(frame.at(0)), frame.size() > 1 ? quint8(frame.at(1)) : -1, withoutResponse};
    }

    FakeBleCentral central;
    std::unique_ptr<BleConnection> ble;
};
} // namespace

TEST_F(ChannelSyncReadTest, TheBurstReadRunsOnlyOverBluetoothWithFastSyncingOn) {
    const int slotCount = int(radio.state().channels.size());
    const int getChannel = Constants::commandCodes.getChannel;
    // The walk asks slot after slot and ends at the first one refused.
    QList<Command> slotBySlot;
    for (int i = 0; i <= slotCount; ++i)
        slotBySlot.append({getChannel, i, false});
    // The burst reads the slot count, then asks for every slot at once.
    QList<Command> burst{{Constants::commandCodes.deviceQuery, 3, false}}; // 3: the app's protocol version
    for (int i = 0; i < slotCount; ++i)
        burst.append({getChannel, i, true});

    const struct {
        const char *name;
        bool bluetooth;
        bool fast;
        QList<Command> expected;
    } cases[] = {
        {"Bluetooth fast", true, true, burst},
        {"Bluetooth slow", true, false, slotBySlot},
        {"TCP fast", false, true, slotBySlot},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        await(Preferences::isExperimentalFastChannelSyncingEnabled().set(c.fast));
        nameSlots(c.name);
        if (c.bluetooth) {
            useBluetooth();
        } else {
            ConnectionManager::setCurrentConnection(connection.get());
        }
        radio.clearReceivedFrames();
        const qsizetype writesBefore = central.writes().size();

        await(RequestManager::syncChannels());

        QList<Command> sent;
        if (c.bluetooth) {
            for (const auto &write : central.writes().mid(writesBefore))
                sent.append(command(write.value, write.withoutResponse));
        } else {
            for (const auto &frame : radio.receivedFrames())
                sent.append(command(frame, false));
        }
        EXPECT_EQ(sent, c.expected);
        const QList<Channel> stored = await(database->getChannels());
        ASSERT_EQ(stored.size(), slotCount);
        for (const Channel &channel : stored) {
            EXPECT_EQ(channel.name, QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(channel.channelIdx));
            EXPECT_EQ(channel.secret, QByteArray(16, char(0x40 + channel.channelIdx)));
        }
    }
}
