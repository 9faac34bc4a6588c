/*
 * Runs the contact and channel syncs against a fake radio and checks what they leave in the
 * database. Each fixture first fills the database and then gives the radio a table that differs
 * from it, so that one sync has rows to rename, to keep and to delete. Columns that belong to the
 * application, such as drafts and custom names, must survive. The failure cases make the radio
 * silent, faulty or absent and check that local rows are not lost by mistake. Captured log lines
 * show which branch a sync took and in what order two syncs ran.
 */
#include "manager/request_manager.h"

#include "constants.h"
#include "radio_store_fixture.h"
#include "support/log_capture.h"

#include <functional>

using testing_support::await;

namespace {

// The database knows Alice, Bob and Carol; the radio knows Alice under a new name, and Bob. Carol
// is the contact that a sync has to decide about.
class ContactSyncTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        database = openRadioDatabase();
        a = namedContact(1, QStringLiteral("Alice"));
        b = namedContact(2, QStringLiteral("Bob"));
        c = namedContact(3, QStringLiteral("Carol"));
        for (const auto &contact : {a, b, c})
            await(database->upsertContact(contactRecord(contact)));
        // The application's own columns.
        await(database->renameContact(QStringLiteral("Alice (work)"), a.publicKey));
        await(database->saveContactDraftMessageText(QStringLiteral("half a thought"), a.publicKey));
        await(database->setRoomPassword(a.publicKey, QStringLiteral("hunter2")));
        // Changed after the rows were stored, so the database holds "Alice" until a sync brings in
        // the radio's new name.
        a.name = QStringLiteral("Alice Renamed");
        radio.state().contacts = {a, b};
    }

    std::optional<Contact> stored(const FakeRadioContact &contact) {
        return await(database->getContact(contact.publicKey));
    }

    std::shared_ptr<Database> database;
    FakeRadioContact a, b, c;
};

// One way the radio can answer when asked about the missing contact, with the outcome: whether the
// row stays, how many single reads were sent, and a line the log must contain.
struct MissingContactCase {
    const char *name;
    int protocolVersion;
    // How the radio answers the single read of the contact its table left out.
    std::function<void(FakeRadio &, const FakeRadioContact &)> answer;
    bool kept;
    int singleReads;
    const char *logLine;
    // The time-out of the read the radio leaves unanswered, if any.
    RequestTimeouts::Duration RequestTimeouts::*unanswered = nullptr;
};

TEST_F(ContactSyncTest, AContactMissingFromTheTableIsDeletedOnlyWhenTheRadioSaysItIsGone) {
    const std::vector<MissingContactCase> cases{
        {"not found", 9, [](FakeRadio &, const FakeRadioContact &) {}, false, 1,
         "[syncContacts] deleting contact from app database: Carol"},
        {"returned by the single read", 9,
         [](FakeRadio &radio, const FakeRadioContact &missing) {
             // The table leaves the contact out but the single read returns it. The table read is
             // then not to be believed, and the row stays.
             radio.setReplies(30, {FakeRadioFrames::contact(missing)});
         },
         true, 1, "[syncContacts] not deleting contact missing from getContacts() but returned by getContact(): Carol"},
        {"another error", 9,
         [](FakeRadio &radio, const FakeRadioContact &) { radio.setReplies(30, {FakeRadioFrames::error(3)}); }, true, 1,
         "[syncContacts] deleted contacts: 0"},
        {"silence", 9, [](FakeRadio &radio, const FakeRadioContact &) { radio.ignore(30); }, true, 1,
         "[syncContacts] deleted contacts: 0", &RequestTimeouts::getContact},
        {"firmware without single reads", 2, [](FakeRadio &, const FakeRadioContact &) {}, true, 0,
         "[syncContacts] end"},
    };
    // A missing contact is deleted only after a "not found" to the single read. An error, a
    // silence or a firmware that cannot do single reads proves nothing, so the row stays in those
    // cases.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The first case deletes Carol, so she is put back before each run.
        await(database->upsertContact(contactRecord(c)));
        // Drops the reply or the silence that the case before set up for command 30.
        radio.resetHandler(30);
        radio.state().firmwareProtocolVersion = testCase.protocolVersion;
        testCase.answer(radio, c);
        // Restores long time-outs first and then shortens just the one that is meant to expire.
        // The other reads keep enough time, and the silent case does not hold up the test.
        connection->setRequestTimeouts(longTimeouts());
        if (testCase.unanswered) shortenTimeout(testCase.unanswered);
        // The number of single reads is counted below, so frames from earlier runs must not be
        // included.
        radio.clearReceivedFrames();
        LogCapture log;

        await(RequestManager::syncContacts());

        EXPECT_EQ(stored(c).has_value(), testCase.kept);
        EXPECT_EQ(radio.receivedFrames(30).size(), testCase.singleReads);
        EXPECT_TRUE(log.contains(QString::fromLatin1(testCase.logLine)))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        const auto alice = stored(a);
        ASSERT_TRUE(alice.has_value());
        // The radio's name is taken over while the custom name, the draft and the password stay: a
        // sync updates the radio's columns of a row and does not replace the row.
        EXPECT_EQ(alice->advName, QStringLiteral("Alice Renamed"));
        EXPECT_EQ(alice->customName, QStringLiteral("Alice (work)"));
        EXPECT_EQ(alice->draftMessageText, QStringLiteral("half a thought"));
        EXPECT_TRUE(alice->roomPassword.has_value());
        EXPECT_TRUE(stored(b).has_value());
    }
}

