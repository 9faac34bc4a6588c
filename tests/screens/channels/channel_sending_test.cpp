// Sending in a channel conversation against the fake radio: the byte budget,
// what the screen passes to the sender and shows of its send, sending again,
// a send that outlives its screen, and the scope line, popup and region
// selector.
#include "channel_conversation_fixture.h"

#include "utils/hex_util.h"

using testing_support::await;
using testing_support::runUntil;

namespace {
// The 16 bytes serve both as the stored scope key and as the tail of the `scoped` frame below, so
// the two must stay the same value.
const QByteArray regionKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// The channel text frame for slot 1 at `seconds`.
QString textFrame(int64_t seconds, const QString &text) {
    // The first byte is the command that receivedFrames(3) counts, and the last is the slot.
    QByteArray frame = QByteArray::fromHex("030001");
    // The cast keeps the low 32 bits, which the four shifts below turn into exactly four bytes.
    const auto value = uint32_t(seconds);
    // The lowest byte goes first: 0x01020304 is appended as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((value >> shift) & 0xFF));
    // The text follows as plain UTF-8 with no length or terminator, and the whole frame becomes
    // lower-case hex to compare with framesHex().
    return QString::fromLatin1((frame + text.toUtf8()).toHex());
}

// A clear is the bare two bytes. `scoped` starts with the same two and adds the key, so only what
// follows tells the commands apart.
const QString clearScope = QStringLiteral("3600");
const QString unscoped = QStringLiteral("3601");
const QString scoped = QStringLiteral("3600") + QString::fromLatin1(regionKey.toHex());
} // namespace

class ChannelSendingTest : public ChannelConversationTest {
protected:
    // Sends and waits until the final scope clear was answered.
    void sendAndSettle(const QString &text) {
        // Goes through the composer rather than sendTextMessage, so a test can also check what is
        // left in the composer afterwards.
        state->setComposerText(text);
        state->send();
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(settle());
    }
    QString lastBarMessage() const {
        // With no bar shown this gives an empty string, so a missing bar fails the comparison
        // instead of calling back() on an empty container.
        return presenter.messageBars.empty() ? QString() : presenter.messageBars.back().message;
    }
    QString lastBarTitle() const {
        return presenter.messageBars.empty() ? QString() : presenter.messageBars.back().title;
    }
    // Needs an open screen: the write goes to the store, and the wait ends only when the screen's
    // own channel has picked the scope up. Sending earlier could still use the old scope and
    // budget.
    void scopeChannel() {
        await(database->setChannelScope(secret, regionKey, QStringLiteral("#europe")));
        ASSERT_TRUE(runUntil([&] { return state && state->channel()->regionScopeKey.has_value(); }));
    }
};

// The budget is 147 bytes less the own name ("Al"), 10 less under a region
// scope; characters count by their UTF-8 bytes.
TEST_F(ChannelSendingTest, TheByteBudgetFollowsTheOwnNameAndTheScope) {
    struct Case {
        const char *name;
        bool withScope;
        QString text;
        QString refusal; // empty: sent
    };
    // The name "Al" takes 2 bytes, so the budget is 147 - 2 = 145, and under a scope 145 - 10 =
    // 135. The 73 characters of U+00E9 take two bytes each, 146 in all, and are refused although
    // they are far fewer than 145 characters.
    const QList<Case> cases{
        {"exactly the budget", false, QString(145, QLatin1Char('a')), {}},
        {"one byte more", false, QString(146, QLatin1Char('a')), QStringLiteral("Message too long 146/145")},
        {"two-byte characters", false, QString(73, QChar(0xE9)), QStringLiteral("Message too long 146/145")},
        {"exactly the scoped budget", true, QString(135, QLatin1Char('a')), {}},
        {"one byte over the scoped budget", true, QString(136, QLatin1Char('a')),
         QStringLiteral("Message too long 136/135")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so a scope left by an earlier case is removed before the
        // screen opens.
        await(database->clearChannelScope(secret, false));
        openState();
        // The scope is set after the screen has opened, so the limit has to follow a change and
        // not just the channel it started with.
        if (c.withScope) scopeChannel();
        EXPECT_EQ(state->getMessageTextMaxLength(), c.withScope ? 135 : 145);
        // Drops the bars of earlier cases, since a sent case expects none at all.
        presenter.messageBars.clear();
        sendAndSettle(c.text);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(radio.receivedFrames(3).size(), 1);
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            // The length is checked before anything goes out, so not even a scope command reaches
            // the radio.
            EXPECT_TRUE(radio.receivedFrames().isEmpty());
            EXPECT_EQ(lastBarMessage(), c.refusal);
            EXPECT_EQ(lastBarTitle(), QStringLiteral("Failed to send message!"));
            // A refused text stays in the composer, unlike a stored one, which empties it.
            EXPECT_EQ(state->composerText(), c.text);
        }
    }
}

