#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/table_statements.h"
#include "io/buffer_writer.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "packets/contact_response.h"
#include "preferences/preference_store.h"
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The fake radio on loopback as the current, identified connection with its
// database in a temporary folder, a repeater (or room server) in both
// contact tables, and the recording presenter and navigator. The radio
// answers logins and status requests for the node as the test scripts them,
// and the fixture fetches waiting messages on each message-waiting push, as
// the main screen does, so that command replies arrive.
class RemoteTest : public ::testing::Test {
protected:
    static inline const QByteArray nodeKey =
        QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
    static inline const QByteArray otherKey = QByteArray(32, '\x77');
    static constexpr int suggestedTimeoutMs = 60;

    // The login push of the node: admin flag, key prefix and the optional fields.
    struct LoginReply {
        int isAdmin = 1;
        std::optional<uint32_t> clock = 1700000000;
        std::optional<int> permissions = 3;
        std::optional<int> level = 2;
        QByteArray keyPrefix = nodeKey.left(6);
    };

    // Short bounds, so that the tests of silent nodes end quickly. Tests
    // that never wait for a bound take long ones: a view drawing its first
    // frame on a loaded machine can hold the event loop past a short one.
    virtual RequestTimeouts requestTimeouts() const {
        RequestTimeouts timeouts;
        timeouts.radioDefault = std::chrono::milliseconds(300);
        timeouts.loginMargin = timeouts.statusMargin = timeouts.binaryMargin = std::chrono::milliseconds(80);
        return timeouts;
    }
    static RequestTimeouts patientTimeouts() {
        RequestTimeouts timeouts;
        timeouts.radioDefault = std::chrono::seconds(10);
        timeouts.loginMargin = timeouts.statusMargin = timeouts.binaryMargin = timeouts.telemetryMargin =
            std::chrono::seconds(10);
        return timeouts;
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        radio.state().suggestedTimeoutMs = suggestedTimeoutMs;
        FakeRadioContact node;
        node.publicKey = nodeKey;
        node.type = nodeType();
        node.name = QStringLiteral("Hilltop");
        radio.state().contacts.append(node);
        ASSERT_TRUE(radio.start());
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        connection->setRequestTimeouts(requestTimeouts());
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
        storeNode();
        installRemoteHandlers();
    }

    void TearDown() override {
        // The states of the open screens go before the store they watch.
        closeAllScreens();
        testing_support::processEvents();
        Navigator::instance().setHost(nullptr);
        testing_support::processEvents();
        database.reset();
        ConnectionManager::resetForTesting();
        connection.reset();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
    }

    virtual int nodeType() const { return 2; }

    // Closes every open screen; their states go at once.
    void closeAllScreens() {
        while (!navigator.stack.empty())
            navigator.closeTop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Whether `object`, a closed screen's state or a part of one, is gone
    // before the time-out: the host deletes a closed screen's state on a
    // later turn of the event loop.
    template <typename T>
    static bool gone(const QPointer<T> &object, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return testing_support::runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return object.isNull();
            },
            timeout);
    }

    void storeNode(int outPathLen = 0xFF) {
        ContactResponse contact;
        contact.publicKey = nodeKey;
        contact.type = uint8_t(nodeType());
        contact.outPathLen = uint8_t(outPathLen);
        contact.outPath = QByteArray(64, '\0');
        contact.advName = QStringLiteral("Hilltop");
        testing_support::await(database->upsertContact(contact));
    }

    Contact storedNode() { return *testing_support::await(database->getContact(nodeKey)); }

    static QByteArray loginPush(const LoginReply &reply) {
        BufferWriter writer;
        writer.writeByte(133).writeByte(reply.isAdmin).writeBytes(reply.keyPrefix);
        if (reply.clock) writer.writeUInt32LE(*reply.clock);
        if (reply.clock && reply.permissions) writer.writeByte(*reply.permissions);
        if (reply.clock && reply.permissions && reply.level) writer.writeByte(*reply.level);
        return writer.toBytes();
    }

    // The status bytes of a node: the sixteen common fields, then `extra`.
    static QByteArray statusBytes(const QByteArray &extra = {}, int milliVolts = 3700) {
        BufferWriter writer;
        writer.writeUInt16LE(milliVolts).writeUInt16LE(2).writeUInt16LE(-112 & 0xffff).writeUInt16LE(-80 & 0xffff);
        for (uint32_t value : {100u, 50u, 3661u, 90061u, 30u, 20u, 60u, 40u})
            writer.writeUInt32LE(value);
        writer.writeUInt16LE(7).writeUInt16LE(-38 & 0xffff).writeUInt16LE(3).writeUInt16LE(4);
        return writer.toBytes() + extra;
    }

    void installLoginHandler() {
        radio.setHandler(26, [this](const QByteArray &) {
            radio.send(FakeRadioFrames::sent(0, 0, suggestedTimeoutMs));
            if (loginReply) radio.send(loginPush(*loginReply));
        });
    }

    void installRemoteHandlers() {
        installLoginHandler();
        radio.setHandler(27, [this](const QByteArray &) {
            radio.send(FakeRadioFrames::sent(0, 0, suggestedTimeoutMs));
            if (status) radio.send(FakeRadioFrames::statusResponse(nodeKey, *status));
        });
        QObject::connect(&radio, &FakeRadio::frameSent, &radio, [this](const QByteArray &frame) {
            if (!frame.isEmpty() && uint8_t(frame.at(0)) == 131) drainWaitingMessages();
        });
    }

    void drainWaitingMessages() {
        [](TCPConnection *link) -> QCoro::Task<void> {
            try {
                while (co_await link->syncNextMessage()) {
                }
            } catch (...) {
            }
        }(connection.get());
    }

    // The texts of the command-line frames (code 2) the radio received.
    QStringList sentTexts() const {
        QStringList texts;
        for (const QByteArray &frame : radio.receivedFrames(2))
            texts.append(QString::fromUtf8(frame.mid(13)));
        return texts;
    }

    QList<ContactMessage> storedMessages() {
        return testing_support::await(database->run(
            [](SqlSession &s) { return selectRows<ContactMessage>(s, QStringLiteral("ORDER BY \"id\""), {}); }));
    }

    const DialogPresenter::MessageBar *lastBar() const {
        return presenter.messageBars.empty() ? nullptr : &presenter.messageBars.back();
    }

    QTemporaryDir folder;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    std::optional<LoginReply> loginReply = LoginReply{};
    std::optional<QByteArray> status;
};
