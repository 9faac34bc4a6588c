// The direct conversation's state against the fake radio and a real
// database: opening, the contact and room rules, the list and read state,
// search and the jump to the oldest unread message, local deletes and
// sending. What every conversation does is tested over both kinds in
// tests/screens/conversation.
#include "contact_conversation_fixture.h"
#include "support/arrival_watch.h"

#include "navigation/contact_messages_screen.h"
#include "preferences.h"
#include "preferences/bool_preference.h"

#include <QSignalSpy>

using testing_support::await;
using testing_support::runUntil;

// Opening the same key twice in a row must leave one pushed screen, while another key goes on top
// as a second one. Both screens carry the same name, so the key in the path and arguments is what
// tells two conversations apart.
TEST_F(ContactConversationTest, OpenPushesEachConversationOnceOverAnother) {
    ContactMessagesScreen::open(bo.publicKey);
    ContactMessagesScreen::open(bo.publicKey);
    // ASSERT rather than EXPECT, since the lines below index into the pushed list.
    ASSERT_EQ(navigator.pushed.size(), 1u);
    EXPECT_EQ(navigator.pushed[0].path, QStringLiteral("/contacts/%1/messages").arg(HexUtil::bytesToHex(bo.publicKey)));
    EXPECT_EQ(navigator.pushed[0].arguments.value(QStringLiteral("publicKey")).toString(),
              HexUtil::bytesToHex(bo.publicKey));
    // The options are given by position here. The last one, false, comes back as the
    // showMessageComposer argument checked below.
    ContactMessagesScreen::open(club.publicKey, {std::nullopt, std::nullopt, false});
    ASSERT_EQ(navigator.pushed.size(), 2u);
    EXPECT_EQ(navigator.pushed[1].name, QStringLiteral("ContactMessagesScreen"));
    EXPECT_FALSE(navigator.pushed[1].arguments.value(QStringLiteral("showMessageComposer")).toBool());
}

TEST_F(ContactConversationTest, AnUnknownContactHasATitleButNoPathNorContactActions) {
    // The stranger's record is not put into the store; just a message under its key is. The state
    // therefore has a row to list but no contact to take a name or path from.
    FakeRadioContact stranger = FakeRadioFrames::numberedContact(7);
    addMessage(stranger, QStringLiteral("who is this"));
    openState(stranger);
    EXPECT_FALSE(state->hasContact());
    EXPECT_EQ(state->title(), QStringLiteral("Unknown Contact"));
    EXPECT_EQ(state->subtitle(), QString());
    EXPECT_EQ(state->messages()->rowCount(), 1);
    // Search and the contact screen both need a stored contact. Without one the calls must do
    // nothing, rather than open a search or push a screen for a contact that cannot be loaded.
    state->startSearch();
    EXPECT_FALSE(state->isSearching());
    state->openContact();
    EXPECT_TRUE(navigator.pushed.empty());
}

TEST_F(ContactConversationTest, TheTitleAndPathFollowTheStoredContact) {
    openState(bo);
    EXPECT_EQ(state->title(), QStringLiteral("Bo"));
    EXPECT_EQ(state->subtitle(), QStringLiteral("Path: Direct"));
    // This changes the test's own copy. The state learns of the new name and path once the upsert
    // has stored them and the event loop has delivered the change.
    bo.name = QStringLiteral("Bob");
    bo.outPathLen = 0xFF;
    await(database->upsertContact(contactRecord(bo)));
    EXPECT_TRUE(runUntil([&] { return state->title() == QStringLiteral("Bob"); }));
    // Read without a wait of its own, so the path must change in the same update as the title.
    EXPECT_EQ(state->subtitle(), QStringLiteral("Path: Flood"));
}

