#pragma once

#include "connection/tcp_connection.h"
#include "constants.h"
#include "preferences/preference_store.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/test_support.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <any>
#include <chrono>
#include <exception>
#include <memory>
#include <string>

// A TCPConnection to a fake radio on loopback. Requests the radio answers
// have far longer than a loaded machine can hold an answer back; a test that
// leaves a request unanswered shortens that request's time-out itself.
class RadioLinkTest : public ::testing::Test {
protected:
    // Time-outs under which only a request the radio leaves unanswered ever
    // times out: the channel burst's silence, the reboot grace and the remote
    // nodes' margins too.
    static RequestTimeouts longTimeouts() {
        RequestTimeouts timeouts = testing_support::answeredTimeouts();
        const RequestTimeouts::Duration each = timeouts.radioDefault;
        timeouts.getChannelsFast = timeouts.rebootGrace = each;
        timeouts.loginMargin = timeouts.statusMargin = timeouts.telemetryMargin = timeouts.binaryMargin = each;
        return timeouts;
    }

    // For a test that leaves requests unanswered: this time-out alone becomes
    // short, so that the test sees it pass without a long wait.
    void shortenTimeout(RequestTimeouts::Duration RequestTimeouts::*timeout, std::chrono::milliseconds value) {
        RequestTimeouts timeouts = connection->requestTimeouts();
        timeouts.*timeout = value;
        connection->setRequestTimeouts(timeouts);
    }

    void SetUp() override {
        // Settings of this test process alone: test cases run as parallel
        // processes, and one that switches a preference must not steer another.
        ASSERT_TRUE(_settingsFolder.isValid());
        PreferenceStore::open(_settingsFolder.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(longTimeouts());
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

    // Sends `frame` from the radio and waits until the connection has taken it
    // in and delivered what it carries.
    void deliver(const QByteArray &frame) {
        bool received = false;
        const EventKey rx(std::string("rx"));
        const auto handle = connection->on(rx, [&received, frame](const std::any &argument) {
            if (const auto *bytes = std::any_cast<QByteArray>(&argument)) received = received || *bytes == frame;
        });
        radio.send(frame);
        const bool arrived = testing_support::runUntil([&received] { return received; });
        connection->off(rx, handle);
        ASSERT_TRUE(arrived);
        testing_support::processEvents();
    }

    // The frames that reached the radio once everything written so far has:
    // the link keeps order, so it has when a self-info query written now is
    // answered (it never waits for the command slot). That query's frame is
    // left out.
    QList<QByteArray> framesReachedRadio() {
        const int before = int(radio.receivedFrames().size());
        (void)testing_support::await(connection->getSelfInfo());
        QList<QByteArray> frames = radio.receivedFrames();
        for (int i = int(frames.size()) - 1; i >= before; --i) {
            if (!frames[i].isEmpty() && frames[i].at(0) == char(Constants::commandCodes.appStart)) {
                frames.removeAt(i);
                break;
            }
        }
        return frames;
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

private:
    QTemporaryDir _settingsFolder;
};

// Bytes written as hexadecimal, spaces allowed between them.
inline QByteArray hex(const QString &text) { return HexUtil::hexToUint8List(QString(text).remove(QLatin1Char(' '))); }

// A task of any result as a task of none, for tables of requests.
template <typename T> QCoro::Task<void> ignoreResult(QCoro::Task<T> task) { co_await std::move(task); }
