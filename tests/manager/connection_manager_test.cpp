/*
 * Checks which link ConnectionManager treats as current, what its streams announce, and how
 * Bluetooth links made through it gain and lose that place. The manager is static state, so the
 * fixture gives it a temporary folder and a fake Bluetooth central before a test and resets it
 * afterwards. Tests drive either a link switched by hand or a BleConnection over the fake central,
 * then read the signal spies. Announcements come on a later turn of the event loop, so the loop
 * must run before they are counted. The second fixture adds the application's Bluetooth services,
 * which bring in dialogs and clear an ended link.
 */
#include "manager/connection_manager.h"

#include "connection/ble_connection.h"
#include "connection/detached_connection.h"
#include "exceptions/device_not_connected_exception.h"
#include "manager/ble_manager.h"
#include "manager/database_manager.h"
#include "navigation/application_ble_services.h"
#include "preferences.h"
#include "services/bluetooth_settings_service.h"
#include "services/service_locator.h"
#include "support/fake_ble_central.h"
#include "support/recording_dialog_presenter.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// A link whose state the test switches, announcing it as a transport does.
class SwitchableConnection : public DetachedConnection {
public:
    bool isConnected() const override { return _connected; }
    // Goes through setConnected, so the listeners hear "disconnected" just as they would after a
    // loss. The counter lets a test tell one call from several.
    QCoro::Task<void> disconnect(bool = false) override {
        ++disconnects;
        setConnected(false);
        co_return;
    }
    void setConnected(bool connected) {
        // The flag changes before the event goes out, so a listener that asks isConnected()
        // already sees the new state. Setting the same value twice emits twice, since nothing here
        // filters repeats.
        _connected = connected;
        emit(std::string(connected ? "connected" : "disconnected"));
    }
    int disconnects = 0;

private:
    bool _connected = false;
};

SelfInfoResponse selfInfo(char keyByte, QString name) {
    SelfInfoResponse info;
    // The key is one byte repeated 32 times, which makes the name of its database easy to predict:
    // 0x11 becomes a text of 64 "1" characters.
    info.publicKey = QByteArray(32, keyByte);
    info.name = std::move(name);
    return info;
}

class ConnectionManagerTest : public ::testing::Test {
protected:
    // The folder override has to be in place before a test opens a database, or the files would
    // land outside the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Database::setDocumentsDirectoryOverride(folder.path());
        BleManager::setCentral(&central);
    }
    // The manager lets go of its link first, then the databases are closed while the temporary
    // folder still exists, because the folder member is destroyed only after TearDown. The
    // override and the fake central are taken back last, since central is a member too and the
    // static BleManager must not keep its address.
    void TearDown() override {
        ConnectionManager::resetForTesting();
        await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        BleManager::setCentral(nullptr);
    }

    // The values of the state stream delivered so far.
    QList<bool> states() const {
        QList<bool> values;
        for (const auto &arguments : stateSpy)
            values.append(arguments.at(0).toBool());
        return values;
    }

    QTemporaryDir folder;
    FakeBleCentral central;
    // Both spies are members, so they listen from before SetUp and miss no announcement a test
    // causes.
    QSignalSpy stateSpy{ConnectionManager::connectionStateStream(), &ConnectionManager::connectionStateChanged};
    QSignalSpy connectionSpy{ConnectionManager::connectionChangedStream(), &ConnectionManager::connectionChanged};
};

TEST_F(ConnectionManagerTest, ConnectionNeedsACurrentConnectedLink) {
    EXPECT_THROW(ConnectionManager::connection(), DeviceNotConnectedException);
    SwitchableConnection link;
    ConnectionManager::setCurrentConnection(&link);
    // Being current is not enough: the link is set but still down, so connection() throws until
    // setConnected(true).
    EXPECT_FALSE(ConnectionManager::isConnected());
    EXPECT_THROW(ConnectionManager::connection(), DeviceNotConnectedException);
    link.setConnected(true);
    EXPECT_EQ(&ConnectionManager::connection(), &link);

    // The stream announces the connection on a later turn, then the clearing.
    EXPECT_EQ(connectionSpy.count(), 0);
    // Cleared before the loop has run, so two announcements are pending at once. They are not
    // merged, and the first still carries the link although nothing is current by the time it is
    // delivered.
    ConnectionManager::setCurrentConnection(nullptr);
    processEvents();
    ASSERT_EQ(connectionSpy.count(), 2);
    EXPECT_EQ(connectionSpy.at(0).at(0).value<Connection *>(), &link);
    EXPECT_EQ(connectionSpy.at(1).at(0).value<Connection *>(), nullptr);
    EXPECT_THROW(ConnectionManager::connection(), DeviceNotConnectedException);
}