// The radio's unscoped support, read when the screen opens, reaches the send:
// below protocol 12 an unscoped channel sends after a scope clear.
TEST_F(ChannelSendingTest, TheRadiosUnscopedSupportDecidesTheScopeCommand) {
    struct Case {
        int protocolVersion;
        QString firstFrame;
    };
    // The flag marks the channel as sending unscoped. It is set once, as both cases differ only in
    // the protocol version.
    await(database->clearChannelScope(secret, true));
    for (const Case &c : {Case{12, unscoped}, Case{11, clearScope}}) {
        SCOPED_TRACE(c.protocolVersion);
        // Must be set before openState(), because the screen reads the radio's support while
        // opening.
        protocolVersion = c.protocolVersion;
        openState();
        sendAndSettle(QStringLiteral("hello"));
        // The whole exchange is compared in order: scope command, text, final clear. On protocol
        // 11 the clear therefore appears twice, before and after the text. The clock runs in
        // milliseconds and the frame carries seconds, hence the division.
        EXPECT_EQ(framesHex(),
                  QStringList({c.firstFrame, textFrame(clock / 1000, QStringLiteral("hello")), clearScope}));
        EXPECT_FALSE(state->isSending());
    }
}

TEST_F(ChannelSendingTest, TheComposerEmptiesOnceTheRowIsStored) {
    openState();
    bool storedBeforeEmpty = false;
    // The store is read inside the signal handler, at the very moment the composer empties; a
    // check after the send could not tell which came first. Filling the composer may signal too,
    // but its text is not empty then and is passed over.
    QObject::connect(state.get(), &ChannelMessagesScreenState::composerTextChanged, [&] {
        if (state->composerText().isEmpty()) storedBeforeEmpty = storedMessages().size() == 1;
    });
    QList<qint64> announced;
    QObject::connect(state.get(), &ChannelMessagesScreenState::messageStored, [&](qint64 id) { announced.append(id); });
    sendAndSettle(QStringLiteral("hi all"));
    const QList<ChannelMessage> rows = storedMessages();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text_, QStringLiteral("hi all"));
    // Comparing the whole list shows that the row was announced once, under the id it has in the
    // store.
    EXPECT_EQ(announced, QList<qint64>({rows[0].id}));
    EXPECT_TRUE(storedBeforeEmpty);
    EXPECT_FALSE(state->isSending());
}

TEST_F(ChannelSendingTest, WithoutARadioTheErrorShowsAndNothingIsStored) {
    openState();
    // The connection is taken away only after the screen has opened, so it is the send itself that
    // meets the missing radio.
    ConnectionManager::setCurrentConnection(nullptr);
    sendAndSettle(QStringLiteral("hello"));
    EXPECT_EQ(lastBarMessage(), QStringLiteral("Device is not connected"));
    EXPECT_EQ(lastBarTitle(), QStringLiteral("Failed to send message!"));
    EXPECT_TRUE(storedMessages().isEmpty());
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_EQ(state->composerText(), QStringLiteral("hello"));
    EXPECT_FALSE(state->isSending());
}

TEST_F(ChannelSendingTest, ASecondSendWhileOneRunsDoesNothing) {
    openState();
    // The longer pause keeps the first send running after its row is stored, which leaves time for
    // the calls below to arrive while isSending() still holds.
    ChannelMessageSender::instance().setBusyPause(std::chrono::milliseconds(200));
    state->sendTextMessage(true, QStringLiteral("first"));
    ASSERT_TRUE(runUntil([&] { return storedMessages().size() == 1; }));
    EXPECT_TRUE(state->isSending());
    // Both an ordinary and an empty text are tried; neither may be queued, which the counts after
    // settle() show.
    state->sendTextMessage(true, QStringLiteral("second"));
    state->sendTextMessage(true, QString());
    ASSERT_TRUE(settle());
    EXPECT_EQ(radio.receivedFrames(3).size(), 1);
    EXPECT_EQ(storedMessages().size(), 1);
}

