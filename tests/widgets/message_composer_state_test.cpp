// The message composer's state against the fake radio, its database, the
// recording screen stack and the recording dialog presenter.
#include "widgets/message_composer_state.h"

#include "manager/user_operations_fixture.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "screens/channels/quick_messages_screen_state.h"

#include <QAbstractItemModelTester>
#include <QGeoCoordinate>
#include <QSignalSpy>

using testing_support::await;
using namespace std::chrono_literals;

namespace {
const QByteArray kKey = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
// Built from `kKey`, which must stay defined above it: globals of one file are initialised in the
// order of their definitions.
const QString kKeyHex = QString::fromLatin1(kKey.toHex());

// `radio`, `connection`, `database`, `view` and `presenter` come from the base fixture. The
// composer is created after the base has set these up and destroyed before they are torn down, so
// it never outlives what it works with.
class MessageComposerTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        composer = std::make_unique<MessageComposerState>();
    }
    void TearDown() override {
        composer.reset();
        UserOperationsTest::TearDown();
    }

    // Types `text` into the field, with the cursor at its end.
    void type(const QString &text) { composer->fieldEdited(text, int(text.size())); }

    // Runs the event loop until the composer has no task left. Attaching and starting may finish
    // later than the call, so tests assert this before they check that something did or did not
    // happen.
    bool settled() {
        return testing_support::runUntil([this] { return composer->runningTasks() == 0; });
    }

    // Returns the text of each recorded message bar, oldest first, whatever its kind. The position
    // test reads its information message through it as well.
    QStringList errorMessages() const {
        QStringList messages;
        for (const auto &bar : presenter.messageBars)
            messages.append(bar.message);
        return messages;
    }

    // Makes the current self information one at this position (micro-degrees).
    static void setCurrentSelf(int32_t latitude, int32_t longitude) {
        SelfInfoResponse self;
        self.publicKey = QByteArray(32, '\x5A');
        self.name = QStringLiteral("Fake Radio");
        self.advLat = latitude;
        self.advLon = longitude;
        await(ConnectionManager::setCurrentSelfInfo(self));
    }

    std::unique_ptr<MessageComposerState> composer;
};

// `maxBytes` limits bytes, while the field itself limits characters by the same number. `over` is
// therefore possible for a text the field has accepted.
struct CounterCase {
    const char *name;
    QString typed;
    int maxBytes;
    const char *counter;
    bool over;
};

// Typing past the byte budget is not prevented as long as the number of characters fits; the
// composer reports the excess through the counter and `isOverBudget`. Exactly 150 of 150 bytes is
// still within the budget.
TEST_F(MessageComposerTest, CountsUtf8BytesAgainstTheBudget) {
    const CounterCase cases[] = {
        {"empty", QString(), 150, "0/150", false},
        {"full", QString(150, QLatin1Char('a')), 150, "150/150", false},
        // Eighty characters of two bytes each: well inside the field's limit
        // of characters, over the budget of bytes.
        {"multi-byte", QString(80, QChar(0xE9)), 150, "160/150", true},
        {"emoji", QStringLiteral("\U0001F600"), 3, "4/3", true},
    };
    for (const auto &c : cases) {
        composer = std::make_unique<MessageComposerState>();
        composer->setMaxBytes(c.maxBytes);
        type(c.typed);
        EXPECT_EQ(composer->text(), c.typed) << c.name;
        EXPECT_EQ(composer->counterText(), QString::fromLatin1(c.counter)) << c.name;
        EXPECT_EQ(composer->isOverBudget(), c.over) << c.name;
        // The remainder may go negative: 80 characters of two bytes leave 150 - 160 = -10, and the
        // four-byte emoji leaves 3 - 4 = -1.
        EXPECT_EQ(composer->getRemainingBytes(), c.maxBytes - c.typed.toUtf8().size()) << c.name;
    }
}

