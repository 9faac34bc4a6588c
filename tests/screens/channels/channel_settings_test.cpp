// The channel settings screen and its rename, retention and notification
// screens against the fake radio and the store.
#include "channel_conversation_fixture.h"

#include "constants.h"
#include "database/rows/channel_util.h"
#include "navigation/dialog_util.h"
#include "screens/channels/blocked_channel_senders_screen_state.h"
#include "screens/channels/channel_message_retention_settings_screen_state.h"
#include "screens/channels/channel_notification_settings_screen_state.h"
#include "screens/channels/channel_participants_screen_state.h"
#include "screens/channels/channel_settings_screen_state.h"
#include "screens/channels/rename_channel_screen_state.h"
#include "utils/hex_util.h"

#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Differs from the fixture's `secret`, so that rows stored under it belong to another channel.
const QByteArray privateSecret(16, '\x42');
} // namespace

class ChannelSettingsTest : public ChannelConversationTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the radio and the store filled below belong to it.
        ChannelConversationTest::SetUp();
        // Slot 2 holds a private channel, on the radio and in the store.
        radio.state().channels[2] = FakeRadioChannel{QStringLiteral("Crew"), privateSecret};
        // The channel must be in both places: the screens read it from the store, while a rename
        // looks for the secret among the radio's slots.
        await(database->upsertChannel(ChannelInfoResponse{2, QStringLiteral("Crew"), privateSecret}));
    }
    void TearDown() override {
        // Screens that a test left open are closed while the fixture is still in place, before the
        // base class tears it down.
        while (!navigator.stack.empty())
            navigator.closeTop();
        ChannelConversationTest::TearDown();
    }

    // Reads the store anew on each call and dereferences the result unchecked, so the slot must
    // hold a stored channel.
    Channel channelAt(int slot) { return *await(database->getChannel(slot)); }

    // Opens the screen `State` on `channel` as the settings screen does; gone
    // once the screen has closed.
    template <typename State> QPointer<State> openScreen(const Channel &channel) {
        Navigator::instance().open<State>({.channel = channel});
        // The QPointer turns null by itself when the screen object is deleted, which is how the
        // tests notice that a screen has closed.
        return navigator.top<State>();
    }
    // The name of the channel the screen on top shows, when it is a `State`.
    template <typename State> QString topChannelName() const {
        const State *screen = navigator.top<State>();
        // The placeholder makes a wrong screen fail the comparison with a readable text instead of
        // a null dereference.
        return screen ? screen->channelName() : QStringLiteral("<another screen on top>");
    }
};

TEST_F(ChannelSettingsTest, CountsFollowTheStoreLiveAndDeletingTheHistoryBringsThemToZero) {
    addMessage(QStringLiteral("Bob: hi"));
    addMessage(QStringLiteral("carol: hello"));
    addMessage(QStringLiteral("Bob: again"));
    addMessage(QStringLiteral("mine"), true);
    // Stored under the other channel's secret, so neither its text nor "Dave" may show up in the
    // counts below.
    addMessage(QStringLiteral("Dave: elsewhere"), false, 0, privateSecret);

    ChannelSettingsScreenState settings({.channel = *storedChannel()});
    ASSERT_TRUE(runUntil([&] { return settings.hasCounts(); }));
    // The own message counts as a message but not as a participant, and Bob's two messages give
    // one name: four messages, two participants.
    EXPECT_EQ(settings.messageCount(), 4);
    EXPECT_EQ(settings.participantNames(), QStringList({QStringLiteral("Bob"), QStringLiteral("carol")}));

    addMessage(QStringLiteral("Alice: late"));
    ASSERT_TRUE(runUntil([&] { return settings.messageCount() == 5; }));
    EXPECT_EQ(settings.participantNames(),
              QStringList({QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("carol")}));
    // An own message raises the count to 6 and leaves the three participants alone.
    addMessage(QStringLiteral("mine too"), true);
    ASSERT_TRUE(runUntil([&] { return settings.messageCount() == 6; }));
    EXPECT_EQ(settings.participantCount(), 3);

    // Gives the channel a last-message time, so that its removal along with the history can be
    // seen.
    await(database->updateChannelLastMessageSentOrReceivedAt(secret));
    ASSERT_TRUE(storedChannel()->lastMessageSentOrReceivedAt);
    // The first question is answered no and the second yes, so the two calls below take different
    // paths.
    presenter.confirmAnswers = {false, true};
    settings.deleteMessageHistory();
    // After a refusal no count changes, so the wait is for the screen to become idle before the
    // six rows are checked.
    ASSERT_TRUE(runUntil([&] { return settings.isIdle(); }));
    EXPECT_EQ(storedMessages().size(), 6);
    settings.deleteMessageHistory();
    // The counts reach zero through the same live updates that raised them before.
    ASSERT_TRUE(runUntil([&] { return settings.messageCount() == 0 && settings.participantCount() == 0; }));
    ASSERT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(presenter.confirmations[1].title, QStringLiteral("Delete Message History"));
    EXPECT_EQ(presenter.confirmations[1].message,
              QStringLiteral("Are you sure you want to delete all message history?"));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Messages deleted!"));
    EXPECT_FALSE(storedChannel()->lastMessageSentOrReceivedAt);
    // Another channel's messages stay.
    EXPECT_EQ(await(database->run([](SqlSession &s) {
                  return selectRows<ChannelMessage>(s, QStringLiteral("WHERE \"channel_secret\" = ?"), {privateSecret});
              })).size(),
              1);
}