// Plain and signed messages are listed, in both directions; command-line traffic never.
TEST_F(ContactConversationTest, OnlyPlainAndSignedMessagesAreListed) {
    addMessage(bo, QStringLiteral("plain in"));
    addMessage(bo, QStringLiteral("plain out"), true);
    // The third argument marks a message as sent by this side and the fourth is its text type:
    // left out for plain, 1 for command-line traffic, 2 for signed.
    addMessage(bo, QStringLiteral("00|clock"), true, 1);
    addMessage(bo, QStringLiteral("signed"), false, 2);
    addMessage(club, QStringLiteral("another conversation"));
    openState(bo);
    // Five messages are stored but three are listed: the command and the message to the club drop
    // out. Row 0 is the newest, so the rows run opposite to the order of the inserts.
    ASSERT_EQ(state->messages()->rowCount(), 3);
    EXPECT_EQ(textAt(state->messages(), 0), QStringLiteral("signed"));
    EXPECT_EQ(textAt(state->messages(), 1), QStringLiteral("plain out"));
    EXPECT_EQ(textAt(state->messages(), 2), QStringLiteral("plain in"));
    // The command goes in before the plain message so that the checks can tell them apart. If both
    // were listed, the count would either pass 4 and stay at 5, or stop at 4 with "01|ver" in row
    // 0.
    addMessage(bo, QStringLiteral("01|ver"), false, 1);
    addMessage(bo, QStringLiteral("new"));
    EXPECT_TRUE(runUntil([&] { return state->messages()->rowCount() == 4; }));
    EXPECT_EQ(textAt(state->messages(), 0), QStringLiteral("new"));
}

TEST_F(ContactConversationTest, ANeverReadConversationMarksNothingAndWritesItsReadState) {
    for (int i = 0; i < 3; ++i)
        addMessage(bo, QStringLiteral("m%1").arg(i));
    // Built here and not through openState, so that the spy is connected before the event loop
    // turns and the first rows can arrive.
    state = std::make_unique<ContactMessagesScreenState>(ContactMessagesScreenState::Args{bo.publicKey});
    QSignalSpy jumps(state.get(), &ContactMessagesScreenState::positionRequested);
    ASSERT_TRUE(runUntil([&] { return state->messagesLoaded() && state->isIdle(); }));
    // -1 stands for no unread message. With no read state stored there is nothing to measure the
    // three messages against, so none of them counts as unread.
    EXPECT_EQ(state->oldestUnreadMessageId(), -1);
    EXPECT_TRUE(jumps.isEmpty());
    const auto readState = await(database->getContactMessagesReadState(bo.publicKey));
    ASSERT_TRUE(readState.has_value());
    // Time comes from the fixture's clock, which makes an exact comparison possible.
    EXPECT_EQ(readState->lastReadTimestamp, clock);
}

// The oldest unread message, far beyond the first page, is loaded with the
// first rows and put at the top once, as those rows arrive (before the view
// lays them out where they arrived); later messages neither jump again nor
// move the mark.
TEST_F(ContactConversationTest, TheOldestUnreadMessageIsJumpedToOncePerOpening) {
    for (int i = 0; i < 120; ++i)
        addMessage(bo, QStringLiteral("read %1").arg(i));
    // The read state is written between the two batches, so the 120 messages before it count as
    // read and the 80 after it as unread.
    await(database->updateContactMessagesReadState(bo.publicKey));
    const int64_t firstUnread = addMessage(bo, QStringLiteral("unread 0"));
    for (int i = 1; i < 80; ++i)
        addMessage(bo, QStringLiteral("unread %1").arg(i));
    state = std::make_unique<ContactMessagesScreenState>(ContactMessagesScreenState::Args{bo.publicKey});
    QSignalSpy jumps(state.get(), &ContactMessagesScreenState::positionRequested);
    ArrivalWatch arrivals(state.get());
    ASSERT_TRUE(runUntil([&] { return jumps.size() == 1 && state->isIdle(); }));
    EXPECT_EQ(state->oldestUnreadMessageId(), firstUnread);
    // Rows are newest first. The unread messages are numbered 0 to 79, so number 79 sits in row 0
    // and number 0, the oldest, in row 79.
    EXPECT_EQ(jumps[0][0].toInt(), 79);
    EXPECT_TRUE(jumps[0][1].toBool());
    ASSERT_FALSE(arrivals.insertions.isEmpty());
    // The first insertion must already reach past the unread row by a whole page of older
    // messages. A load that began with one page and grew towards row 79 would report a smaller
    // range first and have nothing to jump to yet.
    EXPECT_EQ(arrivals.insertions[0], std::make_pair(0, 79 + StoreListModel::defaultPageSize));
    ASSERT_EQ(arrivals.requests.size(), 1);
    EXPECT_TRUE(arrivals.requests[0].inArrivalTurn);
    EXPECT_EQ(textAt(state->messages(), 79), QStringLiteral("unread 0"));
    addMessage(bo, QStringLiteral("later"));
    // Waiting for idle as well as for the new row lets the follow-up work end. A second jump would
    // have been signalled by then, and the read state is stored before it is compared.
    ASSERT_TRUE(runUntil([&] { return textAt(state->messages(), 0) == QStringLiteral("later") && state->isIdle(); }));
    EXPECT_EQ(jumps.size(), 1);
    EXPECT_EQ(state->oldestUnreadMessageId(), firstUnread);
    // Every change marks the conversation read.
    EXPECT_EQ(await(database->getContactMessagesReadState(bo.publicKey))->lastReadTimestamp, clock);
}

