#pragma once

#include "connection/tcp_connection.h"
#include "support/fake_radio.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <string>

// A TCPConnection to a fake radio on loopback, with time-outs long enough
// that a radio answering at once always wins, and short enough that no test
// waits for seconds when the radio stays silent.
class RadioLinkTest : public ::testing::Test {
protected:
    static RequestTimeouts shortTimeouts(std::chrono::milliseconds each = std::chrono::milliseconds(1500)) {
        RequestTimeouts timeouts;
        timeouts.getDeviceInfo = timeouts.setDeviceTime = timeouts.getBatteryAndStorage = each;
        timeouts.getContact = timeouts.getContacts = timeouts.getChannel = timeouts.getChannelsFast = each;
        timeouts.setFloodScope = timeouts.radioDefault = each;
        timeouts.rebootGrace = std::chrono::milliseconds(150);
        return timeouts;
    }

    void SetUp() override {
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(shortTimeouts());
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
    }

    // The text of the failure of `task`; fails the test when it succeeds.
    template <typename T> static std::string failureOf(QCoro::Task<T> task) {
        try {
            testing_support::await(std::move(task));
        } catch (const std::exception &error) {
            return error.what();
        }
        ADD_FAILURE() << "the request succeeded";
        return {};
    }

    // The frames the radio received, as lowercase hex.
    QStringList receivedHex() const {
        QStringList frames;
        for (const auto &frame : radio.receivedFrames())
            frames << QString::fromLatin1(frame.toHex());
        return frames;
    }

    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
};