// The store cuts the names out of the texts itself; each text's name must be
// the one the conversation shows for it.
TEST_F(ChannelSettingsTest, ParticipantNamesAreTheSenderNamesOfTheReceivedTexts) {
    // The texts try the edges of the cut: a repeated name, one differing only in case, a second
    // separator, a colon without a blank, no separator, an empty name, and characters outside the
    // basic plane. Each of those takes two UTF-16 units in a QString but is one code point, so
    // counting in the wrong unit would cut the name in the wrong place.
    const struct {
        QString text;
        bool mine;
    } messages[] = {
        {QStringLiteral("Bob: hi"), false},
        {QStringLiteral("Bob: again"), false},
        {QStringLiteral("bob: lower case is another name"), false},
        {QStringLiteral("Ann: a: b"), false},
        {QStringLiteral("Cy:no blank after the colon"), false},
        {QStringLiteral("no separator at all"), false},
        {QStringLiteral(": nameless"), false},
        {QStringLiteral("Zo\u00eb \U0001F680: beyond the basic plane"), false},
        {QStringLiteral("\U0001F680\U0001F680: two"), false},
        {QStringLiteral("Me: sent from here"), true},
    };
    QList<ChannelMessage> received;
    for (const auto &message : messages) {
        addMessage(message.text, message.mine);
        // Own messages are stored but left out of the expected names, so "Me" must not appear.
        if (message.mine) continue;
        ChannelMessage row;
        // The name is derived from the text alone, so the row needs no other field.
        row.text_ = message.text;
        received.append(row);
    }

    ChannelSettingsScreenState settings({.channel = *storedChannel()});
    ASSERT_TRUE(runUntil([&] { return settings.hasCounts(); }));
    // All ten messages count, the own one included.
    EXPECT_EQ(settings.messageCount(), int64_t(std::size(messages)));
    QStringList expected;
    for (const ChannelMessage &message : received) {
        const QString name = ChannelUtil::getChannelMessageSenderName(message.text_);
        // The comparison is exact, so the second "Bob" is dropped while "bob" stays as a name of
        // its own.
        if (!expected.contains(name)) expected.append(name);
    }
    QStringList names = settings.participantNames();
    // Names equal but for case have no fixed order between them.
    names.sort(Qt::CaseSensitive);
    expected.sort(Qt::CaseSensitive);
    EXPECT_EQ(names, expected);
    // Spelling the names out guards against the store and the helper being wrong in the same way.
    // "Ann: a: b" is cut at the first separator, ": nameless" gives an empty name, and a text
    // without a colon and blank is its own name in full.
    EXPECT_EQ(expected, QStringList({QStringLiteral(""), QStringLiteral("Ann"), QStringLiteral("Bob"),
                                     QStringLiteral("Cy:no blank after the colon"),
                                     QStringLiteral("Zo\u00eb \U0001F680"), QStringLiteral("bob"),
                                     QStringLiteral("no separator at all"), QStringLiteral("\U0001F680\U0001F680")}));
    // Sorted without regard to case.
    const QStringList shown = settings.participantNames();
    // Compares neighbours from the second name on; equal lower-case forms such as "Bob" and "bob"
    // pass in either order.
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1].toLower(), shown[i].toLower()) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(ChannelSettingsTest, TheRowsShowTheStoredChannelAndOnlyNonHashtagChannelsCanBeRenamed) {
    // 7200 seconds is none of the choices the retention screen offers, yet the row still gets a
    // label, "2 Hours".
    await(database->updateChannelMessageRetention(channelAt(2).id, 7200));
    // With both flags off the notification row reads "None".
    await(database->updateChannelNotifications(privateSecret, false, false));
    await(database->upsertChannel(ChannelInfoResponse{3, QStringLiteral("Public"), Constants::publicChannelSecret()}));
    // "#test" in slot 1 does not carry the key of its name: it is a private channel.
    const QByteArray hashtagSecret =
        QByteArray::fromHex(ChannelUtil::getHashtagChannelKey(QStringLiteral("#hikers")).toLatin1());
    await(database->upsertChannel(ChannelInfoResponse{4, QStringLiteral("#hikers"), hashtagSecret}));

    // Slot 2 carries the settings written above, while slots 3 and 4 show the labels of a channel
    // with nothing changed.
    const struct {
        int slot;
        QString typeLabel;
        QString icon;
        bool rename;
        QString notification;
        QString retention;
    } cases[] = {
        {2, QStringLiteral("Private Channel"), QStringLiteral("lock"), true, QStringLiteral("None"),
         QStringLiteral("2 Hours")},
        {3, QStringLiteral("Public Channel"), QStringLiteral("sensors"), true, QStringLiteral("All Messages"),
         QStringLiteral("Keep All")},
        {4, QStringLiteral("Hashtag Channel"), QStringLiteral("tag"), false, QStringLiteral("All Messages"),
         QStringLiteral("Keep All")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        ChannelSettingsScreenState settings({.channel = channelAt(c.slot)});
        ASSERT_TRUE(runUntil([&] { return settings.hasCounts(); }));
        EXPECT_EQ(settings.typeLabel(), c.typeLabel);
        EXPECT_EQ(settings.icon(), c.icon);
        EXPECT_EQ(settings.showRename(), c.rename);
        EXPECT_EQ(settings.notificationLabel(), c.notification);
        EXPECT_EQ(settings.retentionLabel(), c.retention);
    }

    // The shown channel follows the store.
    ChannelSettingsScreenState settings({.channel = channelAt(2)});
    ASSERT_TRUE(runUntil([&] { return settings.hasCounts(); }));
    await(database->updateChannelNotifications(privateSecret, false, true));
    // The rename is written last, so once the new name shows, the notification change before it
    // has arrived as well.
    await(database->renameChannel(privateSecret, QStringLiteral("Crew 2")));
    ASSERT_TRUE(runUntil([&] { return settings.channelName() == QStringLiteral("Crew 2"); }));
    EXPECT_EQ(settings.notificationLabel(), QStringLiteral("Mentions Only"));

    // Each row opens its screen with the latest row.
    const QString latest = QStringLiteral("Crew 2");
    // The screens pile up on the stack, each opened over the one before; only the top one is
    // looked at, and TearDown closes them.
    settings.openNotificationSettings();
    EXPECT_EQ(topChannelName<ChannelNotificationSettingsScreenState>(), latest);
    settings.openRetentionSettings();
    EXPECT_EQ(topChannelName<ChannelMessageRetentionSettingsScreenState>(), latest);
    settings.openBlockedSenders();
    EXPECT_EQ(topChannelName<BlockedChannelSendersScreenState>(), latest);
    settings.openRename();
    EXPECT_EQ(topChannelName<RenameChannelScreenState>(), latest);
    EXPECT_EQ(navigator.top<RenameChannelScreenState>()->name(), latest);
    settings.openParticipants();
    EXPECT_EQ(topChannelName<ChannelParticipantsScreenState>(), latest);
    // The participants screen must open with the same names, in the same order, as the settings
    // screen shows.
    EXPECT_EQ(navigator.top<ChannelParticipantsScreenState>()->participantNames(), settings.participantNames());
}

TEST_F(ChannelSettingsTest, RenameChecksTheNameThenRenamesOnTheRadioAndInTheStore) {
    struct Case {
        const char *what;
        QString typed;
        std::optional<QString> error;
        bool sent;
    };
    // The limit is 31 bytes. The last text has 2 + 31 + 1 = 34 characters and is still accepted,
    // so the blanks are trimmed before the length is checked.
    const Case cases[] = {
        {"blank", QStringLiteral("   "), QStringLiteral("Name is required"), false},
        {"32 bytes", QString(32, u'n'), QStringLiteral("Name too long. 32/31 bytes used."), false},
        {"31 bytes with blanks around", QStringLiteral("  ") + QString(31, u'm') + QStringLiteral(" "), std::nullopt,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Frames and bars are cleared for each case, so that the checks below see only this save.
        radio.clearReceivedFrames();
        presenter.messageBars.clear();
        const QPointer<RenameChannelScreenState> rename = openScreen<RenameChannelScreenState>(channelAt(2));
        ASSERT_TRUE(rename);
        EXPECT_EQ(rename->name(), channelAt(2).name);
        rename->setName(c.typed);
        rename->save();
        // A successful save closes the screen and nulls the pointer, so that is tested first; only
        // a screen still there is asked whether it is idle.
        ASSERT_TRUE(runUntil([&] { return !rename || rename->isIdle(); }));
        // Both refusals come before anything is sent, so the radio must have received no frame at
        // all.
        EXPECT_EQ(radio.receivedFrames().isEmpty(), !c.sent);
        if (c.error) {
            ASSERT_TRUE(rename);
            EXPECT_FALSE(rename->isBusy());
            EXPECT_EQ(presenter.messageBars.back().message, *c.error);
            EXPECT_EQ(navigator.stack.back().name, QStringLiteral("RenameChannelScreen"));
            // A refused save leaves the screen open. It is closed by hand, as the later wait for
            // an empty stack would otherwise never end.
            navigator.closeTop();
            continue;
        }
        // Waits for the bar and the closing together, so the test does not depend on which comes
        // first.
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && navigator.stack.empty(); }));
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Channel has been renamed!"));
        // The trimmed name must have reached both the radio's slot and the store.
        EXPECT_EQ(radio.state().channels[2].name, QString(31, u'm'));
        EXPECT_EQ(channelAt(2).name, QString(31, u'm'));
    }
}

