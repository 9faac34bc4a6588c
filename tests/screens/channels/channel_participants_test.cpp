// The participants and blocked senders screens over the store.
#include "channel_conversation_fixture.h"

#include "screens/channels/blocked_channel_senders_screen_state.h"
#include "screens/channels/channel_participants_screen_state.h"

using testing_support::await;
using testing_support::runUntil;

namespace {
// A plain copy of one participant row, so a test can compare a whole list, with its order and both
// flags, in one expectation.
struct Shown {
    QString name;
    bool isSelf;
    bool blocked;
    bool operator==(const Shown &) const = default;
};

// Lets gtest print a mismatch readably: a row that is both own and blocked comes out as "Al self
// blocked", and one with neither flag as the bare name.
std::ostream &operator<<(std::ostream &out, const Shown &row) {
    return out << row.name.toStdString() << (row.isSelf ? " self" : "") << (row.blocked ? " blocked" : "");
}

// Copies the rows the model holds at this moment, so a search text that is set narrows the result.
// Later changes need a new call.
QList<Shown> shown(const ChannelParticipantsScreenState &state) {
    QList<Shown> rows;
    for (int i = 0; i < state.rows()->rowCount(); ++i) {
        rows.append({state.rows()->value(i, "name").toString(), state.rows()->value(i, "isSelf").toBool(),
                     state.rows()->value(i, "blocked").toBool()});
    }
    return rows;
}

// The names in row order, which lets the tests check the sorting and the content together.
QStringList names(const BlockedChannelSendersScreenState &state) {
    QStringList rows;
    for (int i = 0; i < state.rows()->rowCount(); ++i)
        rows.append(state.rows()->value(i, "name").toString());
    return rows;
}
} // namespace

// Adds two helpers to the conversation fixture, which supplies the database, the channel's secret
// and the presenter that answers the confirmations.
class ChannelParticipantsTest : public ChannelConversationTest {
protected:
    // Asks the database itself rather than the screen state, so a test can tell what was stored
    // from what is shown. Empty when the name is not blocked in this channel.
    std::optional<BlockedChannelMessageSender> blockedRow(const QString &name) {
        return await(database->getBlockedChannelMessageSender(secret, name));
    }

    // Returns once the blocked senders have been read, since the blocked flags mean nothing before
    // that. The wait uses EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::unique_ptr<ChannelParticipantsScreenState> openParticipants(const QStringList &participants) {
        auto state = std::make_unique<ChannelParticipantsScreenState>(
            ChannelParticipantsScreenState::Args{*storedChannel(), participants});
        EXPECT_TRUE(runUntil([&] { return state->hasBlockedSenders(); }));
        return state;
    }
};

