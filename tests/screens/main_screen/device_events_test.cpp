/*
 * Checks what the app does with frames the radio sends unasked: the rows it stores, the
 * notifications it shows, and the counts and titles it updates. SetUp() syncs one contact, so a
 * test starts from a filled database and an empty notification record. A test usually edits the
 * fake radio's state first and pushes a frame after, because several frames carry only a public
 * key and the app has to read the rest back. The work finishes on later event loop turns, so
 * results are polled with settle() before they are compared.
 */
#include "main_screen_fixture.h"

#include "app/web_title_controller.h"
#include "manager/ack_code_manager.h"
#include "manager/radio_device_events.h"

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

class DeviceEventsTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // Has to be in the radio before connectAndSync(), which copies the radio's contacts into
        // the database.
        alice = FakeRadioFrames::numberedContact(1);
        alice.name = QStringLiteral("Alice");
        radio.state().contacts = {alice};
        connectAndSync();
        ASSERT_TRUE(runUntil([&] { return state->contactsCount() == 1; }));
        // Drops whatever the first sync announced, so shown[0] in a test comes from a frame that
        // test sent.
        notifications->shown.clear();
    }

    // Runs the event loop until every frame the radio received has been
    // answered and the listeners' work has settled.
    void settle(const std::function<bool()> &done) { ASSERT_TRUE(runUntil(done, 20s)); }

    // A copy: later edits to radio.state().contacts[0] do not reach it, but its public key still
    // names the same contact.
    FakeRadioContact alice;
};

TEST_F(DeviceEventsTest, AnAdvertOfAStoredContactRefreshesItAndRecordsItsPathQuietly) {
    // Renamed after the sync, so "Alice II" can reach the database only if the advert makes the
    // app read the contact again.
    radio.state().contacts[0].name = QStringLiteral("Alice II");
    radio.state().advertPaths.insert(alice.publicKey, {0x42, QByteArray::fromHex("a1b2c3d4")});
    radio.send(FakeRadioFrames::advert(alice.publicKey));

    settle([&] { return rowCount(QStringLiteral("discovered_contacts")) == 1; });
    EXPECT_EQ(column(QStringLiteral("contacts"), QStringLiteral("adv_name")),
              QStringList({QStringLiteral("Alice II")}));
    EXPECT_EQ(column(QStringLiteral("discovered_contacts"), QStringLiteral("advert_path")),
              QStringList({QStringLiteral("a1b2c3d4")}));
    // column() prints integers in decimal, so the 0x42 given above reads back as 66.
    EXPECT_EQ(column(QStringLiteral("discovered_contacts"), QStringLiteral("advert_path_len")),
              QStringList({QStringLiteral("66")}));
    EXPECT_TRUE(notifications->shown.empty());
}

TEST_F(DeviceEventsTest, AnAdvertOfAContactTheRadioJustAddedIsAnnounced) {
    FakeRadioContact bob = FakeRadioFrames::numberedContact(2);
    bob.name = QStringLiteral("Bob");
    bob.type = 1;
    // Bob is now in the radio's table but not in the app's, which is what sets this advert apart
    // from one of Alice.
    radio.state().contacts << bob;
    // No advert path known: the advert is recorded without one.
    radio.send(FakeRadioFrames::advert(bob.publicKey));

    settle([&] { return !notifications->shown.empty(); });
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("New Contact Discovered"));
    EXPECT_EQ(notifications->shown[0].body, QStringLiteral("Bob"));
    EXPECT_EQ(column(QStringLiteral("discovered_contacts"), QStringLiteral("advert_path")),
              QStringList({QStringLiteral("null")}));
    // Rows come ordered by id: Alice was stored by the first sync, Bob only now.
    EXPECT_EQ(column(QStringLiteral("contacts"), QStringLiteral("adv_name")),
              QStringList({QStringLiteral("Alice"), QStringLiteral("Bob")}));
}