TEST_F(ChannelSettingsTest, RenameFailuresAreShownAndTheScreenStays) {
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString expected;
    };
    // The lambdas only run inside the loop, after the slot has been restored, so each case starts
    // from a working channel and then breaks one thing.
    const Case cases[] = {
        {"secret in no slot", [&] { radio.state().channels[2] = FakeRadioChannel{}; },
         QStringLiteral("Could not find channel to rename!")},
        {"radio refuses", [&] { radio.setReplies(Constants::commandCodes.setChannel, {FakeRadioFrames::error(6)}); },
         QStringLiteral("error")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the channel that the first case empties; this must come before prepare(), or
        // it would undo the failure.
        radio.state().channels[2] = FakeRadioChannel{QStringLiteral("Crew"), privateSecret};
        c.prepare();
        const QPointer<RenameChannelScreenState> rename = openScreen<RenameChannelScreenState>(channelAt(2));
        ASSERT_TRUE(rename);
        rename->setName(QStringLiteral("Other"));
        rename->save();
        ASSERT_TRUE(runUntil([&] { return !rename || rename->isIdle(); }));
        // Unlike after a success, the screen must still be there, which also makes the checks
        // below valid.
        ASSERT_TRUE(rename);
        EXPECT_FALSE(rename->isBusy());
        EXPECT_EQ(presenter.messageBars.back().message, c.expected);
        EXPECT_EQ(navigator.stack.back().name, QStringLiteral("RenameChannelScreen"));
        // The store keeps the old name, as the radio did not take the new one.
        EXPECT_EQ(channelAt(2).name, QStringLiteral("Crew"));
        navigator.closeTop();
        // Without this the refusing reply would stay in force beyond its case.
        radio.resetHandler(Constants::commandCodes.setChannel);
    }
}

