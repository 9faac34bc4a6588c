/*
 * Drives the connect screen's USB tab with fake serial ports that can refuse to open or be
 * unplugged. Ports are added to the shared fake driver before the tab opens, and a tap on a row
 * tries to connect that port. Success shows as the current connection in ConnectionManager and a
 * closed screen, failure as a message bar on a screen that stays open. As connecting is
 * asynchronous, the tests wait for these signs before checking the rest.
 */
#include "connect_fixture.h"

#include "connection/usb_serial_connection.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::processEvents;
using testing_support::runUntil;
using Transport = SerialPortDescription::Transport;

namespace {

class ConnectUsbTabTest : public ConnectFixture {
protected:
    // The tab gets the id of a freshly pushed screen before it starts, since that is the screen a
    // successful connect closes.
    std::unique_ptr<ConnectUsbTabState> openTab() {
        auto tab = std::make_unique<ConnectUsbTabState>();
        tab->setScreenId(openScreen());
        tab->start();
        processEvents();
        return tab;
    }
    // Collects the descriptions in row order, so a comparison checks both the sorting and which
    // ports were left out.
    static QStringList descriptions(ConnectUsbTabState &tab) {
        QStringList shown;
        QAbstractItemModel *model = tab.ports();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0), model->roleNames().key("description")).toString();
        return shown;
    }
};

TEST_F(ConnectUsbTabTest, PortsAreListedByDescriptionIgnoringCase) {
    // The ports are added out of order and in mixed case. A case-sensitive sort would put "beta
    // radio" after "Zeta radio", and the native port must not be listed at all.
    serial.addPort(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("beta radio"), Transport::usb);
    serial.addPort(QStringLiteral("/dev/ttyS0"), QStringLiteral("Native"), Transport::native);
    serial.addPort(QStringLiteral("/dev/ttyACM0"), QStringLiteral("Alpha radio"), Transport::usb);
    serial.addPort(QStringLiteral("/dev/ttyACM1"), QStringLiteral("Zeta radio"), Transport::usb);
    auto tab = openTab();
    EXPECT_EQ(descriptions(*tab),
              (QStringList{QStringLiteral("Alpha radio"), QStringLiteral("beta radio"), QStringLiteral("Zeta radio")}));

    // A driver of its own, passed to the constructor, keeps the ports added above out of this tab.
    FakeSerialPortDriver none;
    ConnectUsbTabState empty(none);
    empty.start();
    processEvents();
    EXPECT_EQ(empty.portCount(), 0);
}

TEST_F(ConnectUsbTabTest, ATapMakesThePortCurrentAndClosesTheScreen) {
    serial.addPort(QStringLiteral("/dev/ttyACM0"), QStringLiteral("Radio"), Transport::usb);
    auto tab = openTab();
    tab->connectTo(0);
    ASSERT_TRUE(runUntil([&] { return screenClosed; }));
    EXPECT_EQ(screenResult, std::nullopt);
    EXPECT_EQ(presenter.events, QStringList{QStringLiteral("closeAll")});
    ASSERT_TRUE(ConnectionManager::currentConnection());
    EXPECT_EQ(ConnectionManager::currentConnection()->getConnectionTypeDescription(), QStringLiteral("USB"));
}

TEST_F(ConnectUsbTabTest, APortThatCannotOpenShowsTheErrorAndNothingBecomesCurrent) {
    auto line = serial.addPort(QStringLiteral("/dev/ttyACM0"), QStringLiteral("Radio"), Transport::usb);
    // The failure is set before the tap, so the port is found and listed but refuses to open.
    line->failOpen(QStringLiteral("Permission denied"));
    auto tab = openTab();
    tab->connectTo(0);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to connect"));
    // Only the driver's reason is looked for, as the message may have other text around it. The
    // whole message is printed if the check fails.
    EXPECT_TRUE(presenter.messageBars[0].message.contains(QStringLiteral("Permission denied")))
        << presenter.messageBars[0].message.toStdString();
    EXPECT_FALSE(ConnectionManager::currentConnection());
    EXPECT_FALSE(screenClosed);
}

// A second radio becomes current without the first being dropped; unplugging
// the first then leaves the second current, unplugging the second clears it.
TEST_F(ConnectUsbTabTest, UnpluggingClearsOnlyTheCurrentRadio) {
    auto first = serial.addPort(QStringLiteral("/dev/ttyACM0"), QStringLiteral("First"), Transport::usb);
    auto second = serial.addPort(QStringLiteral("/dev/ttyACM1"), QStringLiteral("Second"), Transport::usb);
    auto tab = openTab();
    tab->connectTo(0);
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() != nullptr; }));
    // A QPointer becomes null when the connection is deleted, which is how the test later sees
    // that the unplugged radio was let go.
    QPointer<Connection> firstConnection = ConnectionManager::currentConnection();

    // The first connect closed its screen, so the second radio is chosen from a new one.
    auto again = openTab();
    again->connectTo(1);
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() != firstConnection; }));
    QPointer<Connection> secondConnection = ConnectionManager::currentConnection();
    // Making the second radio current must not disconnect the first, or the unplugging below would
    // test nothing.
    EXPECT_TRUE(firstConnection->isConnected());

    first->unplug();
    // Let go once its listeners have heard the drop.
    ASSERT_TRUE(runUntil([&] { return !firstConnection; }, 20s));
    // The first radio is deleted by now, and its end must not have cleared the connection that
    // took its place.
    EXPECT_EQ(ConnectionManager::currentConnection(), secondConnection);

    // This radio is the current one, so unplugging it has to leave no current connection at all.
    second->unplug();
    ASSERT_TRUE(runUntil([&] { return ConnectionManager::currentConnection() == nullptr; }));
}

} // namespace
