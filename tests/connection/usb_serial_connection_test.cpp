/*
 * Checks the USB serial connection from listing ports to closing the link, mostly on a fake driver
 * and in one test on the real back end. The fixture gives each test a connection on COM7 and the
 * fake line behind it. A test injects bytes or faults at that line, then reads the result from
 * captured events, log lines or the exception thrown by the awaited call. Event captures are
 * attached before connect() so that events raised while connecting are recorded too. A connection
 * serves for one link: after it has closed, connect() throws.
 */
#include "connection/lib_serial_port_driver.h"
#include "connection/usb_serial_connection.h"

#include "exceptions/device_not_connected_exception.h"
#include "exceptions/transport_exception.h"
#include "support/event_capture.h"
#include "support/fake_serial_port.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Transport = SerialPortDescription::Transport;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// The keys are of two kinds: strings for what happens to the link and numbers for received frames.
// A frame whose payload starts with 0x0A arrives as event 10.
const std::vector<EventKey> kEvents{std::string("connected"), std::string("disconnected"), std::string("tx"), 10};

TEST(UsbSerialListing, ListsOnlyUsbPortsThatCanBeDescribed) {
    FakeSerialPortDriver driver;
    driver.addPort(QStringLiteral("COM1"), QStringLiteral("Communications Port"), Transport::native);
    driver.addPort(QStringLiteral("COM7"), QStringLiteral("USB Serial Device"), Transport::usb);
    driver.addPort(QStringLiteral("COM8"), QStringLiteral("Standard Serial over Bluetooth link"), Transport::bluetooth);
    driver.addPort(QStringLiteral("COM9"), QStringLiteral("Broken"), Transport::usb);
    driver.addPort(QStringLiteral("COM3"), QStringLiteral("CP210x"), Transport::usb);
    // COM9 is a USB port, so only the failed description keeps it out. One such port must not fail
    // the whole listing: COM7 and COM3 remain, in the order they were added.
    driver.failDescribe(QStringLiteral("COM9"));
    const auto devices = await(UsbSerialConnection::getAvailableDevices(driver));
    EXPECT_EQ(devices, (QList<UsbSerialPortInfo>{{QStringLiteral("COM7"), QStringLiteral("USB Serial Device")},
                                                 {QStringLiteral("COM3"), QStringLiteral("CP210x")}}));
    // When the driver cannot list at all, the caller gets an empty list and no exception.
    driver.failListing(true);
    EXPECT_TRUE(await(UsbSerialConnection::getAvailableDevices(driver)).isEmpty());
}

TEST(UsbSerialListing, RealBackEndListsWithoutFailingAndRefusesUnknownPorts) {
    LibSerialPortDriver driver;
    const auto devices = await(UsbSerialConnection::getAvailableDevices(driver));
    // The ports of the machine running the test are unknown, so this only requires that each
    // listed one is described as USB. With no ports the loop has nothing to check.
    for (const auto &device : devices)
        EXPECT_EQ(driver.describe(device.name).transport, Transport::usb);
    try {
        // The port is looked up in the constructor, so a missing one throws here, before any
        // connect().
        UsbSerialConnection connection(QStringLiteral("/dev/no-such-serial-port"), driver);
        FAIL() << "constructed a connection for a missing port";
    } catch (const TransportException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("SP_ERR_ARG: invalid argument"));
    }
}

class UsbSerialConnectionTest : public ::testing::Test {
protected:
    // Initializers run in the order the fields are declared: the driver, then the line, which adds
    // COM7, then the connection, which is opened on that name.
    UsbSerialConnectionTest()
        : line(driver.addPort(QStringLiteral("COM7"), QStringLiteral("USB Serial Device"), Transport::usb)),
          connection(std::make_unique<UsbSerialConnection>(QStringLiteral("COM7"), driver)) {}

    // Must stay the first field: the other two are initialized from it, and the connection has to
    // be destroyed before it.
    FakeSerialPortDriver driver;
    std::shared_ptr<FakeSerialLine> line;
    std::unique_ptr<UsbSerialConnection> connection;
};

TEST_F(UsbSerialConnectionTest, ConnectOpensThePortWithTheLineSettings) {
    EventCapture events(*connection, kEvents);
    LogCapture logs;
    await(connection->connect());
    EXPECT_TRUE(connection->isConnected());
    EXPECT_EQ(connection->getConnectionTypeDescription(), QStringLiteral("USB"));
    ASSERT_TRUE(line->appliedSettings().has_value());
    const SerialPortSettings settings = *line->appliedSettings();
    EXPECT_EQ(settings.baudRate, 115200);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.parity, SerialPortSettings::Parity::none);
    EXPECT_EQ(settings.stopBits, 1);
    EXPECT_TRUE(settings.rts);
    EXPECT_TRUE(settings.dtr);
    EXPECT_FALSE(settings.xonXoff);
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    // Only the first two lines are compared, in order. Whatever is logged after them does not
    // matter to this test.
    EXPECT_EQ(logs.lines().mid(0, 2), QStringList({QStringLiteral("[UsbSerialConnection] connecting"),
                                                   QStringLiteral("UsbSerialConnection.onConnected()")}));
}