TEST_F(ConnectionManagerTest, EachStateChangeIsAnnouncedOnceHoweverOftenTheLinkIsMadeCurrent) {
    SwitchableConnection link;
    // Made current on every (re)connection, as the connect screens do.
    for (int connection = 0; connection < 3; ++connection) {
        ConnectionManager::setCurrentConnection(&link);
        link.setConnected(true);
        // The loop runs after each change so that its announcement is delivered before the next
        // one is caused.
        processEvents();
        link.setConnected(false);
        processEvents();
    }
    // Three rounds of two changes give six values. If making the link current again added a second
    // listener, the second round would already deliver true twice.
    EXPECT_EQ(states(), QList<bool>({true, false, true, false, true, false}));
}

TEST_F(ConnectionManagerTest, StateListenersDroppedByTheLinkAreAddedAgain) {
    SwitchableConnection link;
    ConnectionManager::setCurrentConnection(&link);
    // Drops the listeners the manager had just added. The second call passes the same pointer, so
    // a shortcut that skipped a link already current would leave the state stream silent.
    link.offAll({});
    ConnectionManager::setCurrentConnection(&link);
    link.setConnected(true);
    processEvents();
    EXPECT_EQ(states(), QList<bool>({true}));
}

TEST_F(ConnectionManagerTest, ADestroyedConnectionIsForgotten) {
    auto link = std::make_unique<SwitchableConnection>();
    link->setConnected(true);
    ConnectionManager::setCurrentConnection(link.get());
    // The link goes away without being cleared first. The manager has to notice this by itself, or
    // currentConnection() would return a dangling pointer.
    link.reset();
    EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);
    EXPECT_THROW(ConnectionManager::connection(), DeviceNotConnectedException);
}

TEST_F(ConnectionManagerTest, SelfInfoIsStoredAndOpensItsDatabaseOnlyWhenAsked) {
    QSignalSpy selfInfoSpy(ConnectionManager::selfInfoChangedStream(), &ConnectionManager::selfInfoChanged);
    // Called without the second argument, so the identity is kept in memory and in the preferences
    // while no database is opened.
    await(ConnectionManager::setCurrentSelfInfo(selfInfo('\x11', QStringLiteral("First"))));
    EXPECT_EQ(DatabaseManager::currentDatabase(), nullptr);
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->name, QStringLiteral("First"));
    EXPECT_EQ(await(Preferences::currentSelfInfo().get())->name, QStringLiteral("First"));

    await(ConnectionManager::setCurrentSelfInfo(selfInfo('\x11', QStringLiteral("First")), true));
    // Holding the pointer keeps this database object alive, so the equality checks below cannot be
    // met by a new object at a reused address.
    const auto opened = DatabaseManager::currentDatabase();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->name(), QString(64, QLatin1Char('1')));

    // The same radio again keeps the open database; without the option a
    // new radio's identity leaves it open too.
    await(ConnectionManager::setCurrentSelfInfo(selfInfo('\x11', QStringLiteral("Renamed")), true));
    EXPECT_EQ(DatabaseManager::currentDatabase(), opened);
    await(ConnectionManager::setCurrentSelfInfo(selfInfo('\x22', QStringLiteral("Other"))));
    EXPECT_EQ(DatabaseManager::currentDatabase(), opened);
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->name, QStringLiteral("Other"));

    processEvents();
    // One announcement for each of the four calls, including the second, which repeated the same
    // identity. Index 3 is therefore the last call.
    ASSERT_EQ(selfInfoSpy.count(), 4);
    EXPECT_EQ(selfInfoSpy.at(3).at(0).value<SelfInfoResponse>().name, QStringLiteral("Other"));
}

TEST_F(ConnectionManagerTest, DisconnectKeepsTheLinkCurrentAndForgetsTheBluetoothDevice) {
    await(Preferences::bleAutoConnectDeviceName().set(QStringLiteral("Radio")));
    // There is no link at all here, yet the stored device name is still removed.
    await(ConnectionManager::disconnect());
    EXPECT_FALSE(await(Preferences::bleAutoConnectDeviceName().get()).has_value());

    SwitchableConnection link;
    link.setConnected(true);
    ConnectionManager::setCurrentConnection(&link);
    // The link is told to disconnect once and stays current. connection() throws afterwards
    // because the link is down, not because it was cleared.
    await(ConnectionManager::disconnect());
    EXPECT_EQ(link.disconnects, 1);
    EXPECT_EQ(ConnectionManager::currentConnection(), &link);
    EXPECT_THROW(ConnectionManager::connection(), DeviceNotConnectedException);
}