TEST_F(ContactSyncTest, ProgressFollowsTheTableRead) {
    QList<std::pair<int, int>> progress;
    await(RequestManager::syncContacts([&](int total, int received) { progress.append({total, received}); }));
    ASSERT_FALSE(progress.isEmpty());
    // The last report has to be complete: two of the two contacts in the radio's table received.
    EXPECT_EQ(progress.last(), std::make_pair(2, 2));
}

TEST_F(ContactSyncTest, AFailedTableReadChangesNothingAndDoesNotThrow) {
    // Command 4, the table read, gets no answer, so its time-out is cut short to let the failure
    // come quickly.
    shortenTimeout(&RequestTimeouts::getContacts);
    radio.ignore(4);
    LogCapture log;
    await(RequestManager::syncContacts());
    // The radio holds "Alice Renamed", so the old name shows that nothing was written. Carol must
    // stay too: a failed read is not an empty table.
    EXPECT_EQ(stored(a)->advName, QStringLiteral("Alice"));
    EXPECT_TRUE(stored(c).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("[syncContacts] exception: timeout")));
    EXPECT_TRUE(log.contains(QStringLiteral("[syncContacts] end")));

    // Without a connected radio every sync still completes.
    ConnectionManager::setCurrentConnection(nullptr);
    // Forgets the time-out logged above, so the counts below cover just the syncs without a radio.
    log.clear();
    await(RequestManager::syncContacts());
    await(RequestManager::syncChannels());
    await(RequestManager::syncContact(a.publicKey));
    await(RequestManager::syncChannel(0));
    EXPECT_EQ(log.countStartingWith(QStringLiteral("[syncContacts] exception: ")), 1);
    EXPECT_EQ(log.countStartingWith(QStringLiteral("[syncChannels] exception: ")), 1);
}

TEST_F(ContactSyncTest, SyncsStartedTogetherRunOneAfterTheOther) {
    LogCapture log;
    bool contactsDone = false;
    bool channelsDone = false;
    // The lambda is a coroutine and reaches its captures through the lambda object after it has
    // been suspended. It therefore has to be a named variable that outlives the task.
    auto contacts = [&]() -> QCoro::Task<void> {
        co_await RequestManager::syncContacts();
        contactsDone = true;
    };
    auto channels = [&]() -> QCoro::Task<void> {
        co_await RequestManager::syncChannels();
        channelsDone = true;
    };
    // A QCoro task starts running when it is called, so the contact sync is under way before the
    // channel sync starts. Neither is awaited here, which lets them overlap.
    auto first = contacts();
    auto second = channels();
    ASSERT_TRUE(testing_support::runUntil([&] { return contactsDone && channelsDone; }));
    const QStringList &lines = log.lines();
    const auto contactsEnd = lines.indexOf(QStringLiteral("[syncContacts] end"));
    const auto channelsEnter = lines.indexOf(QStringLiteral("[syncChannels] enter mutex"));
    ASSERT_GE(contactsEnd, 0);
    // The channel sync may enter the mutex only after the contact sync has ended. The check below
    // shows that it had already started by then, so it really was waiting.
    EXPECT_GT(channelsEnter, contactsEnd);
    EXPECT_LT(lines.indexOf(QStringLiteral("[syncChannels] start")), contactsEnd);
}

TEST_F(ContactSyncTest, ASingleSyncStoresTheRadiosRecord) {
    a.name = QStringLiteral("Alice Again");
    radio.state().contacts = {a, b};
    // Reads one contact without the table, and must treat the columns just like the full sync: new
    // radio name, same custom name.
    await(RequestManager::syncContact(a.publicKey));
    EXPECT_EQ(stored(a)->advName, QStringLiteral("Alice Again"));
    EXPECT_EQ(stored(a)->customName, QStringLiteral("Alice (work)"));
}