// Send Again never loses the message nor sends it twice.
TEST_F(ChannelSendingTest, SendAgainReplacesTheRowOnlyOnceTheNewOneIsStored) {
    // The id is kept because the text alone could not tell the old row from a resent copy.
    const int64_t old = addMessage(QStringLiteral("again"), true);
    openState();
    ASSERT_TRUE(runUntil([&] { return state->messages()->rowCount() == 1; }));

    // Refused: the old row stays.
    radio.setReplies(3, {FakeRadioFrames::error(6)});
    state->retryMessage(old);
    ASSERT_TRUE(settle());
    ASSERT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(storedMessages()[0].id, old);

    // While another send runs: nothing happens.
    radio.resetHandler(3);
    ChannelMessageSender::instance().setBusyPause(std::chrono::milliseconds(200));
    state->sendTextMessage(true, QStringLiteral("other"));
    ASSERT_TRUE(runUntil([&] { return storedMessages().size() == 2; }));
    state->retryMessage(old);
    ASSERT_TRUE(settle());
    // One frame is the refused attempt and the other is "other"; the retry made in between added
    // none.
    EXPECT_EQ(radio.receivedFrames(3).size(), 2);
    EXPECT_EQ(storedMessages()[0].id, old);

    // Without a radio: the error, and the row stays.
    ConnectionManager::setCurrentConnection(nullptr);
    state->retryMessage(old);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBarMessage(), QStringLiteral("Device is not connected"));
    EXPECT_EQ(storedMessages()[0].id, old);

    // Sent: only the new row is left, with a new sender timestamp.
    ConnectionManager::setCurrentConnection(connection.get());
    // Five seconds on, the new row's timestamp in whole seconds must differ from those of the
    // earlier sends.
    clock += 5000;
    state->retryMessage(old);
    ASSERT_TRUE(settle());
    const QList<ChannelMessage> rows = storedMessages();
    // "other" comes first because the old row is gone and the resent one was stored after it.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text_, QStringLiteral("other"));
    EXPECT_EQ(rows[1].text_, QStringLiteral("again"));
    EXPECT_NE(rows[1].id, old);
    EXPECT_EQ(rows[1].senderTimestamp, clock / 1000);
}

TEST_F(ChannelSendingTest, TheScopeLineFollowsTheDefaultScopeAndTheChoice) {
    // Set before the screen opens, so that the scope line has the default to show from the start.
    radio.state().defaultFloodScopeName = QStringLiteral("Europe");
    openState();
    EXPECT_EQ(state->scopeLine(), QStringLiteral("Region: Europe"));
    EXPECT_TRUE(state->showsRegionBanner());
    state->dismissRegionBanner();
    EXPECT_FALSE(state->showsRegionBanner());

    QVariantList entries;
    // The popup's entries arrive by signal, so an empty list below means they have not come yet.
    QObject::connect(state.get(), &ChannelMessagesScreenState::scopePopupReady,
                     [&](const QVariantList &shown) { entries = shown; });
    state->openScopePopup();
    ASSERT_TRUE(runUntil([&] { return !entries.isEmpty(); }));
    QStringList labels;
    for (const QVariant &entry : entries)
        labels.append(entry.toMap().value(QStringLiteral("label")).toString());
    EXPECT_EQ(labels,
              QStringList({QStringLiteral("Set Region Scope"), QStringLiteral("None"), QStringLiteral("Europe")}));
    // The channel has no scope of its own, so the radio's default is the entry marked as current.
    EXPECT_TRUE(entries[2].toMap().value(QStringLiteral("checked")).toBool());
    // The index counts into the entries just shown: 0 is "Set Region Scope", 1 is "None", 2 is
    // "Europe".
    state->chooseScopeEntry(1);
    ASSERT_TRUE(runUntil([&] { return state->channel()->sendUnscoped; }));
    EXPECT_EQ(state->scopeLine(), QStringLiteral("Channel Messages"));
}

