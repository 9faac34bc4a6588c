#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// The fake radio on loopback as the current, identified connection, its
// database and the preference store in a temporary folder, and the
// recording presenter and navigator.
class SettingsToolsFixture : public ::testing::Test {
protected:
    // Only stops a test that has already failed.
    static constexpr std::chrono::seconds giveUp{20};

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(testing_support::answeredTimeouts());
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
        radio.clearReceivedFrames();
    }

    void TearDown() override {
        Navigator::instance().setHost(nullptr);
        testing_support::processEvents();
        database.reset();
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    // The frames the radio received with this command code.
    QList<QByteArray> sent(int code) const { return radio.receivedFrames(code); }
    // Returns once the radio has answered a request sent now: every command
    // asked for before it has reached the radio by then.
    void roundTrip() { testing_support::await(connection->getBatteryAndStorage(), giveUp); }

    // "title | message" of each bar of `kind` shown so far.
    QStringList bars(DialogPresenter::MessageBarKind kind) const {
        QStringList texts;
        for (const auto &bar : presenter.messageBars) {
            if (bar.kind == kind) texts.append(bar.title + QStringLiteral(" | ") + bar.message);
        }
        return texts;
    }
    QStringList errors() const { return bars(DialogPresenter::MessageBarKind::Error); }

    QTemporaryDir folder;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