// Empty text keeps the whole list in its order, "bo" and "BO" both keep the two spellings of Bob,
// and "rol" matches inside "Carol".
TEST_F(ChannelParticipantsTest, SearchKeepsTheNamesHoldingTheTextInAnyCase) {
    const QStringList all{QStringLiteral("Al"), QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("Carol")};
    const struct {
        QString text;
        QStringList kept;
    } cases[] = {
        {QString(), all},
        {QStringLiteral("bo"), {QStringLiteral("bob"), QStringLiteral("Bob")}},
        {QStringLiteral("BO"), {QStringLiteral("bob"), QStringLiteral("Bob")}},
        {QStringLiteral("rol"), {QStringLiteral("Carol")}},
        {QStringLiteral("z"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChannelParticipantsScreenState::search(all, c.text), c.kept) << c.text.toStdString();
}

TEST_F(ChannelParticipantsTest, OwnNameHasNoMenuAndBlockingIsExactAndFollowedLive) {
    auto participants = openParticipants({QStringLiteral("Al"), QStringLiteral("bob"), QStringLiteral("Bob")});
    EXPECT_EQ(participants->searchHint(), QStringLiteral("Search 3 Participants..."));
    EXPECT_EQ(shown(*participants), QList<Shown>({{QStringLiteral("Al"), true, false},
                                                  {QStringLiteral("bob"), false, false},
                                                  {QStringLiteral("Bob"), false, false}}));

    // One answer is used per question: the first block is declined and must leave no row, the
    // second is accepted.
    presenter.confirmAnswers = {false, true};
    participants->blockSender(QStringLiteral("Bob"));
    // A declined question changes nothing that could be waited for, so the test waits for the
    // state to be idle before it looks at the database.
    ASSERT_TRUE(runUntil([&] { return participants->isIdle(); }));
    EXPECT_FALSE(blockedRow(QStringLiteral("Bob")));
    participants->blockSender(QStringLiteral("Bob"));
    ASSERT_TRUE(runUntil([&] { return participants->isSenderBlocked(QStringLiteral("Bob")); }));
    // Blocking compares names exactly, while the search ignores case: with "Bob" blocked, "bob"
    // stays free.
    EXPECT_FALSE(participants->isSenderBlocked(QStringLiteral("bob")));
    EXPECT_EQ(shown(*participants), QList<Shown>({{QStringLiteral("Al"), true, false},
                                                  {QStringLiteral("bob"), false, false},
                                                  {QStringLiteral("Bob"), false, true}}));
    // The declined question is recorded too, so the accepted one is at index 1.
    ASSERT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(presenter.confirmations[1].title, QStringLiteral("Block Bob"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Bob has been blocked!"));

    // A block made elsewhere shows up; "bo" finds both spellings.
    await(database->blockChannelMessageSender(secret, QStringLiteral("Al")));
    ASSERT_TRUE(runUntil([&] { return participants->isSenderBlocked(QStringLiteral("Al")); }));
    // The own name can carry both flags once a block for it is in the store.
    EXPECT_EQ(shown(*participants)[0], (Shown{QStringLiteral("Al"), true, true}));
    participants->setSearchText(QStringLiteral("bo"));
    EXPECT_EQ(shown(*participants),
              QList<Shown>({{QStringLiteral("bob"), false, false}, {QStringLiteral("Bob"), false, true}}));
    // No row matches, yet hasParticipants() stays true, because it tells about the names given and
    // not about those the search keeps.
    participants->setSearchText(QStringLiteral("zz"));
    EXPECT_EQ(participants->shownCount(), 0);
    EXPECT_TRUE(participants->hasParticipants());

    presenter.confirmAnswers = {true};
    participants->unblockSender(QStringLiteral("Bob"));
    ASSERT_TRUE(runUntil([&] { return !participants->isSenderBlocked(QStringLiteral("Bob")); }));
    EXPECT_FALSE(blockedRow(QStringLiteral("Bob")));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Unblock Bob"));
    EXPECT_EQ(presenter.confirmations.back().message, QStringLiteral("Are you sure you want to unblock this sender?"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Bob has been unblocked!"));
}

TEST_F(ChannelParticipantsTest, BlockingAgainRestartsTheCountAndUnblockingKeepsNoRow) {
    await(database->blockChannelMessageSender(secret, QStringLiteral("bob")));
    await(database->incrementBlockedChannelMessagesCount(secret, QStringLiteral("bob")));
    await(database->incrementBlockedChannelMessagesCount(secret, QStringLiteral("bob")));
    // Starting from 2 makes the next step telling: a count of 0 afterwards can only come from
    // blocking again.
    ASSERT_EQ(blockedRow(QStringLiteral("bob"))->blockedMessagesCount, 2);

    auto participants = openParticipants({QStringLiteral("bob")});
    presenter.confirmAnswers = {true, true, true};
    participants->blockSender(QStringLiteral("bob"));
    // "bob" is blocked from the start, so isSenderBlocked() could not show when the new block is
    // done; idleness can.
    ASSERT_TRUE(runUntil([&] { return participants->isIdle(); }));
    EXPECT_EQ(blockedRow(QStringLiteral("bob"))->blockedMessagesCount, 0);

    // Raises the count to 1 before unblocking, so the final 0 shows that the old count did not
    // come back with the new block.
    await(database->incrementBlockedChannelMessagesCount(secret, QStringLiteral("bob")));
    participants->unblockSender(QStringLiteral("bob"));
    ASSERT_TRUE(runUntil([&] { return participants->isIdle(); }));
    EXPECT_FALSE(blockedRow(QStringLiteral("bob")));
    participants->blockSender(QStringLiteral("bob"));
    ASSERT_TRUE(runUntil([&] { return participants->isIdle(); }));
    EXPECT_EQ(blockedRow(QStringLiteral("bob"))->blockedMessagesCount, 0);
}

TEST_F(ChannelParticipantsTest, NoParticipantsMeansNoSearchBar) {
    auto participants = openParticipants({});
    EXPECT_FALSE(participants->hasParticipants());
    EXPECT_EQ(participants->shownCount(), 0);
}

TEST_F(ChannelParticipantsTest, BlockedSendersAreSortedByNameAndUnblockedFromTheirRow) {
    BlockedChannelSendersScreenState blocked({.channel = *storedChannel()});
    // An empty list looks the same before and after the first read, so the test waits for the
    // loaded flag before it expects 0.
    ASSERT_TRUE(runUntil([&] { return blocked.isLoaded(); }));
    EXPECT_EQ(blocked.count(), 0);

    // Blocked out of order on purpose of the sorting check: carol, Alice, bob must come out as
    // Alice, bob, carol.
    for (const char *name : {"carol", "Alice", "bob"})
        await(database->blockChannelMessageSender(secret, QString::fromLatin1(name)));
    await(database->incrementBlockedChannelMessagesCount(secret, QStringLiteral("bob")));
    // Blocked under another channel's secret, so Zed must not appear and the count stays at 3.
    await(database->blockChannelMessageSender(QByteArray(16, '\x55'), QStringLiteral("Zed")));
    // Waits for the count text too, because the rows and the increment are separate writes and the
    // list may reach 3 rows first. Row 1 is bob, whose single message takes the singular wording;
    // Alice's 0 takes the plural.
    ASSERT_TRUE(runUntil([&] {
        return blocked.count() == 3 &&
               blocked.rows()->value(1, "countText").toString() == QStringLiteral("1 message blocked");
    }));
    EXPECT_EQ(names(blocked), QStringList({QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("carol")}));
    EXPECT_EQ(blocked.rows()->value(0, "countText").toString(), QStringLiteral("0 messages blocked"));

    presenter.confirmAnswers = {true};
    // Takes a row number, not a name, so it depends on the sorted order checked above: 1 is bob.
    blocked.unblockSender(1);
    ASSERT_TRUE(runUntil([&] { return blocked.count() == 2; }));
    EXPECT_EQ(names(blocked), QStringList({QStringLiteral("Alice"), QStringLiteral("carol")}));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Unblock bob"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("bob has been unblocked!"));
}
