#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "io/buffer_reader.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>

// The fake radio on loopback as the current connection, and its own
// database, a real file in a temporary folder, as the current database.
class RadioStoreTest : public ::testing::Test {
protected:
    static RequestTimeouts shortTimeouts() {
        const std::chrono::milliseconds each(500);
        RequestTimeouts timeouts;
        timeouts.getDeviceInfo = timeouts.setDeviceTime = timeouts.getBatteryAndStorage = each;
        timeouts.getContact = timeouts.getContacts = timeouts.getChannel = timeouts.getChannelsFast = each;
        timeouts.setFloodScope = timeouts.radioDefault = timeouts.syncNextMessage = each;
        return timeouts;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Database::setDocumentsDirectoryOverride(folder.path());
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(shortTimeouts());
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
    }

    void TearDown() override {
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    // Makes the radio's identity current, which opens its database.
    std::shared_ptr<Database> openRadioDatabase() {
        SelfInfoResponse self;
        self.publicKey = radio.state().publicKey;
        self.name = radio.state().name;
        testing_support::await(ConnectionManager::setCurrentSelfInfo(self, true));
        auto database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
        return database;
    }

    // The record the radio sends for one of its contacts.
    static ContactResponse contactRecord(const FakeRadioContact &contact) {
        BufferReader reader(FakeRadioFrames::contact(contact));
        reader.readByte();
        return ContactResponse::decode(reader);
    }

    static FakeRadioContact namedContact(int index, const QString &name) {
        FakeRadioContact contact = FakeRadioFrames::numberedContact(index);
        contact.name = name;
        return contact;
    }

    QTemporaryDir folder;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
};