// The limit counts what a user sees as one character, not code units or bytes. It applies to edits
// coming from the field; text that the composer sets itself may be longer.
TEST_F(MessageComposerTest, TheFieldHoldsAtMostMaxBytesUserPerceivedCharacters) {
    // Three emoji of two code units each and two joiners: 8 code units that form a single cluster.
    // The flag below is one cluster of 4 units, and "e" with a combining accent is one of 2.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    EXPECT_EQ(MessageComposerState::graphemeCount(family + flag + QStringLiteral("e\u0301")), 3);

    composer->setMaxBytes(3);
    // `edited` reports a text that was accepted. `textSet` tells the field to take over the
    // composer's text, which is needed when an edit was refused and the field shows something
    // else.
    QSignalSpy edited(composer.get(), &MessageComposerState::edited);
    QSignalSpy set(composer.get(), &MessageComposerState::textSet);
    // Three clusters of many code units each fit.
    type(family + flag + family);
    EXPECT_EQ(composer->text(), family + flag + family);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(set.count(), 0);
    // One more is refused while the field is full: the field takes the text back.
    type(family + flag + family + QStringLiteral("x"));
    EXPECT_EQ(composer->text(), family + flag + family);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(set.count(), 1);

    // A paste into a shorter text keeps what fits, whole clusters only.
    composer->setText(QStringLiteral("a"));
    // The paste has 1 + 4 + 8 + 2 = 15 code units in five clusters. With a limit of three, "a",
    // the flag and the family stay and both "z" go. The given cursor 9 lies within the 13 units
    // that are left, so it is kept.
    composer->fieldEdited(QStringLiteral("a") + flag + family + QStringLiteral("zz"), 9);
    EXPECT_EQ(composer->text(), QStringLiteral("a") + flag + family);
    EXPECT_EQ(composer->cursorPosition(), 9);

    // A longer text set by the composer is not cut, and deleting from it is allowed.
    composer->onQuickMessageSelected(QStringLiteral("abcdef"));
    EXPECT_EQ(composer->text(), QStringLiteral("abcdef"));
    // Five characters are still over the limit of three, but the edit makes the text shorter and
    // is accepted. Without that exception a long quick message could not be shortened by hand.
    // "abcdeX" grows again and is refused.
    type(QStringLiteral("abcde"));
    EXPECT_EQ(composer->text(), QStringLiteral("abcde"));
    type(QStringLiteral("abcdeX"));
    EXPECT_EQ(composer->text(), QStringLiteral("abcde"));
}

// `attach` calls one composer method, and `piece` is the text that call has to produce, without
// the blank in front of it.
struct AttachCase {
    const char *name;
    QString before;
    std::function<void(MessageComposerState &)> attach;
    QString piece;
};

// A piece is added whole or not at all, since half a position, contact or link would be useless to
// the receiver. Each case is run at the exact size and again with one byte less.
TEST_F(MessageComposerTest, PiecesGoAtTheEndWithOneBlankAndOnlyWhenTheyFit) {
    // Coordinates are written with six decimals, so -33.8688 becomes "-33.868800". In the channel
    // link the secret is hexadecimal, the "#" of the region is escaped as "%23", and the region
    // parameter is left out when there is none.
    const AttachCase cases[] = {
        {"position on empty text", QString(), [](auto &c) { c.attachPosition(51.5, -0.12); },
         QStringLiteral("51.500000,-0.120000")},
        {"position after two letters", QStringLiteral("ab"), [](auto &c) { c.attachPosition(-33.8688, 151.2093); },
         QStringLiteral("-33.868800,151.209300")},
        {"contact", QString(), [](auto &c) { c.attachContact(kKey, 2, QStringLiteral("Hill")); },
         QStringLiteral("<") + kKeyHex + QStringLiteral(":2:Hill>")},
        {"channel with a region", QStringLiteral("ab"),
         [](auto &c) { c.attachChannel(QStringLiteral("Hikers"), QStringLiteral("#alps"), QByteArray(16, '\x11')); },
         QStringLiteral(
             "trellune://channel/add?name=Hikers&secret=11111111111111111111111111111111&region_scope=%23alps")},
        {"channel without a region", QString(),
         [](auto &c) { c.attachChannel(QStringLiteral("Hikers"), QString(), QByteArray(16, '\x11')); },
         QStringLiteral("trellune://channel/add?name=Hikers&secret=11111111111111111111111111111111")},
    };
    for (const auto &c : cases) {
        const QString expected = c.before.isEmpty() ? c.piece : c.before + QLatin1Char(' ') + c.piece;
        // The blank counts towards the budget. For "ab" and the 21 bytes of
        // "-33.868800,151.209300" the size is 2 + 1 + 21 = 24: accepted with 24, refused with 23.
        const int exact = int(expected.toUtf8().size());
        // Exactly the remaining bytes: accepted, cursor at the end.
        composer = std::make_unique<MessageComposerState>();
        composer->setMaxBytes(exact);
        composer->setText(c.before);
        // Puts the cursor at the front to show that the piece goes to the end of the text
        // regardless, and that the cursor moves there with it.
        composer->setCursorPosition(0);
        QSignalSpy edited(composer.get(), &MessageComposerState::edited);
        c.attach(*composer);
        EXPECT_EQ(composer->text(), expected) << c.name;
        EXPECT_EQ(composer->cursorPosition(), expected.size()) << c.name;
        EXPECT_EQ(edited.count(), 1) << c.name;
        // One byte less: refused, text unchanged.
        composer = std::make_unique<MessageComposerState>();
        composer->setMaxBytes(exact - 1);
        composer->setText(c.before);
        // Created after `setText`, so that it counts only signals caused by the attach call.
        QSignalSpy refused(composer.get(), &MessageComposerState::edited);
        // The presenter is shared by all cases; bars of earlier ones would otherwise appear in the
        // comparison.
        presenter.messageBars.clear();
        c.attach(*composer);
        ASSERT_TRUE(settled());
        EXPECT_EQ(composer->text(), c.before) << c.name;
        EXPECT_EQ(refused.count(), 0) << c.name;
        EXPECT_EQ(errorMessages(), QStringList{QStringLiteral("Message too long")}) << c.name;
    }
}

