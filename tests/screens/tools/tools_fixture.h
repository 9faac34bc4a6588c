#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "packets/contact_response.h"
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

// The fake radio on loopback as the current, identified connection (own key
// 32 × 0x5A, named "Al"), its database in a temporary folder, the
// preferences beside it, and the recording presenter and navigator.
class ToolsTest : public ::testing::Test {
protected:
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        TimeUtil::setClockForTesting([this] { return clock; });
        radio.state().name = QStringLiteral("Al");
        // Control data (a discover request) is taken.
        radio.setReplies(55, {FakeRadioFrames::ok()});
        ASSERT_TRUE(radio.start());
        if (withoutRadio()) return;
        connectRadio();
    }

    void TearDown() override {
        database.reset();
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        TimeUtil::setClockForTesting({});
    }

    // A test that wants no radio at first says so.
    virtual bool withoutRadio() const { return false; }

    void connectRadio() {
        connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
        RequestTimeouts timeouts;
        timeouts.radioDefault = std::chrono::milliseconds(300);
        connection->setRequestTimeouts(timeouts);
        testing_support::await(connection->connect());
        ASSERT_TRUE(testing_support::runUntil([&] { return radio.hasClient(); }));
        ConnectionManager::setCurrentConnection(connection.get());
        testing_support::await(
            ConnectionManager::setCurrentSelfInfo(testing_support::await(connection->getSelfInfo()), true));
        database = DatabaseManager::currentDatabase();
        testing_support::await(database->waitUntilReady());
    }

    // A key: `prefix` then `fill` up to 32 bytes.
    static QByteArray key(const QByteArray &prefix, char fill = '\x11') {
        return prefix + QByteArray(32 - prefix.size(), fill);
    }

    // Stores a contact as a contact sync would.
    void addContact(const QByteArray &publicKey, const QString &name, int type = 2, uint32_t lastModified = 0,
                    int32_t latitude = 0, int32_t longitude = 0) {
        ContactResponse contact;
        contact.publicKey = publicKey;
        contact.type = type;
        contact.advName = name;
        contact.outPathLen = 0xFF;
        contact.outPath = QByteArray(64, '\0');
        contact.lastMod = lastModified;
        contact.advLat = latitude;
        contact.advLon = longitude;
        testing_support::await(database->upsertContact(contact));
    }

    // Push 142 carrying a node-discover answer: heard here at `localSnr`
    // quarter dB; `header` 0x90 | type, the node heard the request at
    // `remoteSnr` quarter dB.
    static QByteArray discoverAnswer(int localSnr, int header, int remoteSnr, const QByteArray &tag,
                                     const QByteArray &publicKey) {
        QByteArray payload;
        payload.append(char(header));
        payload.append(char(remoteSnr));
        return FakeRadioFrames::response(142, QByteArray(1, char(localSnr)) + QByteArray::fromHex("c400") + payload +
                                                  tag + publicKey);
    }

    // Stores a heard node as the discover list does.
    void addDiscovered(const QByteArray &publicKey, const QString &name, int64_t type = 2) {
        const auto row = DiscoveredContactsCompanion::insert(publicKey, type, 0, 0, QByteArray(), name, 1, 0, 0, 1,
                                                             std::nullopt, std::nullopt);
        testing_support::await(database->run([row](SqlSession &s) { return insertRow(s, row); }));
    }

    QTemporaryDir folder;
    int64_t clock = now;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
