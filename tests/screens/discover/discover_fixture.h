/*
 * Gives tests of the discover screens a fake radio, that radio's database and a clock they
 * control. SetUp installs the preferences, the clock and the radio's name before the base fixture
 * starts, then gets the database by identifying the radio; TearDown drops the database before the
 * base fixture goes down and takes the clock out last. The helpers wait for the database's
 * asynchronous calls to finish, so a test writes rows and reads them back as plain statements.
 */
#pragma once

#include "database/database.h"
#include "database/rows/discovered_contacts_companion.h"
#include "database/table_statements.h"
#include "manager/radio_store_fixture.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "support/fake_radio_frames.h"
#include "support/flood_routed_contact.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <memory>

// The fake radio on loopback as the current, identified connection (own key
// 32 × 0x5A), its database in a temporary folder, the recording presenter
// and navigator, and the screens of the discover family registered.
class DiscoverTest : public RadioStoreTest {
protected:
    // In milliseconds, while rows hold seconds: a row stamped with this time carries now / 1000 =
    // 1'760'000'000.
    static constexpr int64_t now = 1'760'000'000'000;

    // The default of 300 ms keeps a test short when a request to the fake radio gets no answer.
    RequestTimeouts requestTimeouts() const override {
        RequestTimeouts timeouts;
        timeouts.radioDefault = std::chrono::milliseconds(300);
        return timeouts;
    }

    void SetUp() override {
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        // The lambda reads the field at each call, so a test that changes clock moves the time at
        // once. It captures this, so it must not outlive the fixture.
        TimeUtil::setClockForTesting([this] { return clock; });
        radio.state().name = QStringLiteral("Al");
        RadioStoreTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the radio is used.
        if (HasFatalFailure()) return;
        database = identifyRadio();
    }

    void TearDown() override {
        // The test gives up its own share of the database before the base fixture takes down the
        // rest.
        database.reset();
        RadioStoreTest::TearDown();
        TimeUtil::setClockForTesting({});
    }

    // A key: `first` then 31 bytes of `fill`.
    static QByteArray key(char first, char fill = '\x11') { return QByteArray(1, first) + QByteArray(31, fill); }

    // Stores a heard node and gives its id.
    int64_t addNode(const QByteArray &publicKey, const QString &name, int64_t type, int64_t lastMod,
                    std::optional<QByteArray> path = std::nullopt, std::optional<int64_t> pathLen = std::nullopt,
                    int64_t latitude = 0, int64_t longitude = 0) {
        // The advert time is five below lastMod, so a mix-up of the two shows: lastMod 100 gives
        // lastAdvert 95.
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

    // Stores a contact with that key and no known path, as a contact sync would.
    void addContact(const QByteArray &publicKey, const QString &name, int type = 1, int32_t latitude = 0,
                    int32_t longitude = 0) {
        testing_support::await(
            database->upsertContact(testing_support::floodRoutedContact(publicKey, name, type, latitude, longitude)));
    }

    // Sorted by id, so that tests can address rows by position.
    QList<DiscoveredContact> storedNodes() {
        return testing_support::await(database->run(
            [](SqlSession &s) { return selectRows<DiscoveredContact>(s, QStringLiteral("ORDER BY \"id\"")); }));
    }

    int64_t clock = now;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