TEST_F(ChannelSendingTest, ThePopupListsRegionsByNameAndOffersNoneWhereItCan) {
    // The names go in out of order and under one key. Sorted as stored, "#b" and "#c" would come
    // before "A"; the expected A, b, c shows that the hash sign is dropped from the label and does
    // not count in the order.
    for (const char *name : {"#b", "A", "#c"})
        await(database->upsertRegionTransportKey(regionKey, QString::fromLatin1(name)));
    struct Case {
        const char *name;
        int protocolVersion;
        std::optional<QString> defaultScope;
        QStringList labels;
    };
    const QStringList regions{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")};
    // "None" is left out only in the first case, where the radio has a default scope and is below
    // protocol 12. Either protocol 12 or the lack of a default brings it back.
    const QList<Case> cases{
        {"protocol 11 with a default scope", 11, QStringLiteral("Europe"),
         QStringList{QStringLiteral("Set Region Scope"), QStringLiteral("Europe")} + regions},
        {"protocol 12 with a default scope", 12, QStringLiteral("Europe"),
         QStringList{QStringLiteral("Set Region Scope"), QStringLiteral("None"), QStringLiteral("Europe")} + regions},
        {"no default scope", 10, std::nullopt,
         QStringList{QStringLiteral("Set Region Scope"), QStringLiteral("None")} + regions},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        protocolVersion = c.protocolVersion;
        radio.state().defaultFloodScopeName = c.defaultScope;
        openState();
        QVariantList entries;
        QObject::connect(state.get(), &ChannelMessagesScreenState::scopePopupReady,
                         [&](const QVariantList &shown) { entries = shown; });
        state->openScopePopup();
        ASSERT_TRUE(runUntil([&] { return !entries.isEmpty(); }));
        QStringList labels;
        for (const QVariant &entry : entries)
            labels.append(entry.toMap().value(QStringLiteral("label")).toString());
        EXPECT_EQ(labels, c.labels);
    }
    // A region chosen in the popup becomes the channel's scope.
    state->chooseScopeEntry(3);
    ASSERT_TRUE(runUntil([&] { return state->channel()->regionScopeName == QStringLiteral("#b"); }));
    EXPECT_EQ(state->scopeLine(), QStringLiteral("Region: b"));

    // Without a region selector the popup offers none.
    regionSelector.reset();
    // A named object, so the selector stays absent until the end of the test and not just for this
    // statement.
    const testing_support::ScreenAbsenceScope<RegionSelectorScreen> noSelector;
    openState();
    EXPECT_FALSE(state->isRegionSelectorShown());
    QVariantList entries;
    QObject::connect(state.get(), &ChannelMessagesScreenState::scopePopupReady,
                     [&](const QVariantList &shown) { entries = shown; });
    state->openScopePopup();
    ASSERT_TRUE(runUntil([&] { return !entries.isEmpty(); }));
    // "Set Region Scope" is gone from the head of the list, and "None" moves up, as this is still
    // the radio without a default scope.
    EXPECT_EQ(entries.first().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("None"));
}

// The region selector answers a region, nothing (the user went back) or a
// cleared scope; it is asked with the channel's scope.
TEST_F(ChannelSendingTest, TheRegionSelectorNeedsProtocol8AndChangesTheNextSend) {
    // One below the needed version: the user gets a bar and no screen is pushed.
    protocolVersion = 7;
    openState();
    state->selectRegionScope();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBarTitle(), QStringLiteral("Firmware Update Required"));
    EXPECT_TRUE(navigator.pushed.empty());

    protocolVersion = 12;
    // Opened anew so that the screen reads the raised protocol version.
    openState();
    state->selectRegionScope();
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    // The first argument is the scope the selector should have been asked with, here none; the
    // second is its answer.
    answerRegionSelector(std::nullopt,
                         QVariant::fromValue(RegionChoice{RegionChoice::Region{QStringLiteral("#alps"), regionKey}}));
    ASSERT_TRUE(runUntil([&] { return state->channel()->regionScopeName == QStringLiteral("#alps"); }));
    ASSERT_TRUE(settle());
    // Leaves only the frames of the next send, so that the first one must be its scope command.
    radio.clearReceivedFrames();
    sendAndSettle(QStringLiteral("up high"));
    EXPECT_EQ(framesHex().first(), scoped);

    // Going back from it keeps the scope.
    state->selectRegionScope();
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    // An invalid QVariant stands for going back without an answer.
    answerRegionSelector(QStringLiteral("#alps"), QVariant());
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedChannel()->regionScopeName, QStringLiteral("#alps"));

    // A clear keeps unscoped sending where the radio supports it.
    state->selectRegionScope();
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    // A choice without a region is the cleared scope, which differs from no answer at all.
    answerRegionSelector(QStringLiteral("#alps"), QVariant::fromValue(RegionChoice{}));
    ASSERT_TRUE(runUntil([&] { return !state->channel()->regionScopeName; }));
    EXPECT_TRUE(state->channel()->sendUnscoped);
}

// The user goes back while the radio has not yet answered the text: the send
// runs on without its screen, stores its row and clears the scope last.
TEST_F(ChannelSendingTest, ASendOutlivesItsScreen) {
    openState();
    scopeChannel();
    // The text command gets no reply, which holds the send halfway: the scope is set and the text
    // is out, but the row is not yet confirmed.
    radio.ignore(3);
    state->setComposerText(QStringLiteral("bye"));
    state->send();
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(3).size() == 1; }));
    // Destroys the screen while the send waits; the reply is then given by hand.
    state.reset();
    radio.send(FakeRadioFrames::ok());
    // The screen's isSending() is gone with the screen, so the wait asks the sender itself.
    ASSERT_TRUE(runUntil([] { return ChannelMessageSender::instance().runningSends() == 0; }));
    EXPECT_EQ(framesHex(), QStringList({scoped, textFrame(clock / 1000, QStringLiteral("bye")), clearScope}));
    ASSERT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(storedMessages()[0].text_, QStringLiteral("bye"));
    // The channel's time is kept in milliseconds, unlike the seconds in the frame.
    EXPECT_EQ(storedChannel()->lastMessageSentOrReceivedAt, clock);
    EXPECT_TRUE(presenter.messageBars.empty());
}
