// Requests that share the OK, error and sent responses go out one at a time;
// none waits for ever; a lost link fails every waiting request at once, on
// every transport.

#include "radio_link_fixture.h"

#include "connection/ble_connection.h"
#include "connection/usb_serial_connection.h"
#include "constants.h"
#include "exceptions/device_not_connected_exception.h"
#include "support/event_capture.h"
#include "support/fake_ble_central.h"
#include "support/fake_radio_frames.h"
#include "support/fake_serial_port.h"

#include <string>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

struct Outcome {
    bool done = false;
    std::string error;
};

// Runs `task` to its end in the background, recording how it ended.
template <typename T> QCoro::Task<void> track(QCoro::Task<T> task, Outcome &outcome) {
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        outcome.error = error.what();
    }
    outcome.done = true;
}

TEST_F(RadioLinkTest, CommandsAnsweredByOkOrErrorGoOutOneAtATime) {
    radio.ignore(12);
    radio.setReplies(8, {FakeRadioFrames::ok()});
    Outcome power, name;
    auto first = track(connection->setTxPower(40), power);
    auto second = track(connection->setAdvertName(QStringLiteral("Ridge")), name);
    // The second command waits until the first is decided.
    EXPECT_EQ(framesReachedRadio(), QList<QByteArray>{QByteArray::fromHex("0c28")});
    radio.send(FakeRadioFrames::error(6));
    ASSERT_TRUE(runUntil([&] { return power.done && name.done; }));
    EXPECT_EQ(power.error, "Illegal Arg");
    // The error answered the first command only.
    EXPECT_EQ(name.error, "");
    EXPECT_EQ(radio.receivedFrames(12).size(), 1);
    EXPECT_EQ(radio.receivedFrames(8).size(), 1);
}

TEST_F(RadioLinkTest, AnErrorResponseDecidesOnlyTheQueryItAnswers) {
    radio.ignore(22);
    Outcome info, battery;
    auto first = track(connection->getDeviceInfo(), info);
    auto second = track(connection->getBatteryAndStorage(), battery);
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames().size() == 1; }));
    radio.send(FakeRadioFrames::error(2));
    ASSERT_TRUE(runUntil([&] { return info.done && battery.done; }));
    EXPECT_EQ(info.error, "error");
    EXPECT_EQ(battery.error, "");
}

TEST_F(RadioLinkTest, AnUnansweredCommandTimesOutAndFreesTheQueue) {
    // The waiting command has a time-out of its own, which stays long.
    shortenTimeout(&RequestTimeouts::radioDefault, 100ms);
    radio.ignore(12);
    Outcome power, time;
    auto first = track(connection->setTxPower(40), power);
    auto second = track(connection->setDeviceTime(1700000001), time);
    ASSERT_TRUE(runUntil([&] { return power.done && time.done; }));
    EXPECT_EQ(power.error, "timeout");
    EXPECT_EQ(time.error, "");
    EXPECT_EQ(radio.state().time, 1700000001u);
}

TEST_F(RadioLinkTest, ALostLinkFailsEveryWaitingRequestAtOnce) {
    radio.setSilent(true);
    Outcome time, contacts, channels, queued;
    auto a = track(connection->getDeviceTime(), time);
    auto b = track(connection->getContacts(), contacts);
    auto c = track(connection->getChannelsFast(4), channels);
    auto d = track(connection->setTxPower(1), queued);
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames().size() == 6; }));
    EXPECT_EQ(connection->pendingRequestCount(), 3u);
    QElapsedTimer clock;
    clock.start();
    radio.closeLink();
    ASSERT_TRUE(runUntil([&] { return time.done && contacts.done && channels.done && queued.done; }));
    // Long before any of their time-outs.
    EXPECT_LT(clock.elapsed(), connection->requestTimeouts().radioDefault.count());
    for (const Outcome *outcome : {&time, &contacts, &channels, &queued}) {
        EXPECT_EQ(outcome->error, "Device is not connected");
    }
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
    for (int code : {1, 3, 9, 18})
        EXPECT_EQ(connection->listenerCount(code), 0u) << code;
}

TEST_F(RadioLinkTest, RequestsOnAClosedLinkFail) {
    await(connection->disconnect());
    // reboot and factoryReset do not wait for their write, but a write that
    // fails still fails them.
    EXPECT_EQ(failureOf(connection->reboot()), "Device is not connected");
    EXPECT_EQ(failureOf(connection->factoryReset()), "Device is not connected");
    EXPECT_EQ(failureOf(connection->getDeviceInfo()), "Device is not connected");
    EXPECT_EQ(failureOf(connection->getChannels()), "Device is not connected");
    EXPECT_EQ(connection->pendingRequestCount(), 0u);
}

// The connection going away while the walk over the channel slots waits for
// a slot's answer ends the walk: it does not ask the gone connection for the
// next slot.
TEST_F(RadioLinkTest, AConnectionGoneDuringTheChannelWalkEndsIt) {
    bool closing = false;
    connection->on(Constants::responseCodes.channelInfo, [&](const std::any &) {
        if (std::exchange(closing, true)) return;
        // Once this answer's dispatch is over, before the walk goes on.
        QMetaObject::invokeMethod(
            qApp, [&] { connection.reset(); }, Qt::QueuedConnection);
    });
    Outcome channels;
    auto walk = track(connection->getChannels(), channels);
    ASSERT_TRUE(runUntil([&] { return channels.done; }));
    EXPECT_EQ(channels.error, "Device is not connected");
    EXPECT_EQ(radio.receivedFrames(31).size(), 1);
}

TEST(RequestsOverUsb, UnpluggingFailsTheWaitingRequest) {
    FakeSerialPortDriver driver;
    auto line = driver.addPort(QStringLiteral("COM7"), {}, SerialPortDescription::Transport::usb);
    UsbSerialConnection usb(QStringLiteral("COM7"), driver);
    await(usb.connect());
    Outcome time;
    auto waiting = track(usb.getDeviceTime(), time);
    ASSERT_TRUE(runUntil([&] { return line->written() == QByteArray("\x3C\x01\x00\x05", 4); }));
    line->unplug();
    ASSERT_TRUE(runUntil([&] { return time.done; }));
    EXPECT_EQ(time.error, "Device is not connected");
    EXPECT_EQ(usb.listenerCount(Constants::responseCodes.currTime), 0u);
}

TEST(RequestsOverBluetooth, ALinkDropFailsTheWaitingRequest) {
    FakeBleCentral central;
    const BleAppServices services;
    BleConnection ble(true, central, services);
    EventCapture events(ble, {std::string("connected")});
    const BleDevice radio{QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("Radio"), {}};
    await(ble.connect(radio));
    ASSERT_TRUE(events.waitFor(std::string("connected")));
    Outcome time;
    auto waiting = track(ble.getDeviceTime(), time);
    ASSERT_TRUE(runUntil([&] { return central.writes().size() == 1; }));
    central.dropLink(radio.id);
    ASSERT_TRUE(runUntil([&] { return time.done; }));
    EXPECT_EQ(time.error, "Device is not connected");
    EXPECT_EQ(ble.listenerCount(Constants::responseCodes.currTime), 0u);
}

} // namespace