TEST_F(ChannelSettingsTest, RetentionRowsStoreTheirSecondsAndPurgeOnlyThatChannelsOlderMessages) {
    const int64_t hourMs = 3600 * 1000;
    const struct {
        // Pairs each row with the seconds it stores; row 7, for example, is 30 * 86400 = 2592000.
        // Row 0 comes last on purpose of the check: it has to remove the value row 7 left, not
        // merely find nothing stored.
        int row;
        std::optional<int64_t> stored;
    } rows[] = {{1, 3600}, {2, 21600}, {3, 43200}, {4, 86400}, {5, 259200}, {6, 604800}, {7, 2592000}, {0, {}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.row);
        const QPointer<ChannelMessageRetentionSettingsScreenState> retention =
            openScreen<ChannelMessageRetentionSettingsScreenState>(*storedChannel());
        ASSERT_TRUE(retention);
        retention->select(row.row);
        // Checked before saving, as the screen may be gone afterwards.
        EXPECT_EQ(retention->selectedIndex(), row.row);
        retention->save();
        // Saved, the screen closes.
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty() && !presenter.messageBars.empty(); }));
        EXPECT_EQ(storedChannel()->messageRetentionDurationSeconds, row.stored);
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Settings Saved!"));
        // Without this the next pass could take the old bar for its own.
        presenter.messageBars.clear();
    }

    // "Keep All" deletes nothing; one hour deletes this channel's older messages only.
    addMessage(QStringLiteral("Bob: old"), false, clock - 2 * hourMs);
    addMessage(QStringLiteral("Bob: recent"), false, clock - hourMs / 2);
    addMessage(QStringLiteral("Dave: old elsewhere"), false, clock - 2 * hourMs, privateSecret);
    const QPointer<ChannelMessageRetentionSettingsScreenState> keepAll =
        openScreen<ChannelMessageRetentionSettingsScreenState>(*storedChannel());
    ASSERT_TRUE(keepAll);
    keepAll->select(0);
    keepAll->save();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    // Both messages of this channel are left; storedMessages() does not count the one stored under
    // the other secret.
    EXPECT_EQ(storedMessages().size(), 2);

    const QPointer<ChannelMessageRetentionSettingsScreenState> hour =
        openScreen<ChannelMessageRetentionSettingsScreenState>(*storedChannel());
    ASSERT_TRUE(hour);
    // Row 1 keeps one hour, so the two-hour-old message goes and the one from half an hour ago
    // stays.
    hour->select(1);
    hour->save();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    ASSERT_EQ(storedMessages().size(), 1);
    EXPECT_EQ(storedMessages()[0].text_, QStringLiteral("Bob: recent"));
    // The other channel's message is just as old as the deleted one, so finding it shows that the
    // purge is limited by secret.
    EXPECT_EQ(await(database->run([](SqlSession &s) {
                  return selectRows<ChannelMessage>(s, QStringLiteral("WHERE \"channel_secret\" = ?"), {privateSecret});
              })).size(),
              1);
}

