#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "preferences/preference_store.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/navigator.h"
#include "utils/time_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The fake radio on loopback as the current, identified connection, with
// its database in a temporary folder holding the radio's contacts, the
// recording presenter and navigator, and a fixed clock.
class ContactFixture : public ::testing::Test {
protected:
    static constexpr int64_t now = 1'760'000'000'000;

    static FakeRadioContact radioContact(char keyByte, int type, const QString &name) {
        FakeRadioContact contact;
        contact.publicKey = QByteArray(32, keyByte);
        contact.type = type;
        contact.name = name;
        return contact;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        TimeUtil::setClockForTesting([this] { return clock; });
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        RequestTimeouts timeouts;
        timeouts.radioDefault = timeouts.getContact = std::chrono::milliseconds(500);
        timeouts.telemetryMargin = std::chrono::milliseconds(100);
        connection->setRequestTimeouts(timeouts);
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
    }

    void TearDown() override {
        database.reset();
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        TimeUtil::setClockForTesting({});
    }

    // Puts the contacts on the radio and reads them into the store.
    void addContacts(const QList<FakeRadioContact> &contacts) {
        radio.state().contacts.append(contacts);
        testing_support::await(RequestManager::syncContacts());
        radio.clearReceivedFrames();
    }

    std::optional<Contact> storedContact(char keyByte) {
        return testing_support::await(database->getContact(QByteArray(32, keyByte)));
    }

    static QString keyHex(char keyByte) { return QString::fromLatin1(QByteArray(32, keyByte).toHex()); }

    QTemporaryDir folder;
    int64_t clock = now;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
