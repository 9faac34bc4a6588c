/*
 * Sets up a conversation screen that talks to a fake radio and a real database, with time and send
 * delays under the test's control. SetUp fills the radio and the store and replaces several
 * process-wide hooks; TearDown puts them back in an order that lets running sends finish first. A
 * test stores messages, opens the state with openState() and then looks at the rows, the recorded
 * waits or the frames the radio received. The hooks refer to members of the fixture, so none of
 * them may outlive it.
 */
#pragma once

#include "constants.h"
#include "database/rows/contact_messages_companion.h"
#include "database/table_statements.h"
#include "manager/ack_code_manager.h"
#include "manager/direct_message_sender.h"
#include "manager/firmware_version_manager.h"
#include "manager/radio_store_fixture.h"
#include "navigation/navigator.h"
#include "packets/send_confirmed_push.h"
#include "preferences/preference_store.h"
#include "screens/contacts/contact_messages_screen_state.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/recording_wakelock.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <memory>

// The fake radio on loopback as the current, identified connection, its
// database in a temporary folder holding the chat user "Bo" (contact 1) and
// the room "Club" (contact 2), the recording presenter and navigator, a
// recording wake lock, and sends whose waits take a millisecond.
class ContactConversationTest : public RadioStoreTest {
protected:
    static constexpr int64_t now = 1'760'000'000'000;

    // The contacts go into the radio before the base fixture runs, and the same two are written to
    // the database afterwards, so both sides agree.
    void SetUp() override {
        AckCodeManager::clearForTesting();
        bo = FakeRadioFrames::numberedContact(1);
        bo.name = QStringLiteral("Bo");
        bo.type = 1;
        bo.outPathLen = 0;
        club = FakeRadioFrames::numberedContact(2);
        club.name = QStringLiteral("Club");
        club.type = 3;
        radio.state().contacts = {bo, club};
        radio.state().confirmSends = true;
        RadioStoreTest::SetUp();
        // A fatal failure in the base only returns from the base's own SetUp. Without this check
        // the lines below would go on with a connection that may not exist.
        if (HasFatalFailure()) return;
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        // Reads the member at each call, so a test moves time by changing `clock`.
        TimeUtil::setClockForTesting([this] { return clock; });
        database = openRadioDatabase();
        for (const FakeRadioContact &contact : {bo, club})
            testing_support::await(database->upsertContact(contactRecord(contact)));
        FirmwareVersionManager::setVersionSource([]() -> QCoro::Task<int> { co_return 9; });
        testing_support::recordWakelocks(wakelock);
        // Notes the wait that was asked for but sleeps a millisecond, so a test can check long
        // pauses without sitting through them. The busy pause alone lasts busyPauseMs, which a
        // test can raise to act during it.
        DirectMessageSender::instance().setDelay([this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
            waits.append(wait.count());
            co_await QCoro::sleepFor(
                std::chrono::milliseconds(wait == DirectMessageSender::busyPause ? busyPauseMs : 1));
        });
        // Does the store's part of a delivery: the acknowledgement code in the push marks the
        // matching message. The pointer form of any_cast gives null for another payload, which is
        // then ignored.
        connection->on(Constants::pushCodes.sendConfirmed, [this](const std::any &push) {
            if (const auto *confirmed = std::any_cast<SendConfirmedPush>(&push))
                AckCodeManager::markDelivered(database, confirmed->ackCode);
        });
    }

    // The state goes first, so that it starts nothing new. Sends already running still call the
    // delay above, which writes to `waits`, so they are waited for before that hook and the
    // database go.
    void TearDown() override {
        state.reset();
        testing_support::runUntil([] { return DirectMessageSender::instance().runningSends() == 0; });
        DirectMessageSender::instance().setDelay({});
        database.reset();
        FirmwareVersionManager::setVersionSource({});
        RadioStoreTest::TearDown();
        // Taken out last, so the base's TearDown still runs on the test clock.
        TimeUtil::setClockForTesting({});
    }

    QString ownHex() const { return HexUtil::bytesToHex(radio.state().publicKey); }

    // Opens the conversation with `contact` and waits until its first page is read.
    ContactMessagesScreenState &openState(const FakeRadioContact &contact,
                                          std::optional<LoginSuccessPush> login = std::nullopt,
                                          bool showComposer = true) {
        // The new state is built before the old one is destroyed, and a reference from an earlier
        // call is invalid afterwards.
        state = std::make_unique<ContactMessagesScreenState>(ContactMessagesScreenState::Args{
            contact.publicKey, {.roomLoginResponse = std::move(login), .showMessageComposer = showComposer}});
        state->setHighlightDuration(std::chrono::milliseconds(50));
        EXPECT_TRUE(testing_support::runUntil(
            [&] { return state->messagesLoaded() && state->contactLoaded() && state->isIdle(); }));
        // Drops the frames caused by opening, so a test sees only those its own actions send.
        radio.clearReceivedFrames();
        return *state;
    }

    // A stored message with `contact`: received, or sent from here (`mine`) and delivered.
    int64_t addMessage(const FakeRadioContact &contact, const QString &text, bool mine = false, int64_t txtType = 0,
                       int64_t timestamp = 0) {
        return storeMessage(contact, text, mine ? QStringLiteral("delivered") : QStringLiteral("received"), txtType,
                            timestamp);
    }

    // A message sent from here that still waits for its acknowledgement.
    int64_t addSendingMessage(const FakeRadioContact &contact, const QString &text) {
        // A timestamp of 0 asks storeMessage() for the next one.
        return storeMessage(contact, text, QStringLiteral("sending"), 0, 0);
    }

    // The direction follows from the status: anything but "received" counts as sent from here,
    // which decides the order of the two keys.
    int64_t storeMessage(const FakeRadioContact &contact, const QString &text, const QString &status, int64_t txtType,
                         int64_t timestamp) {
        const QString peer = HexUtil::bytesToHex(contact.publicKey);
        const bool mine = status != QLatin1String("received");
        // Without a given timestamp the clock moves on by one, so the first message gets
        // 1760000000001, the next 1760000000002, and rows keep a clear order. A given timestamp
        // leaves the clock alone.
        auto message = ContactMessagesCompanion::insert(status, mine ? peer : ownHex(), mine ? ownHex() : peer, txtType,
                                                        1000, text, timestamp ? timestamp : ++clock);
        return testing_support::await(database->run([message](SqlSession &s) { return insertRow(s, message); }));
    }

    // In the order of insertion, which differs from the order in time when a test gives its own
    // timestamps.
    QList<ContactMessage> storedMessages() {
        return testing_support::await(database->run(
            [](SqlSession &s) { return selectRows<ContactMessage>(s, QStringLiteral("ORDER BY \"id\"")); }));
    }

    // Finds the role by its name, as a QML delegate does.
    QString textAt(QAbstractItemModel *model, int row) const {
        return model->data(model->index(row, 0), model->roleNames().key("text")).toString();
    }

    int64_t clock = now;
    int busyPauseMs = 1;
    FakeRadioContact bo;
    FakeRadioContact club;
    std::shared_ptr<Database> database;
    std::shared_ptr<testing_support::WakelockRecord> wakelock = std::make_shared<testing_support::WakelockRecord>();
    // The waits asked for, in milliseconds and in order, not the shortened ones really slept.
    QList<int64_t> waits;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
    // Declared last and so destroyed first, before the presenter, the navigator and the database
    // above.
    std::unique_ptr<ContactMessagesScreenState> state;
};
