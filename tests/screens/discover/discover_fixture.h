#pragma once

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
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
// 32 × 0x5A), its database in a temporary folder, the recording presenter
// and navigator, and the screens of the discover family registered.
class DiscoverTest : public ::testing::Test {
protected:
    static constexpr int64_t now = 1'760'000'000'000;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        Database::setDocumentsDirectoryOverride(folder.path());
        TimeUtil::setClockForTesting([this] { return clock; });
        radio.state().name = QStringLiteral("Al");
        ASSERT_TRUE(radio.start());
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

    void TearDown() override {
        database.reset();
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
        Database::setDocumentsDirectoryOverride({});
        TimeUtil::setClockForTesting({});
    }

    // A key: `first` then 31 bytes of `fill`.
    static QByteArray key(char first, char fill = '\x11') { return QByteArray(1, first) + QByteArray(31, fill); }

    // Stores a heard node and gives its id.
    int64_t addNode(const QByteArray &publicKey, const QString &name, int64_t type, int64_t lastMod,
                    std::optional<QByteArray> path = std::nullopt, std::optional<int64_t> pathLen = std::nullopt,
                    int64_t latitude = 0, int64_t longitude = 0) {
        const auto row = DiscoveredContactsCompanion::insert({.publicKey = publicKey,
                                                              .type = type,
                                                              .advName = name,
                                                              .lastAdvert = lastMod - 5,
                                                              .advLat = latitude,
                                                              .advLon = longitude,
                                                              .lastMod = lastMod},
                                                             std::move(path), pathLen);
        return testing_support::await(database->run([row](SqlSession &s) { return insertRow(s, row); }));
    }

    // Stores a contact with that key, as a contact sync would.
    void addContact(const QByteArray &publicKey, const QString &name, int type = 1) {
        ContactResponse contact;
        contact.publicKey = publicKey;
        contact.type = type;
        contact.advName = name;
        contact.outPathLen = 0xFF;
        contact.outPath = QByteArray(64, '\0');
        testing_support::await(database->upsertContact(contact));
    }

    QList<DiscoveredContact> storedNodes() {
        return testing_support::await(database->run(
            [](SqlSession &s) { return selectRows<DiscoveredContact>(s, QStringLiteral("ORDER BY \"id\"")); }));
    }

    QTemporaryDir folder;
    int64_t clock = now;
    FakeRadio radio;
    std::unique_ptr<TCPConnection> connection;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