TEST_F(DeviceEventsTest, AnAdvertOfANodeTheRadioDidNotAddIsAnnouncedOnlyTheFirstTime) {
    FakeRadioContact carol = FakeRadioFrames::numberedContact(3);
    carol.name = QStringLiteral("Carol");
    carol.type = 2;
    // This frame carries the whole contact. Carol is never put in radio.state().contacts, so the
    // app cannot have fetched her from there.
    radio.send(FakeRadioFrames::contact(carol, 138));
    settle([&] { return notifications->shown.size() == 1; });
    EXPECT_EQ(notifications->shown[0].title, QStringLiteral("New Repeater Discovered"));

    // Same key, new name: the list compared below has a single entry, so the known row must be
    // updated and no second one added.
    carol.name = QStringLiteral("Carol Peak");
    radio.send(FakeRadioFrames::contact(carol, 138));
    settle([&] {
        return column(QStringLiteral("discovered_contacts"), QStringLiteral("adv_name")) ==
               QStringList({QStringLiteral("Carol Peak")});
    });
    // A node heard after it is announced after anything Carol's second advert would have shown.
    FakeRadioContact dave = FakeRadioFrames::numberedContact(4);
    dave.name = QStringLiteral("Dave");
    dave.type = 2;
    radio.send(FakeRadioFrames::contact(dave, 138));
    settle([&] { return !notifications->shown.empty() && notifications->shown.back().body == QStringLiteral("Dave"); });
    // Carol once and Dave once; a third entry would mean Carol's second advert was announced too.
    ASSERT_EQ(notifications->shown.size(), 2u);
    EXPECT_EQ(notifications->shown[0].body, QStringLiteral("Carol"));
}

TEST_F(DeviceEventsTest, ContactTableEvents) {
    // Full: one notification under its own id.
    radio.send(FakeRadioFrames::contactsFull());
    settle([&] { return !notifications->shown.empty(); });
    EXPECT_EQ(notifications->shown.size(), 1u);
    EXPECT_EQ(notifications->shown[0].id, 100);

    // A changed path is read again.
    radio.state().contacts[0].outPathLen = 2;
    radio.state().contacts[0].outPath.replace(0, 2, QByteArray::fromHex("abcd"));
    // The frame names only the contact, so the length 2 expected below has to come from a fresh
    // read of the radio's table.
    radio.send(FakeRadioFrames::pathUpdated(alice.publicKey));
    settle([&] {
        return column(QStringLiteral("contacts"), QStringLiteral("out_path_len")) == QStringList({QStringLiteral("2")});
    });

    // Removed by the radio: removed here.
    radio.send(FakeRadioFrames::contactDeleted(alice.publicKey));
    settle([&] { return state->contactsCount() == 0; });
}

TEST_F(DeviceEventsTest, ASendConfirmationMarksExactlyItsMessage) {
    const QByteArray ownKey = radio.state().publicKey;
    QList<uint32_t> codes;
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
        // Sent straight over the connection rather than through the screen, so the test itself
        // stores the row and registers its code.
        const SentResponse sent = await(connections.back()->sendTextMessage(alice.publicKey, 1700000200, text));
        const int64_t id =
            await(database()->insertOutgoingContactMessage(1, alice.publicKey, ownKey, 1700000200, sent, text, 0, 3));
        // Ties the code to the row's id; a confirmation carries only the code, and this is what
        // leads it back to the message.
        AckCodeManager::rememberContactMessageAckCode(id, sent.expectedAckCrc);
        codes << sent.expectedAckCrc;
    }
    // A code nobody waits for changes nothing.
    radio.send(FakeRadioFrames::sendConfirmed(0x0BADC0DE));
    // codes[1] belongs to "two", the second row inserted, hence "sending" before "delivered" in id
    // order.
    radio.send(FakeRadioFrames::sendConfirmed(codes[1]));
    settle([&] {
        return column(QStringLiteral("contact_messages"), QStringLiteral("status")) ==
               QStringList({QStringLiteral("sending"), QStringLiteral("delivered")});
    });
}

TEST_F(DeviceEventsTest, NewSelfInformationRetitlesTheWindow) {
    radio.state().name = QStringLiteral("Renamed");
    radio.send(FakeRadioFrames::selfInfo(radio.state()));
    // The title, the screen state and the connection manager each expose the name, so each is
    // checked; the first two are polled in turn.
    settle([&] { return WebTitleController::instance().title() == QStringLiteral("Trellune - Renamed"); });
    settle([&] { return state->selfInfo()->name == QStringLiteral("Renamed"); });
    EXPECT_EQ(ConnectionManager::currentSelfInfo()->name, QStringLiteral("Renamed"));
}

} // namespace
