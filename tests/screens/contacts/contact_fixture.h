/*
 * Prepares a test around one identified fake radio: settings file and clock first, then the base
 * fixture's radio, then that radio's database. Contacts reach the database through a real sync
 * from the radio, so tests read back what the sync stored. TearDown lets go in the opposite order.
 */
#pragma once

#include "database/database.h"
#include "manager/radio_store_fixture.h"
#include "manager/request_manager.h"
#include "navigation/navigator.h"
#include "preferences/preference_store.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <memory>

// The fake radio on loopback as the current, identified connection, with
// its database in a temporary folder holding the radio's contacts, the
// recording presenter and navigator, and a fixed clock.
class ContactFixture : public RadioStoreTest {
protected:
    static constexpr int64_t now = 1'760'000'000'000;

    static FakeRadioContact radioContact(char keyByte, int type, const QString &name) {
        FakeRadioContact contact;
        // One byte repeated 32 times, so storedContact and keyHex can rebuild the key from that
        // byte.
        contact.publicKey = QByteArray(32, keyByte);
        contact.type = type;
        contact.name = name;
        return contact;
    }

    RequestTimeouts requestTimeouts() const override {
        RequestTimeouts timeouts;
        // Short limits keep tests with an unanswered request quick.
        timeouts.radioDefault = timeouts.getContact = std::chrono::milliseconds(500);
        timeouts.telemetryMargin = std::chrono::milliseconds(100);
        return timeouts;
    }

    void SetUp() override {
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        TimeUtil::setClockForTesting([this] { return clock; });
        RadioStoreTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // before the radio is used.
        if (HasFatalFailure()) return;
        database = identifyRadio();
    }

    void TearDown() override {
        database.reset();
        RadioStoreTest::TearDown();
        // The clock function captures this fixture and must not outlive it.
        TimeUtil::setClockForTesting({});
    }

    // Puts the contacts on the radio and reads them into the store.
    void addContacts(const QList<FakeRadioContact> &contacts) {
        radio.state().contacts.append(contacts);
        testing_support::await(RequestManager::syncContacts());
        // The frames of the sync are dropped, so tests see just their own.
        radio.clearReceivedFrames();
    }

    std::optional<Contact> storedContact(char keyByte) {
        return testing_support::await(database->getContact(QByteArray(32, keyByte)));
    }

    static QString keyHex(char keyByte) { return QString::fromLatin1(QByteArray(32, keyByte).toHex()); }

    int64_t clock = now;
    std::shared_ptr<Database> database;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};
