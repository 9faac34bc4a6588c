#pragma once

#include "manager/request_manager.h"
#include "preferences/preference_store.h"
#include "radio_store_fixture.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"

#include <QTemporaryDir>

#include <memory>

// The fake radio and its database as in RadioStoreTest, a shown view (the
// recording screen stack) and the recording dialog presenter, and a private
// preference store.
class UserOperationsTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        ASSERT_TRUE(settings.isValid());
        PreferenceStore::open(settings.filePath(QStringLiteral("settings.ini")));
        database = openRadioDatabase();
        view = std::make_unique<RecordingNavigatorHost>();
        radio.clearReceivedFrames();
    }

    void TearDown() override {
        view.reset();
        RadioStoreTest::TearDown();
    }

    // Stores the contact as the radio would report it, and puts it in the radio's table.
    void addKnownContact(const FakeRadioContact &contact) {
        testing_support::await(database->upsertContact(contactRecord(contact)));
        radio.state().contacts.append(contact);
    }

    std::optional<Contact> stored(const QByteArray &publicKey) {
        return testing_support::await(database->getContact(publicKey));
    }

    // A little-endian 32-bit field of a frame.
    static QByteArray uint32Le(uint32_t value) {
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
        return bytes;
    }

    // The frames with this command code that the radio received.
    QList<QByteArray> sent(int commandCode) const { return radio.receivedFrames(commandCode); }

    QTemporaryDir settings;
    RecordingDialogPresenter presenter;
    std::unique_ptr<RecordingNavigatorHost> view;
    std::shared_ptr<Database> database;
};
