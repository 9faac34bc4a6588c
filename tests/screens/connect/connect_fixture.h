#pragma once

#include "api/api.h"
#include "api/api_test_fixture.h"
#include "connection/connection.h"
#include "connection/tcp_connection.h"
#include "manager/ble_manager.h"
#include "manager/connection_manager.h"
#include "navigation/navigator.h"
#include "preferences/temporary_preference_store.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/connect/connect_usb_tab_state.h"
#include "screens/connect/connect_wifi_tab_state.h"
#include "support/fake_ble_central.h"
#include "support/fake_radio.h"
#include "support/fake_serial_port.h"
#include "support/https_test_server.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <vector>

// What the connect screen's tabs talk to: a fake Bluetooth stack, fake serial
// ports, a fake radio on loopback TCP, a local web service answering an empty
// configuration, and the recording presenter and navigator. TCP connections
// the tabs make reconnect after 40 ms.
class ConnectFixture : public TemporaryPreferenceStore {
protected:
    static constexpr std::chrono::milliseconds reconnectDelay{40};

    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        ASSERT_TRUE(radio.start());
        BleManager::setCentral(&central);
        server.setHandler([](const testing_support::RecordedRequest &) {
            return testing_support::ScriptedResponse::json(200, "{}");
        });
        api = std::make_unique<API>(api_test::options(server.url()));
        API::setInstanceForTesting(api.get());
        ConnectUsbTabState::setDefaultDriver(&serial);
        ConnectWifiTabState::setConnectionFactory([](bool autoReconnect, QString host, quint16 port) {
            auto *connection = new TCPConnection(autoReconnect, std::move(host), port);
            connection->setReconnectDelay(reconnectDelay);
            connection->setConnectTimeout(std::chrono::milliseconds(2000));
            return connection;
        });
    }

    void TearDown() override {
        // Screens still open close now, while their watchers are alive.
        Navigator::instance().setHost(nullptr);
        testing_support::processEvents();
        _opening.clear();
        ConnectionManager::resetForTesting();
        // The connections the tabs left to the application.
        for (Connection *left : QCoreApplication::instance()->findChildren<Connection *>(Qt::FindDirectChildrenOnly))
            delete left;
        testing_support::processEvents();
        ConnectWifiTabState::setConnectionFactory({});
        ConnectUsbTabState::setDefaultDriver(nullptr);
        API::setInstanceForTesting(nullptr);
        BleManager::setCentral(nullptr);
        TemporaryPreferenceStore::TearDown();
    }

    // Pushes the connect screen; its result lands in `screenResult`.
    quint64 openScreen() {
        screenResult.reset();
        screenClosed = false;
        _opening.push_back(watch(Navigator::instance().open<ConnectScreenState>({})));
        return navigator.stack.back().id;
    }

    std::vector<QString> barTitles() const {
        std::vector<QString> titles;
        for (const auto &bar : presenter.messageBars)
            titles.push_back(bar.title);
        return titles;
    }

    FakeRadio radio;
    FakeBleCentral central;
    FakeSerialPortDriver serial;
    testing_support::HttpsTestServer server;
    std::unique_ptr<API> api;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    bool screenClosed = false;
    // The screen's result once it closed: true from the Wi-Fi tab, none else.
    std::optional<bool> screenResult;

private:
    QCoro::Task<void> watch(QCoro::Task<std::optional<bool>> opening) {
        const std::optional<bool> result = co_await std::move(opening);
        screenResult = result;
        screenClosed = true;
    }
    std::vector<QCoro::Task<void>> _opening;
};
