#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "io/buffer_reader.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "support/answered_timeouts.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>

// The fake radio on loopback as the current connection, and its own
// database, a real file in a temporary folder, as the current database.
// Requests the radio answers have far longer than a loaded machine can hold
// an answer back; a test that leaves a request unanswered shortens that
// request's time-out itself.
class RadioStoreTest : public ::testing::Test {
protected:
    // Time-outs under which only a request the radio leaves unanswered ever
    // times out, the channel burst's silence too.
    static RequestTimeouts longTimeouts() {
        RequestTimeouts timeouts = testing_support::answeredTimeouts();
        timeouts.getChannelsFast = timeouts.radioDefault;
        return timeouts;
    }

    // For a test that leaves requests unanswered: this time-out alone becomes
    // short, so that the test sees it pass without a long wait.
    void shortenTimeout(RequestTimeouts::Duration RequestTimeouts::*timeout,
                        std::chrono::milliseconds value = std::chrono::milliseconds(100)) {
        RequestTimeouts timeouts = connection->requestTimeouts();
        timeouts.*timeout = value;
        connection->setRequestTimeouts(timeouts);
    }

    // The connection's time-outs; long ones unless a fixture chooses others.
    virtual RequestTimeouts requestTimeouts() const { return longTimeouts(); }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Database::setDocumentsDirectoryOverride(folder.path());
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(requestTimeouts());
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
        return readyCurrentDatabase();
    }

    // Makes the identity the radio answers with current, which opens its database.
    std::shared_ptr<Database> identifyRadio() {
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        return readyCurrentDatabase();
    }

    static std::shared_ptr<Database> readyCurrentDatabase() {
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