// The identity is the one in place after the base fixture's setup: a key of 32 bytes 0x5A and the
// name "Fake Radio". The 1 between them is the contact type the composer writes for the own node.
TEST_F(MessageComposerTest, MyContactInfoAttachesTheOwnContactAsAChatUser) {
    composer->attach(QStringLiteral("my_contact_info"));
    EXPECT_EQ(composer->text(), QStringLiteral("<") + QString::fromLatin1(QByteArray(32, '\x5A').toHex()) +
                                    QStringLiteral(":1:Fake Radio>"));
    // Without a current identity nothing happens.
    ConnectionManager::resetForTesting();
    composer->setText({});
    composer->attach(QStringLiteral("my_contact_info"));
    EXPECT_EQ(composer->text(), QString());
}

// `current` is the self information already known to the connection manager, in micro-degrees.
// `info` is the message bar expected, empty when the user is told nothing.
struct PositionCase {
    const char *name;
    // The radio's own answer: position, or silent.
    bool radioAnswers;
    bool connected;
    std::optional<std::pair<int32_t, int32_t>> current;
    QString text;
    QString info;
};

// With a connection the radio is asked first and its answer wins over what is known already.
// Without a connection, or when the answer does not come in time, the current self information is
// used.
TEST_F(MessageComposerTest, OwnPositionComesFromTheRadioElseFromTheCurrentSelfInformation) {
    radio.state().advertLatitude = 47123456;
    radio.state().advertLongitude = 8654321;
    const QString invalid = QStringLiteral("This node doesn't have a valid position");
    // A latitude or longitude of zero makes the position invalid, even if the other one is set,
    // and the user is told so. Having no self information at all ends silently. Scaling is by a
    // million: 47123456 becomes 47.123456.
    const PositionCase cases[] = {
        {"fresh from the radio", true, true, std::pair{1000000, 2000000}, QStringLiteral("47.123456,8.654321"), {}},
        {"radio silent", false, true, std::pair{-1500000, 2500000}, QStringLiteral("-1.500000,2.500000"), {}},
        {"no connection", true, false, std::pair{3000000, 4000000}, QStringLiteral("3.000000,4.000000"), {}},
        {"zero latitude", false, true, std::pair{0, 4000000}, QString(), invalid},
        {"zero longitude", false, false, std::pair{3000000, 0}, QString(), invalid},
        {"nothing known", false, false, std::nullopt, QString(), {}},
    };
    for (const auto &c : cases) {
        // Clears both the connection and the self information of the previous case; the two lines
        // below put back only what this case has.
        ConnectionManager::resetForTesting();
        if (c.connected) ConnectionManager::setCurrentConnection(connection.get());
        if (c.current) setCurrentSelf(c.current->first, c.current->second);
        // How the fake radio reacts outlasts a case, so the answering branch has to restore the
        // handler explicitly after a silent one.
        if (c.radioAnswers) {
            radio.resetHandler(1);
        } else {
            radio.ignore(1);
        }
        presenter.messageBars.clear();
        composer = std::make_unique<MessageComposerState>();
        // Short only where the radio stays silent: an answer may take long on
        // a loaded machine.
        composer->setSelfInfoTimeout(c.radioAnswers ? 30s : 100ms);
        composer->attach(QStringLiteral("my_current_position"));
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(composer->text(), c.text) << c.name;
        EXPECT_EQ(errorMessages(), c.info.isEmpty() ? QStringList() : QStringList{c.info}) << c.name;
    }
    // The timeouts set above belong to single composers; the default stays at three seconds.
    EXPECT_EQ(MessageComposerState::selfInfoTimeout, 3s);
}

