// The contact command-line screen's state over the store and the preferences.
#include "contact_fixture.h"

#include "database/rows/contact_message.h"
#include "database/table_statements.h"
#include "preferences.h"
#include "screens/contacts/contact_command_line_screen_state.h"

using testing_support::await;
using testing_support::runUntil;

// Writes messages for two contacts straight into the store, opens the command-line state on one of
// them, and compares what the store and the presenter hold afterwards.
class ContactCommandLineTest : public ContactFixture {
protected:
    // The base fixture must be up first, since the contacts are added through it. Bob has key byte
    // 0x11 and Ann 0x12.
    void SetUp() override {
        ContactFixture::SetUp();
        addContacts({radioContact('\x11', 1, QStringLiteral("Bob")), radioContact('\x12', 1, QStringLiteral("Ann"))});
    }
    // Received messages go through the same insert as sent ones, only with the contact's key and
    // our own swapped. Type 1 marks the command lines that the deletion is about, type 0 plain
    // messages.
    void addMessage(char keyByte, const QString &text, int txtType, bool outgoing) {
        const QByteArray contactKey(32, keyByte);
        const QByteArray ownKey = radio.state().publicKey;
        // Each row gets the same timestamp, so only the id tells their order.
        await(database->insertOutgoingContactMessage(0, outgoing ? contactKey : ownKey, outgoing ? ownKey : contactKey,
                                                     1'700'000'000, SentResponse{}, text, txtType));
    }
    QStringList storedTexts() {
        QStringList texts;
        const auto rows = await(database->run(
            [](SqlSession &s) { return selectRows<ContactMessage>(s, QStringLiteral("ORDER BY \"id\"")); }));
        for (const ContactMessage &row : rows)
            texts.append(row.text_);
        return texts;
    }
    std::unique_ptr<ContactCommandLineScreenState> openState(char keyByte) {
        // The contact is dereferenced unchecked, so the key byte must belong to a contact that is
        // in the store.
        auto state = std::make_unique<ContactCommandLineScreenState>(
            ContactCommandLineScreenState::Args{.contact = *storedContact(keyByte)});
        EXPECT_TRUE(runUntil([&] { return state->isIdle(); }));
        return state;
    }
};

// Closing the banner is remembered in a preference and not per contact, so Ann's screen opened
// afterwards has it closed too.
TEST_F(ContactCommandLineTest, TheBannerShowsOnEveryContactUntilClosedOnce) {
    auto bob = openState('\x11');
    EXPECT_EQ(bob->subtitle(), QStringLiteral("Bob"));
    EXPECT_FALSE(bob->hasSeenRemoteCliBanner());
    EXPECT_FALSE(openState('\x12')->hasSeenRemoteCliBanner());
    bob->closeBanner();
    ASSERT_TRUE(runUntil([&] { return bob->hasSeenRemoteCliBanner(); }));
    EXPECT_TRUE(await(Preferences::hasSeenRemoteCliRequiresPermission().get()));
    EXPECT_TRUE(openState('\x12')->hasSeenRemoteCliBanner());
}

// Of the five messages "ver" and "v1.14.0" go, the command and its reply. "clock" is also a
// command but belongs to Ann.
TEST_F(ContactCommandLineTest, DeletingTheHistoryKeepsPlainMessagesAndOtherContacts) {
    addMessage('\x11', QStringLiteral("hello"), 0, false);
    addMessage('\x11', QStringLiteral("ver"), 1, true);
    addMessage('\x11', QStringLiteral("v1.14.0"), 1, false);
    addMessage('\x11', QStringLiteral("see you"), 0, true);
    addMessage('\x12', QStringLiteral("clock"), 1, true);
    auto bob = openState('\x11');

    // Declined first: all five messages must survive.
    presenter.confirmAnswers = {false};
    bob->deleteCommandHistory();
    ASSERT_TRUE(runUntil([&] { return bob->isIdle(); }));
    EXPECT_EQ(storedTexts().size(), 5);

    presenter.confirmAnswers = {true};
    bob->deleteCommandHistory();
    ASSERT_TRUE(runUntil([&] { return bob->isIdle(); }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Delete Command History"));
    EXPECT_EQ(presenter.confirmations.back().message,
              QStringLiteral("Are you sure you want to delete all command history?"));
    EXPECT_EQ(storedTexts(),
              QStringList({QStringLiteral("hello"), QStringLiteral("see you"), QStringLiteral("clock")}));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Command history deleted!"));
}

TEST_F(ContactCommandLineTest, WithoutAStoreNothingIsReportedDeleted) {
    // Opened while the store is still there, because opening reads the contact from it.
    auto bob = openState('\x11');
    database.reset();
    await(DatabaseManager::resetForTesting());
    presenter.confirmAnswers = {true};
    bob->deleteCommandHistory();
    ASSERT_TRUE(runUntil([&] { return bob->isIdle(); }));
    // Exactly one message, so no success is reported besides the refusal.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Device is not connected"));
}
