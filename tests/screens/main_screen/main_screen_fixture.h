#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/radio_session.h"
#include "notifications/notification_service.h"
#include "screens/main_screen/main_screen_state.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Records what the notification manager shows.
class RecordingNotificationService : public NotificationService {
public:
    struct Shown {
        int id;
        QString title, body, payload;
    };
    std::vector<Shown> shown;
    QList<int> cancelled;

    QCoro::Task<void> initialize() override { co_return; }
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<QList<ActiveNotification>> activeNotifications() override;
};

// The main screen's state and its radio session with their own preferences and database folder, the
// fake radio on loopback, and recording dialogs, navigation and notifications.
class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A started state (the screen shown) on the test's radio session, made
    // with the first state: the session waits for the radio's identity as
    // long as the requests do (see answeredTimeouts).
    MainScreenState &startState();
    // Connects to `radio` and makes the link current (announced).
    TCPConnection &connectTo(FakeRadio &radio, const RequestTimeouts &timeouts = testing_support::answeredTimeouts());
    // Connects to the fake radio and waits until its connect sequence ends.
    void connectAndSync();
    bool waitForSequence(quint64 generation);

    std::shared_ptr<Database> database() const { return DatabaseManager::currentDatabase(); }
    // Rows of one column of a table of the current database, by id.
    QStringList column(const QString &table, const QString &name);
    int rowCount(const QString &table);
    QList<int> commandCodes(const FakeRadio &radio) const;

    QTemporaryDir folder;
    FakeRadio radio;
    std::vector<std::unique_ptr<TCPConnection>> connections;
    RecordingDialogPresenter dialogs;
    RecordingNavigatorHost navigator;
    RecordingNotificationService *notifications = nullptr;
    // Outlives the states made on it.
    std::unique_ptr<RadioSession> session;
    std::unique_ptr<MainScreenState> state;
    // Every subtitle shown, in order.
    QStringList subtitles;
    // (generation, completed) of each finished sequence.
    std::vector<std::pair<quint64, bool>> finished;
};