// A Bluetooth link made by the connection manager becomes current when it
// connects, and again when the stack brings it back after a loss; a loss
// drops the listeners of the old link (requests, screens) but not those that
// make it current; a disconnect for good drops every listener.
TEST_F(ConnectionManagerTest, BluetoothLinkBecomesCurrentOnEachConnectAndShedsListenersOnALoss) {
    const BleDevice radio{QStringLiteral("C0:FF:EE:00:00:02"), QString(), QStringLiteral("Radio 2")};
    // Making the link only prepares it: it is neither connected nor current, but the device name
    // is already stored for the next automatic connection.
    std::unique_ptr<BleConnection> ble(await(ConnectionManager::initBleConnection(radio)));
    ASSERT_TRUE(ble);
    EXPECT_FALSE(ble->isConnected());
    EXPECT_TRUE(ble->autoConnect());
    EXPECT_EQ(await(Preferences::bleAutoConnectDeviceName().get()), std::optional<QString>(QStringLiteral("Radio 2")));
    EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);

    const std::string screenKey("screen");
    // Stands for a listener of a screen. Its count dropping to zero is how the test sees that the
    // loss was handled.
    ble->on(screenKey, [](const std::any &) {});
    await(ble->connect(radio));
    // Waits for the manager's listener to act instead of checking at once, so the test does not
    // depend on the turn in which the event is delivered.
    ASSERT_TRUE(testing_support::runUntil([&] { return ConnectionManager::currentConnection() == ble.get(); }));
    EXPECT_TRUE(ConnectionManager::isConnected());

    // Lost with the stack reconnecting: the link stops being current only for the screens that clear it.
    central.dropLink(radio.id);
    ASSERT_TRUE(testing_support::runUntil([&] { return ble->listenerCount(screenKey) == 0; }));
    // At least one "connected" listener must outlive the loss, otherwise nothing would make the
    // link current when it comes back.
    EXPECT_GE(ble->listenerCount(std::string("connected")), 1u);
    // Takes the part of the screens that clear the link. Without this line the link would still be
    // current, and the check after comeBack would pass without proving anything.
    ConnectionManager::setCurrentConnection(nullptr);
    central.comeBack(radio.id);
    ASSERT_TRUE(testing_support::runUntil([&] { return ConnectionManager::currentConnection() == ble.get(); }));
    EXPECT_TRUE(ble->isConnected());

    await(ble->disconnect());
    ASSERT_TRUE(testing_support::runUntil([&] {
        return ble->listenerCount(std::string("connected")) == 0 &&
               ble->listenerCount(std::string("disconnected")) == 0;
    }));
}

// What the application hears when a Bluetooth link ends, and who is current
// when a link the stack brings back meets a radio the user picked since.
TEST_F(ConnectionManagerTest, ALinkThatEndsIsReportedAndABackgroundReconnectReplacesNoPickedRadio) {
    const BleDevice radioA{QStringLiteral("C0:FF:EE:00:00:0A"), QString(), QStringLiteral("Radio A")};
    std::unique_ptr<BleConnection> a(await(ConnectionManager::initBleConnection(radioA)));
    ASSERT_TRUE(a);
    await(a->connect(radioA));
    ASSERT_TRUE(testing_support::runUntil([&] { return ConnectionManager::currentConnection() == a.get(); }));

    // The user picks radio B while A is out of range; A comes back on its own.
    central.dropLink(radioA.id);
    // The pick below must happen while A is down, so the test first waits until A has noticed the
    // loss.
    ASSERT_TRUE(testing_support::runUntil([&] { return !a->isConnected(); }));
    SwitchableConnection b;
    ConnectionManager::setCurrentConnection(&b);
    b.setConnected(true);
    bool aHeardItsReconnect = false;
    // Added after the loss, because a loss sheds the listeners added before it. It also stands
    // behind the manager's listener, so once the flag is set the manager has already had its
    // chance to replace B.
    a->on(std::string("connected"), [&](const std::any &) { aHeardItsReconnect = true; });
    central.comeBack(radioA.id);
    // Listeners hear an event in the order they were added: the manager's first.
    ASSERT_TRUE(testing_support::runUntil([&] { return aHeardItsReconnect; }));
    // Lets a switch that was put off to a later turn happen before the test claims that there was
    // none.
    processEvents();
    EXPECT_EQ(ConnectionManager::currentConnection(), &b);

    // With nothing current, the link the stack brings back is current again.
    ConnectionManager::setCurrentConnection(nullptr);
    central.dropLink(radioA.id);
    ASSERT_TRUE(testing_support::runUntil([&] { return !a->isConnected(); }));
    central.comeBack(radioA.id);
    ASSERT_TRUE(testing_support::runUntil([&] { return ConnectionManager::currentConnection() == a.get(); }));
    // Waits for a true at the end of the stream. The earlier loss also announced false, so without
    // this the final check could be met by an old value.
    ASSERT_TRUE(testing_support::runUntil([&] { return !states().isEmpty() && states().last(); }));

    // A disconnect for good reaches the state stream before the link sheds its listeners.
    await(a->disconnect());
    // Once the listeners are gone nothing more can reach the state stream through them, so a final
    // false shows that the event got there before they were dropped.
    ASSERT_TRUE(testing_support::runUntil([&] { return a->listenerCount(std::string("disconnected")) == 0; }));
    processEvents();
    ASSERT_FALSE(states().isEmpty());
    EXPECT_FALSE(states().last());
    EXPECT_FALSE(ConnectionManager::isConnected());
}