TEST_F(ChannelSettingsTest, AStoredRetentionOfNoChoiceMarksNoRow) {
    // 7200 seconds lies between the choices of 3600 and 21600 and must not be rounded to either.
    await(database->updateChannelMessageRetention(storedChannel()->id, 7200));
    ChannelMessageRetentionSettingsScreenState retention({.channel = *storedChannel()});
    // -1 marks no row, so the screen does not claim a choice that was never stored.
    EXPECT_EQ(retention.selectedIndex(), -1);
    QStringList labels;
    for (const QVariant &choice : retention.choices())
        labels.append(choice.toMap().value(QStringLiteral("label")).toString());
    // The order matters as well as the wording: the position of a label is the index that select()
    // takes, with "Keep All" at 0 and "1 Hour" at 1.
    EXPECT_EQ(labels, QStringList({QStringLiteral("Keep All"), QStringLiteral("1 Hour"), QStringLiteral("6 Hours"),
                                   QStringLiteral("12 Hours"), QStringLiteral("1 Day"), QStringLiteral("3 Days"),
                                   QStringLiteral("7 Days"), QStringLiteral("30 Days")}));
}

TEST_F(ChannelSettingsTest, NotificationChoicesWriteBothFlags) {
    // Index 0 stands for all messages, 1 for mentions only and 2 for none. New messages on with
    // mentions off has no row of its own: it shows as 0, and saving it unchanged turns both flags
    // on.
    const struct {
        bool storedNew, storedMention;
        int shown;
        int chosen;
        bool writtenNew, writtenMention;
    } cases[] = {
        {true, false, 0, 0, true, true},  // saved unchanged: both flags on
        {true, true, 0, 1, false, true},  // mentions only
        {true, true, 0, 2, false, false}, // none
        {false, false, 2, 0, true, true}, // both off reads none
        {false, true, 1, 1, false, true},
    };
    for (const auto &c : cases) {
        // Written before the screen opens, since storedChannel() below hands the screen the row as
        // it is at that moment.
        await(database->updateChannelNotifications(secret, c.storedNew, c.storedMention));
        const QPointer<ChannelNotificationSettingsScreenState> notifications =
            openScreen<ChannelNotificationSettingsScreenState>(*storedChannel());
        ASSERT_TRUE(notifications);
        // Read before select(), so this is the row derived from the stored flags.
        EXPECT_EQ(notifications->selectedIndex(), c.shown);
        notifications->select(c.chosen);
        notifications->save();
        // Saved, the screen closes.
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
        // Both flags are checked each time, because a save writes the pair and not only the one
        // that changed.
        EXPECT_EQ(storedChannel()->isNewMessageNotificationEnabled, c.writtenNew);
        EXPECT_EQ(storedChannel()->isSelfMentionNotificationEnabled, c.writtenMention);
    }
    // Unlike the retention screen, this one closes without a message when saved.
    EXPECT_TRUE(presenter.messageBars.empty());
}
