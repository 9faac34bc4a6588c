#pragma once

#include "connection/tcp_connection.h"
#include "manager/connection_manager.h"
#include "navigation/navigator.h"
#include "preferences/temporary_preference_store.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <memory>

// A connected fake radio as the current connection, answered commands never
// timing out (see answeredTimeouts), and the recording presenter and navigator.
class OnboardFixture : public TemporaryPreferenceStore {
protected:
    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(testing_support::answeredTimeouts());
        testing_support::await(connection->connect());
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::processEvents();
    }
    void TearDown() override {
        Navigator::instance().setHost(nullptr);
        testing_support::processEvents();
        ConnectionManager::resetForTesting();
        connection.reset();
        TemporaryPreferenceStore::TearDown();
    }

    // The frames the radio received with this command code.
    QList<QByteArray> sent(int code) const { return radio.receivedFrames(code); }
    // Returns once the radio has answered a request sent now: every command
    // asked for before it has reached the radio by then.
    void roundTrip() { testing_support::await(connection->getBatteryAndStorage(), std::chrono::seconds(20)); }
    // For a radio that answers no more commands: those sent from now on time
    // out after 300 ms.
    void expectNoMoreAnswers() {
        RequestTimeouts timeouts = testing_support::answeredTimeouts();
        timeouts.radioDefault = timeouts.getDeviceInfo = std::chrono::milliseconds(300);
        connection->setRequestTimeouts(timeouts);
    }

    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
