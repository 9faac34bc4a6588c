/*
 * Drives the state behind the message settings screen against the fixture's fake radio.
 * Acknowledgement choices are checked by the frame sent, the value the radio then holds and the
 * list shown; draft clearing is checked by reading back a database kept in a temporary folder.
 * Each test sets up the radio or the store first, because the screen loads as soon as it is made,
 * then acts on it and waits for it to go idle before checking anything.
 */
#include "screens/onboard/onboard_fixture.h"

#include "database/database.h"
#include "manager/database_manager.h"
#include "screens/settings/message_settings_screen_state.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

// 38 is 0x26, the first byte of the frame compared below.
constexpr int setOtherParamsCode = 38;
// Only stops a test that has already failed.
constexpr auto kMessagesGiveUp = 20s;

class MessageSettingsTest : public OnboardFixture {
protected:
    // The screen must report loading right after construction, or the wait could end before the
    // load had begun. EXPECT is used because the ASSERT macros need a function returning void, so
    // a time-out is recorded and the screen is still returned.
    std::unique_ptr<MessageSettingsScreenState> openLoaded() {
        auto screen = std::make_unique<MessageSettingsScreenState>(MessageSettingsScreenState::Args{});
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(runUntil([&] { return !screen->loading() && screen->isIdle(); }, kMessagesGiveUp));
        return screen;
    }
};

// The two usual values, and a third item for another value the radio reports;
// each is labelled as the number of acknowledgements, one more than the value.
TEST_F(MessageSettingsTest, TheAcknowledgementsShowTheRadiosValueAndSendTheChosenOne) {
    // Set before the screen opens, so the load meets a value beyond the usual 0 and 1: 2 is
    // labelled "3" and sits at index 2.
    radio.state().multiAcks = 2;
    auto screen = openLoaded();
    EXPECT_EQ(screen->multiAckLabels(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(screen->multiAckIndex(), 2);

    screen->chooseMultiAcks(0);
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kMessagesGiveUp));
    ASSERT_EQ(sent(setOtherParamsCode).size(), 1);
    // Only the acknowledgements change: the last byte.
    EXPECT_EQ(sent(setOtherParamsCode).first().toHex(' '), "26 00 00 00 00");
    EXPECT_EQ(radio.state().multiAcks, 0);
    // With the radio at 0 the extra item is gone, and the list is back to its usual two.
    EXPECT_EQ(screen->multiAckLabels(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(screen->multiAckIndex(), 0);

    // A refusal: its error, and the choice stays shown.
    radio.setReplies(setOtherParamsCode, {QByteArray::fromHex("0106")});
    // Emptied so that the count below covers the refusal alone.
    presenter.messageBars.clear();
    screen->chooseMultiAcks(1);
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kMessagesGiveUp));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().title, QStringLiteral("Failed to save setting"));
    EXPECT_EQ(screen->multiAckIndex(), 1);
}

// The draft switch, either way, empties the drafts of both contacts and channels.
TEST_F(MessageSettingsTest, ClearingDraftsEmptiesEveryStoredDraft) {
    QTemporaryDir folder;
    Database::setDocumentsDirectoryOverride(folder.path());
    await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
    std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    const QByteArray secret(16, '\x0c');
    // The row comes first, as the draft is then saved against the same secret.
    await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("#busy"), secret}));
    await(database->saveChannelDraftMessageText(secret, QStringLiteral("half a channel message")));
    ContactResponse contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.type = 1;
    contact.advName = QStringLiteral("Hiker");
    contact.outPath = QByteArray(64, '\0');
    await(database->upsertContact(contact));
    // The text comes before the key here, the other way round from the channel call.
    await(database->saveContactDraftMessageText(QStringLiteral("half a message"), contact.publicKey));

    auto screen = openLoaded();
    screen->clearDrafts();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kMessagesGiveUp));
    EXPECT_FALSE(await(database->getContact(contact.publicKey))->draftMessageText);
    const QList<Channel> channels = await(database->getChannels());
    // The channel itself must survive; clearing takes away its draft and nothing more.
    ASSERT_EQ(channels.size(), 1);
    EXPECT_FALSE(channels.first().draftMessageText);

    // The screen and this test's share of the database are let go before the manager is reset. The
    // folder was declared first, so it is removed last.
    screen.reset();
    database.reset();
    await(DatabaseManager::resetForTesting());
    Database::setDocumentsDirectoryOverride({});
}

} // namespace
