#pragma once

#include "connection/tcp_connection.h"
#include "manager/connection_manager.h"
#include "preferences/temporary_preference_store.h"
#include "support/fake_radio.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/navigator.h"

#include <memory>

// A connected fake radio as the current connection, radio commands timing
// out after `radioTimeout`, and the recording presenter and navigator.
class OnboardFixture : public TemporaryPreferenceStore {
protected:
    static constexpr std::chrono::milliseconds radioTimeout{300};

    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        RequestTimeouts timeouts;
        timeouts.radioDefault = radioTimeout;
        timeouts.getDeviceInfo = radioTimeout;
        connection->setRequestTimeouts(timeouts);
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

    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