// The database has slots 0, 1, 2 and 5, and the radio has slots 0 to 2. Slot 1 keeps its secret
// under a new name, and slot 5 is gone.
class ChannelSyncTest : public RadioStoreTest {
protected:
    void SetUp() override {
        RadioStoreTest::SetUp();
        database = openRadioDatabase();
        const std::vector<std::pair<int, QString>> seeded{{0, QStringLiteral("Mine")},
                                                          {1, QStringLiteral("#walks")},
                                                          {2, QStringLiteral("#old")},
                                                          {5, QStringLiteral("#gone")}};
        // The secret is the slot number plus one, repeated 16 times, so slot 1 has sixteen bytes
        // of 2. The draft and the notification settings below find their channel by that secret.
        for (const auto &[index, name] : seeded)
            await(database->upsertChannel(ChannelInfoResponse{uint8_t(index), name, QByteArray(16, char(index + 1))}));
        await(database->saveChannelDraftMessageText(QByteArray(16, char(2)), QStringLiteral("see you at")));
        await(database->updateChannelNotifications(QByteArray(16, char(2)), false, true));
        // The position in this list is the slot number, so the order must match the slots stored
        // above.
        radio.state().channels = {{QStringLiteral("Mine"), QByteArray(16, char(1))},
                                  {QStringLiteral("#walks-renamed"), QByteArray(16, char(2))},
                                  {QStringLiteral("#old"), QByteArray(16, char(3))}};
    }

    std::optional<Channel> stored(int index) { return await(database->getChannel(index)); }

    std::shared_ptr<Database> database;
};

TEST_F(ChannelSyncTest, MirrorsTheSlotsAndKeepsTheApplicationsColumns) {
    LogCapture log;
    await(RequestManager::syncChannels());
    EXPECT_EQ(stored(1)->name, QStringLiteral("#walks-renamed"));
    // The draft and the muted notifications were stored under the same secret, so they must
    // outlast the change of name.
    EXPECT_EQ(stored(1)->draftMessageText, QStringLiteral("see you at"));
    EXPECT_FALSE(stored(1)->isNewMessageNotificationEnabled);
    EXPECT_TRUE(stored(2).has_value());
    EXPECT_FALSE(stored(5).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("[syncChannels] deleting channel from app database: #gone")));
    EXPECT_TRUE(radio.receivedFrames(32).isEmpty());
}

struct EmptyReadCase {
    const char *name;
    std::function<void(FakeRadio &)> setUp;
    // Whether slot 0 must hold the public channel after the sync or still the user's own.
    bool publicInSlot0;
    // The time-out of the read the radio leaves unanswered, if any.
    RequestTimeouts::Duration RequestTimeouts::*unanswered = nullptr;
};

// Replacing slot 0 loses the user's channel, so it may happen only when the radio really reports
// no slots. A time-out or another error leaves "Mine" in place.
TEST_F(ChannelSyncTest, ThePublicChannelReplacesSlot0OnlyWhenTheRadioHasNoSlot0) {
    const std::vector<EmptyReadCase> cases{
        {"no slots", [](FakeRadio &radio) { radio.state().channels.clear(); }, true},
        {"silence", [](FakeRadio &radio) { radio.ignore(31); }, false, &RequestTimeouts::getChannel},
        {"another error", [](FakeRadio &radio) { radio.setReplies(31, {FakeRadioFrames::error(3)}); }, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The first case overwrites slot 0 with the public channel, so the user's channel is
        // stored again before each run.
        await(database->upsertChannel(ChannelInfoResponse{0, QStringLiteral("Mine"), QByteArray(16, char(1))}));
        radio.resetHandler(31);
        testCase.setUp(radio);
        connection->setRequestTimeouts(longTimeouts());
        if (testCase.unanswered) shortenTimeout(testCase.unanswered);

        await(RequestManager::syncChannels());

        const auto slot0 = stored(0);
        ASSERT_TRUE(slot0.has_value());
        if (testCase.publicInSlot0) {
            EXPECT_EQ(slot0->name, QStringLiteral("Public"));
            // The secret is checked along with the name, since a channel with the right name and
            // the old secret would still be the user's own.
            EXPECT_EQ(slot0->secret, Constants::publicChannelSecret());
        } else {
            EXPECT_EQ(slot0->name, QStringLiteral("Mine"));
            EXPECT_EQ(slot0->secret, QByteArray(16, char(1)));
        }
        EXPECT_TRUE(radio.receivedFrames(32).isEmpty());
    }
}

TEST_F(ChannelSyncTest, ASingleSlotSyncStoresTheRadiosSlot) {
    // Slot 1 differs from the stored row only in its name, so the new name shows that the slot was
    // read, and the draft that the row was updated in place.
    await(RequestManager::syncChannel(1));
    EXPECT_EQ(stored(1)->name, QStringLiteral("#walks-renamed"));
    EXPECT_EQ(stored(1)->draftMessageText, QStringLiteral("see you at"));
}

} // namespace