// `cursor` is a position in the text, with -1 for a field that has none.
struct MentionCase {
    const char *name;
    QString text;
    int cursor;
    bool enabled;
    QStringList expected;
};

// The query is what stands between the last "@" before the cursor and the cursor itself. Text
// behind the cursor plays no part, so a user can go back and complete an earlier mention.
TEST_F(MessageComposerTest, MentionSuggestionsFollowTheTextBeforeTheCursor) {
    const QStringList names{QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Jimbo")};
    // Matching ignores case and finds the query anywhere in a name: "bo" fits "Bob" and also
    // "Jimbo". In "@al and @bo" with the cursor at 3 the query is "al". Results keep the order in
    // which the names were given.
    const MentionCase cases[] = {
        {"a lone @", QStringLiteral("@"), 1, true, names},
        {"@bo", QStringLiteral("hi @bo"), 6, true, {QStringLiteral("Bob"), QStringLiteral("Jimbo")}},
        {"case", QStringLiteral("hi @BO"), 6, true, {QStringLiteral("Bob"), QStringLiteral("Jimbo")}},
        {"the last @ before the cursor", QStringLiteral("@al and @bo"), 3, true, {QStringLiteral("Alice")}},
        {"no @", QStringLiteral("hello"), 5, true, {}},
        {"no match", QStringLiteral("@zed"), 4, true, {}},
        {"no cursor", QStringLiteral("@"), -1, true, {}},
        {"mentions off", QStringLiteral("@"), 1, false, {}},
    };
    for (const auto &c : cases) {
        composer = std::make_unique<MessageComposerState>();
        composer->setMentionNames(names);
        composer->setMentionsEnabled(c.enabled);
        composer->fieldEdited(c.text, c.cursor);
        EXPECT_EQ(composer->mentionSuggestions(), c.expected) << c.name;
    }
}

TEST_F(MessageComposerTest, ChoosingAMentionReplacesTheQueryAndPutsTheCursorAfterTheBlank) {
    composer->setMentionsEnabled(true);
    composer->setMentionNames({QStringLiteral("Bob"), QStringLiteral("Jimbo")});
    composer->fieldEdited(QStringLiteral("hi @bo, see you"), 6);
    QSignalSpy edited(composer.get(), &MessageComposerState::edited);
    composer->chooseMention(QStringLiteral("Bob"));
    EXPECT_EQ(composer->text(), QStringLiteral("hi @[Bob] , see you"));
    // The "@" stands at 3, and the seven characters of "@[Bob] " replace "@bo", so the cursor
    // lands at 3 + 7 = 10, in front of the comma.
    EXPECT_EQ(composer->cursorPosition(), 10);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(composer->mentionSuggestions().isEmpty());
}

// The return value tells the field whether the key has been dealt with; on false the field handles
// it itself. The last two arguments are the ends of the selection, equal when nothing is selected.
TEST_F(MessageComposerTest, EnterSendsAndShiftEnterReplacesTheSelectionByALineBreak) {
    QSignalSpy sends(composer.get(), &MessageComposerState::sendRequested);
    composer->setText(QStringLiteral("abcd"));
    EXPECT_TRUE(composer->handleKeyPress(Qt::Key_Return, Qt::NoModifier, false, 4, 4));
    EXPECT_EQ(sends.count(), 1);
    // Enter only asks for sending. The composer keeps its text, which leaves it to the receiver of
    // the signal to clear it.
    EXPECT_EQ(composer->text(), QStringLiteral("abcd"));
    // A held Enter's repeats and other keys go on to the field.
    EXPECT_FALSE(composer->handleKeyPress(Qt::Key_Return, Qt::NoModifier, true, 4, 4));
    EXPECT_FALSE(composer->handleKeyPress(Qt::Key_A, Qt::NoModifier, false, 4, 4));
    EXPECT_EQ(sends.count(), 1);

    QSignalSpy set(composer.get(), &MessageComposerState::textSet);
    // The selection may run either way.
    EXPECT_TRUE(composer->handleKeyPress(Qt::Key_Return, Qt::ShiftModifier, false, 3, 1));
    // Positions 1 to 3 of "abcd" are "bc"; the line break takes their place and the cursor goes
    // behind it, to 1 + 1 = 2.
    EXPECT_EQ(composer->text(), QStringLiteral("a\nd"));
    EXPECT_EQ(composer->cursorPosition(), 2);
    EXPECT_EQ(set.count(), 1);
    EXPECT_TRUE(composer->handleKeyPress(Qt::Key_Return, Qt::ShiftModifier, false, 3, 3));
    EXPECT_EQ(composer->text(), QStringLiteral("a\nd\n"));
    EXPECT_EQ(sends.count(), 1);
}

// The chips follow the database while the composer is open: adding, reordering and removing
// favourites needs no second `start`.
TEST_F(MessageComposerTest, FavouriteQuickMessagesAreChipsInTheUsersOrder) {
    // Checks the model's consistency each time it signals a change and aborts the test on a
    // violation, so wrong row notifications are caught even where the texts come out right.
    QAbstractItemModelTester tester(composer->favourites(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int64_t thanks = await(database->insertQuickMessage(QStringLiteral("Thanks"), true));
    const int64_t other = await(database->insertQuickMessage(QStringLiteral("Not a favourite"), false));
    const int64_t omw = await(database->insertQuickMessage(QStringLiteral("On my way"), true));
    composer->start();
    auto texts = [this] {
        QStringList list;
        for (int row = 0; row < composer->favourites()->rowCount(); ++row)
            list.append(
                composer->favourites()->data(composer->favourites()->index(row, 0), Qt::UserRole + 1).toString());
        return list;
    };
    ASSERT_TRUE(testing_support::runUntil([&] { return texts().size() == 2; }));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Thanks"), QStringLiteral("On my way")}));
    EXPECT_TRUE(composer->hasFavourites());

    // Watches from after the first load. The final check for zero means that later changes must
    // come as row operations; a reset would make a view rebuild all its chips.
    QSignalSpy resets(composer->favourites(), &QAbstractItemModel::modelReset);
    QList<QuickMessage> order(3);
    // Each with the place it has now.
    order[0] = {.id = omw, .sortOrder = 2};
    order[1] = {.id = other, .sortOrder = 1};
    order[2] = {.id = thanks, .sortOrder = 0};
    // The new order is the order of the list; the `sortOrder` values in it still describe the old
    // places. "Not a favourite" takes part in the sorting but is filtered out of the chips.
    await(database->updateQuickMessagesOrder(order));
    ASSERT_TRUE(testing_support::runUntil([&] { return texts().constFirst() == QStringLiteral("On my way"); }));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("On my way"), QStringLiteral("Thanks")}));

    composer->selectFavourite(1);
    EXPECT_EQ(composer->text(), QStringLiteral("Thanks"));

    await(database->updateQuickMessageIsFavourite(omw, false));
    await(database->updateQuickMessageIsFavourite(thanks, false));
    ASSERT_TRUE(testing_support::runUntil([&] { return !composer->hasFavourites(); }));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(MessageComposerTest, WithoutADatabaseThereAreNoChips) {
    // Stored first, so that the missing chips below result from the missing database and not from
    // an empty table.
    await(database->insertQuickMessage(QStringLiteral("Thanks"), true));
    testing_support::await(DatabaseManager::resetForTesting());
    composer->start();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(composer->hasFavourites());
}

struct PickerCase {
    const char *action;
    const char *screen;
    QVariantMap arguments;
    QVariant result;
    QString text;
};

// Every picker is run twice, first closed without a result and then answered. Closing must leave
// "ab" as it was. An answer is appended after a blank, except for a quick message, which replaces
// the whole text.
TEST_F(MessageComposerTest, PickersAttachWhatTheyReturnAndNothingWhenClosed) {
    Channel channel;
    channel.name = QStringLiteral("Hikers");
    channel.secret = QByteArray(16, '\x22');
    channel.regionScopeName = QStringLiteral("#alps");
    Contact contact;
    contact.publicKey = kKey;
    // Differs from the types used in the other tests, to show that the shared text carries the
    // contact's own type.
    contact.type = 3;
    contact.advName = QStringLiteral("Advertised");
    // With both names set, the custom one goes into the shared text.
    contact.customName = QStringLiteral("Club room");
    QuickMessage quick;
    quick.text_ = QStringLiteral("On my way");
    const PickerCase cases[] = {
        {"share_channel",
         "ChannelSelectorBottomSheet",
         {},
         QVariant::fromValue(channel),
         QStringLiteral(
             "ab trellune://channel/add?name=Hikers&secret=22222222222222222222222222222222&region_scope=%23alps")},
        {"share_contact",
         "ContactSelectorBottomSheet",
         {},
         QVariant::fromValue(QList<Contact>{contact}),
         QStringLiteral("ab <") + kKeyHex + QStringLiteral(":3:Club room>")},
        {"share_location_from_map",
         "PositionSelectorScreen",
         {},
         QVariant::fromValue(QGeoCoordinate(12.25, -7.5)),
         QStringLiteral("ab 12.250000,-7.500000")},
        {"quick_messages", "QuickMessagesScreen", {}, QVariant::fromValue(quick), QStringLiteral("On my way")},
    };
    for (const auto &c : cases) {
        for (const bool answered : {false, true}) {
            composer->setText(QStringLiteral("ab"));
            view->pushed.clear();
            composer->attach(QString::fromLatin1(c.action));
            ASSERT_EQ(view->stack.size(), 1u) << c.action;
            EXPECT_EQ(view->stack.back().name, QString::fromLatin1(c.screen)) << c.action;
            EXPECT_EQ(view->stack.back().arguments, c.arguments) << c.action;
            // An invalid QVariant is what a screen closed without a choice returns.
            view->closeTop(answered ? c.result : QVariant());
            ASSERT_TRUE(settled());
            EXPECT_EQ(composer->text(), answered ? c.text : QStringLiteral("ab")) << c.action;
        }
    }
}

// These names are also the arguments that `attach` accepts, so an entry renamed in the menu has to
// be renamed there too.
TEST_F(MessageComposerTest, TheAttachMenuListsItsEntriesInOrder) {
    QStringList actions;
    for (const QVariant &entry : composer->attachMenu())
        actions.append(entry.toMap().value(QStringLiteral("action")).toString());
    EXPECT_EQ(actions, (QStringList{QStringLiteral("my_contact_info"), QStringLiteral("my_current_position"),
                                    QStringLiteral("share_channel"), QStringLiteral("share_contact"),
                                    QStringLiteral("share_location_from_map"), QStringLiteral("quick_messages")}));
}

TEST_F(MessageComposerTest, TheFieldTakesTheFocusOnlyWhenThePreferenceAsks) {
    for (const bool autoFocus : {false, true}) {
        await(Preferences::shouldAutoFocusMessageComposer().set(autoFocus));
        // Created after the preference has been written, and new in each round, so the count
        // belongs to one `start` under one setting.
        composer = std::make_unique<MessageComposerState>();
        QSignalSpy focus(composer.get(), &MessageComposerState::focusRequested);
        composer->start();
        // Waiting for the tasks to end gives the zero expected without the preference its meaning:
        // a late request would have arrived by then.
        ASSERT_TRUE(settled());
        EXPECT_EQ(focus.count(), autoFocus ? 1 : 0);
    }
}
} // namespace