// The system's Bluetooth settings as a test has them: counts each opening, or
// has none that can be opened.
class CountingBluetoothSettings : public BluetoothSettingsService {
public:
    // The counter is held by reference because the service is made by a factory, so the count has
    // to live in the fixture, where the test can read it.
    CountingBluetoothSettings(bool available, int &openings) : _available(available), _openings(openings) {}
    // An opening is counted only when it succeeds, which is why the case without settings expects
    // 0 openings and a message bar instead.
    bool openBluetoothSettings() override {
        if (_available) ++_openings;
        return _available;
    }

private:
    bool _available;
    int &_openings;
};

// A Bluetooth link made by the connection manager asks the application what
// start-up wires (ApplicationBleServices): its dialogs reach the dialog
// presenter, its end clears it as the current connection.
class ConnectionManagerBleServicesTest : public ConnectionManagerTest {
protected:
    void SetUp() override {
        ConnectionManagerTest::SetUp();
        BleManager::services() = ApplicationBleServices::make();
        // A factory takes settingsAvailable at the moment the service is made, so a test can
        // change the flag from case to case.
        ServiceLocator::registerFactory<BluetoothSettingsService>(
            [this] { return std::make_unique<CountingBluetoothSettings>(settingsAvailable, settingsOpenings); });
    }
    // Undoes SetUp in reverse. The factory captures this, so it has to be replaced before the
    // fixture is destroyed.
    void TearDown() override {
        ServiceLocator::registerServices();
        BleManager::services() = {};
        ConnectionManagerTest::TearDown();
    }

    // Returns once connect has finished, whether or not the link came up. Callers wait for the
    // outcome they expect, such as a dialog or the link becoming current.
    std::unique_ptr<BleConnection> connectTo(const BleDevice &device) {
        std::unique_ptr<BleConnection> ble(await(ConnectionManager::initBleConnection(device)));
        await(ble->connect(device));
        return ble;
    }

    const BleDevice radio{QStringLiteral("C0:FF:EE:00:00:03"), QString(), QStringLiteral("Radio 3")};
    RecordingDialogPresenter presenter;
    bool settingsAvailable = true;
    int settingsOpenings = 0;
};