// The login reply decides the room's composer, banner and admin entry.
TEST_F(ContactConversationTest, TheRoomLoginReplyGatesPostingAndAdministration) {
    struct Case {
        const char *name;
        std::optional<LoginSuccessPush> login;
        bool composer;
        bool banner;
        bool admin;
    };
    // Absent and zero differ here. Permissions of 0 take the composer away and show the banner,
    // whereas a reply without the byte, or no reply at all, leaves posting open. Merging the two
    // would lock out the rooms in the first and fourth cases.
    LoginSuccessPush guest;
    guest.aclPermissions = 0;
    LoginSuccessPush member;
    member.aclPermissions = 1;
    LoginSuccessPush noPermissionsByte;
    LoginSuccessPush admin;
    admin.isAdmin = 1;
    admin.firmwareVerLevel = 2;
    const QList<Case> cases{
        {"opened from the chats list", std::nullopt, true, false, false},
        {"guest without posting rights", guest, false, true, false},
        {"member", member, true, false, false},
        {"reply without the permissions byte", noPermissionsByte, true, false, false},
        {"admin", admin, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter and navigator outlive the single case. Left uncleared, the wait for an
        // outcome below would end at once on the previous case's message or screen.
        presenter.messageBars.clear();
        navigator.pushed.clear();
        openState(club, c.login);
        EXPECT_EQ(state->showsComposer(), c.composer);
        EXPECT_EQ(state->showsNoPermissionBanner(), c.banner);
        // The room has no messages either, yet the banner belongs to chats and must stay away.
        EXPECT_FALSE(state->showsAddMeBanner());
        EXPECT_EQ(state->emptyText(),
                  QStringLiteral("Messages sent to this room can be seen by other members when they log in."));
        state->openRemoteManagement();
        // Either outcome ends the wait: a pushed screen for the admin, a message for everyone
        // else. The branches below then check that it was the right one.
        ASSERT_TRUE(runUntil([&] { return !navigator.pushed.empty() || !presenter.messageBars.empty(); }));
        if (c.admin) {
            EXPECT_EQ(navigator.pushed.back().name, QStringLiteral("RoomManagementScreen"));
        } else {
            EXPECT_TRUE(navigator.pushed.empty());
            EXPECT_EQ(presenter.messageBars.back().message,
                      QStringLiteral("You must log in as an admin to manage this room."));
        }
    }
}

TEST_F(ContactConversationTest, AnEmptyChatAsksToBeAddedUntilItHasAMessage) {
    openState(bo);
    EXPECT_TRUE(state->showsAddMeBanner());
    state->startSearch();
    EXPECT_FALSE(state->showsAddMeBanner());
    // The search has to end before the message is stored. While searching the banner is hidden
    // anyway, and the wait below would succeed without the message having any part in it.
    state->clearSearch();
    addMessage(bo, QStringLiteral("hi"));
    EXPECT_TRUE(runUntil([&] { return !state->showsAddMeBanner(); }));
}

// The hint counts every listed message; a search without a match ends with
// "Clear Search", which brings the composer back.
TEST_F(ContactConversationTest, SearchCountsListedMessagesAndMatchesWithoutLetterCase) {
    // 41 numbered messages and the one in French make the 42 of the label. Directions alternate,
    // so sent and received messages both have to be counted.
    for (int i = 0; i < 42; ++i)
        addMessage(bo, i == 7 ? QStringLiteral("Été à Paris") : QStringLiteral("message %1").arg(i), i % 2 == 0);
    // This command also contains the searched word. It must raise neither the count in the label
    // nor the number of matches, so both queries have to leave out command-line rows.
    addMessage(bo, QStringLiteral("00|été"), true, 1);
    openState(bo);
    state->startSearch();
    EXPECT_FALSE(state->showsComposer());
    ASSERT_TRUE(runUntil([&] { return state->searchLabel() == QStringLiteral("Search 42 Messages..."); }));
    // Capital and small É differ outside ASCII, so a comparison that folds just A to Z would find
    // nothing here.
    state->setSearchQuery(QStringLiteral("ÉTÉ"));
    // The results model may not exist yet and is filled asynchronously. Checking the row count
    // before loading ends could take a model that is still empty for a miss.
    ASSERT_TRUE(runUntil(
        [&] { return state->searchResults() && !static_cast<StoreListModel *>(state->searchResults())->isLoading(); }));
    ASSERT_EQ(state->searchResults()->rowCount(), 1);
    EXPECT_EQ(textAt(state->searchResults(), 0), QStringLiteral("Été à Paris"));
    state->setSearchQuery(QStringLiteral("nothing like it"));
    ASSERT_TRUE(runUntil([&] { return !static_cast<StoreListModel *>(state->searchResults())->isLoading(); }));
    EXPECT_EQ(state->searchResults()->rowCount(), 0);
    state->clearSearch();
    EXPECT_FALSE(state->isSearching());
    EXPECT_TRUE(state->showsComposer());
}

// Deleting asks first, is local only, and says what it did.
TEST_F(ContactConversationTest, DeletesAskThenRemoveTheLocalCopyOnly) {
    struct Case {
        const char *name;
        bool history;
        bool confirm;
        int left;
        QString message;
    };
    // "left" counts what remains of Bo's three messages, and an empty message means that no
    // message bar may appear. Declining must therefore leave both the rows and the presenter
    // untouched.
    const QList<Case> cases{
        {"one message, declined", false, false, 3, {}},
        {"one message", false, true, 2, QStringLiteral("Message deleted!")},
        {"the history, declined", true, false, 3, {}},
        {"the history", true, true, 0, QStringLiteral("Messages deleted!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so Bo's leftovers from the case before are removed first.
        // Otherwise the expected counts would not start from three.
        await(database->deleteContactMessageHistory(bo.publicKey, radio.state().publicKey));
        addMessage(bo, QStringLiteral("a"));
        const int64_t middle = addMessage(bo, QStringLiteral("b"), true);
        addMessage(bo, QStringLiteral("c"));
        // One message for the club is added in each round and not removed by any of them. The
        // total after the loop relies on this.
        addMessage(club, QStringLiteral("kept"));
        openState(bo);
        presenter.messageBars.clear();
        // The answer is queued before the delete is called, because the presenter takes it from
        // this list when the question comes up.
        presenter.confirmAnswers = {c.confirm};
        if (c.history) {
            state->deleteMessageHistory();
        } else {
            state->deleteMessage(middle);
        }
        // Idle alone could hold before the question was even asked. The emptied list shows that
        // the answer was used.
        ASSERT_TRUE(runUntil([&] { return state->isIdle() && presenter.confirmAnswers.empty(); }));
        ASSERT_TRUE(runUntil([&] { return state->messages()->rowCount() == c.left; }));
        EXPECT_EQ(presenter.confirmations.back().title,
                  c.history ? QStringLiteral("Delete Message History") : QStringLiteral("Delete Message"));
        EXPECT_EQ(presenter.messageBars.empty() ? QString() : presenter.messageBars.back().message, c.message);
        EXPECT_TRUE(radio.receivedFrames().isEmpty());
    }
    // The other conversation's messages all stay.
    EXPECT_EQ(storedMessages().size(), cases.size());
}

// Sending: the composer empties once the row is stored, the button is held
// until the busy pause ends, and a second tap meanwhile sends nothing.
TEST_F(ContactConversationTest, ASendHoldsTheButtonUntilTheBusyPauseEnds) {
    // Long enough for the second tap below to fall inside the pause.
    busyPauseMs = 200;
    openState(bo);
    // With an empty composer there is nothing to send, so the button must not be held.
    state->send();
    EXPECT_FALSE(state->isSending());
    state->setComposerText(QStringLiteral("hello"));
    state->send();
    // The event loop has not turned since send() was called. The flag must be set inside the call
    // itself, or a quick second tap would get through before it.
    EXPECT_TRUE(state->isSending());
    state->setComposerText(QStringLiteral("second"));
    state->send();
    ASSERT_TRUE(runUntil([&] { return !state->isSending(); }));
    // send() was called three times, with no text, "hello" and "second", and one frame reached the
    // radio.
    EXPECT_EQ(radio.receivedFrames(2).size(), 1);
    EXPECT_EQ(waits.value(0), 1200);
    // The button is released by the pause, not by the delivery. The sender works on after that,
    // and the row has its final status once no send is running.
    ASSERT_TRUE(runUntil([&] { return DirectMessageSender::instance().runningSends() == 0; }));
    const QList<ContactMessage> stored = storedMessages();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].text_, QStringLiteral("hello"));
    EXPECT_EQ(stored[0].status, QStringLiteral("delivered"));
}

// A retry waits while another send holds the button, then replaces its row;
// without a radio it says so and keeps the row.
TEST_F(ContactConversationTest, ARetryWaitsForTheButtonAndKeepsTheRowWithoutARadio) {
    SentResponse sent;
    const int64_t failed = await(database->insertOutgoingContactMessage(
        0, bo.publicKey, radio.state().publicKey, 1700000000, sent, QStringLiteral("again"), 0, 3));
    // The row is written straight to the database and marked failed, which gives the retry
    // something to replace without a real failed send.
    await(database->setMessageFailedById(failed));
    busyPauseMs = 200;
    openState(bo);
    state->setComposerText(QStringLiteral("first"));
    state->send();
    // Called in the same turn as send(), while the button is held. The retry must wait its turn
    // and not be dropped like a second tap, so two frames are expected in the end.
    state->retryMessage(failed);
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(2).size() == 2; }));
    ASSERT_TRUE(runUntil([&] { return DirectMessageSender::instance().runningSends() == 0 && state->isIdle(); }));
    QStringList texts;
    for (const ContactMessage &row : storedMessages())
        texts.append(row.text_);
    // Two rows and not three: the failed "again" is gone and a new one follows "first". The
    // changed id below confirms that the row was replaced and not updated.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("first"), QStringLiteral("again")}));
    EXPECT_NE(storedMessages().back().id, failed);

    const int64_t second = storedMessages().back().id;
    await(database->setMessageCancelledById(second));
    radio.closeLink();
    // The connection learns of the closed link through the event loop. Without this wait the retry
    // could still start on a connection that counts as open.
    ASSERT_TRUE(runUntil([&] { return !connection->isConnected(); }));
    presenter.messageBars.clear();
    state->retryMessage(second);
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Device is not connected"));
    // The same id must still be there. A retry may remove the old row only when it can send, or
    // the text would be lost.
    EXPECT_EQ(storedMessages().back().id, second);
}

TEST_F(ContactConversationTest, CancelMarksARowStillBeingSent) {
    openState(bo);
    SentResponse sent;
    // Inserted directly, with no sender at work on it, so the cancel is the one thing in this test
    // that can change the status.
    const int64_t id = await(database->insertOutgoingContactMessage(0, bo.publicKey, radio.state().publicKey,
                                                                    1700000000, sent, QStringLiteral("x"), 0, 3));
    state->cancelSendingMessage(id);
    EXPECT_TRUE(runUntil([&] { return storedMessages().back().status == QStringLiteral("cancelled"); }));
}