TEST_F(UsbSerialConnectionTest, OpenFailureReachesTheCaller) {
    line->failOpen(QStringLiteral("Permission denied"));
    EventCapture events(*connection, kEvents);
    try {
        await(connection->connect());
        FAIL() << "connect succeeded";
    } catch (const TransportException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Permission denied"));
    }
    // Runs the event loop for a while, so that a late event would be seen before the capture is
    // checked for being empty.
    processEvents(20ms);
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(UsbSerialConnectionTest, ReadsAreUnframedWithResyncLogLines) {
    EventCapture events(*connection, kEvents);
    LogCapture logs;
    await(connection->connect());
    // 0x41 (65) cannot start a frame, so it is logged and skipped. 0x3E then starts one, and 0x01
    // is the low byte of its length.
    line->pushIncoming(QByteArray("\x41\x3E\x01", 3));
    // Lets the first bytes be read by themselves, so that the frame header is split over two
    // reads.
    processEvents(30ms);
    // 0x00 completes the length, 1, and 0x0A is the payload, which gives event 10. The next
    // header, 0x3E 0x00 0x00, announces length 0 and is logged without raising an event.
    line->pushIncoming(QByteArray("\x00\x0A\x3E\x00\x00", 5));
    ASSERT_TRUE(events.waitFor(10));
    processEvents(30ms);
    EXPECT_EQ(events.count(10), 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("unexpected frame type: 65")));
    EXPECT_TRUE(logs.contains(QStringLiteral("unexpected frame length: 0")));
}

TEST_F(UsbSerialConnectionTest, SendWritesTheFramedBytes) {
    EventCapture events(*connection, kEvents);
    await(connection->connect());
    await(connection->sendToRadioFrame(QByteArray("\x16\x03", 2)));
    // The frame is the marker 0x3C, the payload length 2 with its low byte first, then the
    // payload. The explicit size 5 is needed because the bytes contain a zero.
    EXPECT_EQ(line->written(), QByteArray("\x3C\x02\x00\x16\x03", 5));
    ASSERT_TRUE(events.waitFor(std::string("tx")));
}

TEST_F(UsbSerialConnectionTest, UnpluggingEndsTheLinkOnce) {
    EventCapture events(*connection, kEvents);
    LogCapture logs;
    await(connection->connect());
    line->unplug();
    ASSERT_TRUE(events.waitFor(std::string("disconnected")));
    // Time for a second "disconnected" event to show up; the count below must still be one.
    processEvents(50ms);
    EXPECT_EQ(events.count(std::string("disconnected")), 1);
    EXPECT_FALSE(events.last<bool>(std::string("disconnected")));
    EXPECT_FALSE(connection->isConnected());
    EXPECT_TRUE(line->isReleased());
    EXPECT_TRUE(logs.contains(QStringLiteral("[UsbSerialConnection] onError: Input/output error")));
    EXPECT_TRUE(logs.contains(QStringLiteral("UsbSerialConnection.onDisconnected()")));
    // The released port is never touched again.
    EXPECT_THROW(await(connection->sendToRadioFrame(QByteArray(1, '\x05'))), DeviceNotConnectedException);
}

// A write can fail in two ways: the port reports an error, or it takes fewer bytes than it was
// given. Both must throw from the send and end the link, but only the reported error is logged as
// a failed write.
TEST_F(UsbSerialConnectionTest, FailedAndShortWritesFailTheSendAndCloseTheLink) {
    struct Case {
        const char *name;
        std::function<void(FakeSerialLine &)> breakWrites;
        bool logsWriteFailure;
    };
    // A payload of one byte makes a frame of four, so a limit of two bytes cuts the write short.
    const std::vector<Case> cases{
        {"error", [](FakeSerialLine &l) { l.failWrites(QStringLiteral("Resource busy")); }, true},
        {"short", [](FakeSerialLine &l) { l.setWriteLimit(2); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is also the port name, so each case has its own port and connection and
        // does not inherit a closed link.
        auto port = driver.addPort(QString::fromLatin1(c.name), {}, Transport::usb);
        UsbSerialConnection usb(QString::fromLatin1(c.name), driver);
        EventCapture events(usb, kEvents);
        LogCapture logs;
        await(usb.connect());
        // Writes are broken only after connecting, so that the exception comes from the send and
        // not from opening the port.
        c.breakWrites(*port);
        EXPECT_THROW(await(usb.sendToRadioFrame(QByteArray("\x14", 1))), TransportException);
        ASSERT_TRUE(events.waitFor(std::string("disconnected")));
        EXPECT_FALSE(usb.isConnected());
        EXPECT_EQ(logs.contains(QStringLiteral("[UsbSerialConnection] failed to write to usb serial device")),
                  c.logsWriteFailure);
    }
}

TEST_F(UsbSerialConnectionTest, DisconnectWhenClosedDoesNothing) {
    EventCapture events(*connection, kEvents);
    // Closing before the first connect() raises no event and does not use the connection up: the
    // connect() that follows succeeds. The last of the three calls also finds the link closed, so
    // one event is expected in total.
    await(connection->disconnect());
    await(connection->connect());
    await(connection->disconnect());
    await(connection->disconnect());
    ASSERT_TRUE(events.waitFor(std::string("disconnected")));
    processEvents(30ms);
    EXPECT_EQ(events.count(std::string("disconnected")), 1);
    // A closed connection is not opened again.
    EXPECT_THROW(await(connection->connect()), TransportException);
}

} // namespace