TEST_F(ConnectionManagerBleServicesTest, ARadioThatRefusesNotificationsAsksToPairAndPairNowOpensTheSettings) {
    // For a pairing that is wanted, exactly one of two things follows: the settings open once, or
    // a message bar says they could not. Cancelling leads to neither.
    const struct {
        const char *name;
        bool pairNow;
        bool settingsAvailable;
        int openings;
        bool openFailureShown;
    } cases[] = {
        {"cancelled", false, true, 0, false},
        {"pair now", true, true, 1, false},
        {"pair now without settings to open", true, false, 0, true},
    };
    // Set once for all three cases. The text comes back as the last part of the question's
    // message.
    central.failNotifications(QStringLiteral("Insufficient authentication"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter serves all cases, so it is emptied first. A question left from the case
        // before would end the wait below at once.
        presenter.confirmations.clear();
        presenter.messageBars.clear();
        presenter.confirmAnswers = {c.pairNow};
        settingsAvailable = c.settingsAvailable;
        settingsOpenings = 0;

        // The link lives for one pass of the loop, so it is destroyed before the next case
        // connects to the same radio.
        const auto ble = connectTo(radio);
        ASSERT_TRUE(runUntil([&] { return !presenter.confirmations.empty(); }));
        const auto &question = presenter.confirmations.front();
        EXPECT_EQ(question.title, QStringLiteral("Device Not Paired"));
        EXPECT_EQ(question.message, QStringLiteral("Before you can connect to this device, you must pair with it in "
                                                   "your system's Bluetooth settings.\n\nInsufficient authentication"));
        EXPECT_EQ(question.confirmButtonText, QStringLiteral("Pair Now"));
        EXPECT_EQ(question.cancelButtonText, QStringLiteral("Cancel"));
        // The wait depends on what the case expects. The cancelled case has nothing to wait for,
        // so only the processEvents below gives an unwanted opening the time to show up.
        if (c.openFailureShown) {
            ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
            EXPECT_EQ(presenter.messageBars.front().title, QStringLiteral("Failed to open link!"));
            EXPECT_EQ(presenter.messageBars.front().message,
                      QStringLiteral("Your system's Bluetooth settings could not be opened. Open them yourself to "
                                     "pair the device."));
        } else if (c.openings > 0) {
            ASSERT_TRUE(runUntil([&] { return settingsOpenings == c.openings; }));
        }
        processEvents();
        EXPECT_EQ(settingsOpenings, c.openings);
        EXPECT_EQ(presenter.messageBars.size(), c.openFailureShown ? 1u : 0u);
        // A link whose set-up did not finish must not become current, whatever the answer to the
        // question was.
        EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);
    }
}

TEST_F(ConnectionManagerBleServicesTest, ASetUpThatFailsShowsTheErrorForThirtySeconds) {
    // Set before connecting, so the set-up finds these services and fails on the missing
    // characteristic named in the message below.
    central.setServices(radio.id, FakeBleCentral::radioServices(true, false));
    const auto ble = connectTo(radio);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    const auto &bar = presenter.messageBars.front();
    EXPECT_EQ(bar.kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(bar.title, QStringLiteral("Failed to connect!"));
    EXPECT_EQ(bar.message, QStringLiteral("- The PIN you entered may be wrong.\n- Otherwise, try rebooting your "
                                          "Trellune device and forgetting it from your Bluetooth settings.\n\n"
                                          "Failed to find BLE TX Characteristic"));
    EXPECT_EQ(bar.duration, 30s);
    // This failure is reported as an error and does not lead to the pairing question.
    EXPECT_TRUE(presenter.confirmations.empty());
    EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);
}

// A disconnect announces that no connection is current; a link that ends
// after the user picked another radio leaves that radio current.
TEST_F(ConnectionManagerBleServicesTest, ADisconnectedLinkIsNoLongerCurrentButNeverClearsAnotherRadio) {
    const auto ble = connectTo(radio);
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() == ble.get(); }));
    // Delivers what connecting announced and then empties the spy, so whatever it holds later was
    // caused by the disconnect.
    processEvents();
    connectionSpy.clear();

    // With the application's services wired, the ended link is cleared. Without them, as in the
    // base fixture's disconnect test, it stays current.
    await(ConnectionManager::disconnect());
    EXPECT_EQ(ConnectionManager::currentConnection(), nullptr);
    ASSERT_TRUE(runUntil([&] { return !connectionSpy.isEmpty(); }));
    EXPECT_EQ(connectionSpy.last().at(0).value<Connection *>(), nullptr);

    const BleDevice other{QStringLiteral("C0:FF:EE:00:00:04"), QString(), QStringLiteral("Radio 4")};
    const auto second = connectTo(other);
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() == second.get(); }));
    SwitchableConnection picked;
    // Connected before it is made current, so this change of state is not heard by the manager.
    picked.setConnected(true);
    ConnectionManager::setCurrentConnection(&picked);
    // Called on the link itself, because ConnectionManager::disconnect() would end the picked one.
    // The clearing must compare the ended link with the current one and leave a different one
    // alone.
    await(second->disconnect());
    EXPECT_EQ(ConnectionManager::currentConnection(), &picked);
    // Cleared while picked still exists, as it goes out of scope at the end of the test.
    ConnectionManager::setCurrentConnection(nullptr);
}

} // namespace
