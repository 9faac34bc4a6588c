// The quick messages screens' states over the store.
#include "channel_conversation_fixture.h"

#include "screens/channels/add_quick_message_screen_state.h"
#include "screens/channels/quick_messages_screen_state.h"
#include "widgets/message_composer_state.h"

#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Reads the table itself, by sort order with the id breaking ties, so the tests compare with what
// was saved and not with what a screen's model happens to show.
QList<QuickMessage> storedQuickMessages(Database &database) {
    return await(database.run([](SqlSession &session) {
        return selectRows<QuickMessage>(session, QStringLiteral("ORDER BY \"sort_order\", \"id\""));
    }));
}
} // namespace

class QuickMessagesTest : public ChannelConversationTest {
protected:
    // Stores the five texts one after another. Each insert is awaited before the next starts, so
    // "one" gets sort order 0 and "five" gets 4.
    void addFive() {
        for (const char *text : {"one", "two", "three", "four", "five"})
            await(database->insertQuickMessage(QString::fromLatin1(text), false));
    }
};

TEST_F(QuickMessagesTest, SavingTrimsRequiresTextAndKeepsTheOrderOnEdit) {
    {
        // The task from open() is kept, because it is awaited further down once the screen has
        // closed.
        QCoro::Task<void> screen = Navigator::instance().open<AddQuickMessageScreenState>({});
        // A QPointer turns null when the screen is deleted, so the test never holds a dangling
        // pointer to a screen that closes itself.
        const QPointer<AddQuickMessageScreenState> add = navigator.top<AddQuickMessageScreenState>();
        ASSERT_TRUE(add);
        EXPECT_EQ(add->title(), QStringLiteral("Add Quick Message"));
        EXPECT_TRUE(add->isFavourite());
        // Three spaces are empty once trimmed, so this save has to be refused.
        add->setText(QStringLiteral("   "));
        add->save();
        // Waiting for idle gives any pending write time to finish, so the empty table below means
        // a refusal and not a save still under way.
        ASSERT_TRUE(runUntil([&] { return add->isIdle(); }));
        EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Message is required"));
        EXPECT_TRUE(storedQuickMessages(*database).isEmpty());
        // Refused, the screen stays with its bar.
        EXPECT_EQ(navigator.stack.size(), 1u);
        EXPECT_FALSE(presenter.events.contains(QStringLiteral("closeAll")));
        add->setText(QStringLiteral("  on my way  "));
        add->save();
        // Here the emptied stack is the sign of success. The same call with blank text left one
        // screen on it.
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
        // Saved, the bar and any dialog close with the screen.
        EXPECT_EQ(presenter.events.back(), QStringLiteral("closeAll"));
        await(std::move(screen));
    }
    // Inserted straight into the store, this row shows how the order is handed out: the saved
    // message has 0, the next one gets 1.
    await(database->insertQuickMessage(QStringLiteral("second"), false));
    QList<QuickMessage> rows = storedQuickMessages(*database);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text_, QStringLiteral("on my way"));
    EXPECT_TRUE(rows[0].isFavourite);
    EXPECT_EQ(rows[0].sortOrder, 0);
    EXPECT_EQ(rows[1].sortOrder, 1);

    // Edited from the list's row menu.
    QuickMessagesScreenState list({});
    // The list loads its rows asynchronously, and edit(0) needs row 0 to be there.
    ASSERT_TRUE(runUntil([&] { return list.quickMessages()->rowCount() == 2; }));
    list.edit(0);
    const QPointer<AddQuickMessageScreenState> edit = navigator.top<AddQuickMessageScreenState>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), QStringLiteral("Edit Quick Message"));
    EXPECT_EQ(edit->text(), QStringLiteral("on my way"));
    EXPECT_TRUE(edit->isFavourite());
    // Text and favourite both change while the sort order has to stay 0, so "running late" must
    // still come first, ahead of "second".
    edit->setText(QStringLiteral("running late"));
    edit->setFavourite(false);
    edit->save();
    ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }));
    rows = storedQuickMessages(*database);
    EXPECT_EQ(rows[0].text_, QStringLiteral("running late"));
    EXPECT_FALSE(rows[0].isFavourite);
    EXPECT_EQ(rows[0].sortOrder, 0);
}

TEST_F(QuickMessagesTest, TheTextStopsAt150UserPerceivedCharacters) {
    AddQuickMessageScreenState add({});
    // A flag is two code points, four UTF-16 units, one character.
    const QString flag = QStringLiteral("\U0001F1F3\U0001F1FF");
    // The 160 flags are 640 UTF-16 units, and 150 of them, 600 units, must remain. A limit counted
    // in code points would keep 75 flags, and one counted in UTF-16 units would cut in the middle
    // of the 38th.
    add.setText(flag.repeated(160));
    EXPECT_EQ(add.characterCount(), 150);
    EXPECT_EQ(add.text(), flag.repeated(150));
    // One plain letter over the limit, where units, code points and characters all agree, loses
    // just that last letter.
    add.setText(QString(151, QLatin1Char('a')));
    EXPECT_EQ(add.text(), QString(150, QLatin1Char('a')));
}

TEST_F(QuickMessagesTest, ReorderingRewritesOnlyTheRowsThatMoved) {
    addFive();
    QuickMessagesScreenState state({});
    ASSERT_TRUE(runUntil([&] { return state.quickMessages()->rowCount() == 5; }));
    // This copy is the reference for both moves below, compared row by row with QuickMessage's
    // equality.
    const QList<QuickMessage> before = storedQuickMessages(*database);

    // A move onto its own place must leave the stored rows equal to the copy.
    state.move(2, 2);
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_EQ(storedQuickMessages(*database), before);

    // "three" goes from index 2 to the front, so "one" and "two" each slip down by one. Only
    // orders 0 to 2 change owners.
    state.move(2, 0);
    // Shown at once, before the store answers.
    EXPECT_EQ(state.quickMessages()->data(state.quickMessages()->index(0, 0), Qt::UserRole + 2).toString(),
              QStringLiteral("three"));
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    const QList<QuickMessage> after = storedQuickMessages(*database);
    QStringList texts;
    QList<int64_t> orders;
    for (const QuickMessage &row : after) {
        texts.append(row.text_);
        orders.append(row.sortOrder);
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("three"), QStringLiteral("one"), QStringLiteral("two"),
                                  QStringLiteral("four"), QStringLiteral("five")}));
    // The orders stay dense from 0 after the move, with no gap where "three" used to be.
    EXPECT_EQ(orders, QList<int64_t>({0, 1, 2, 3, 4}));
    // "four" and "five" kept their rows untouched.
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
}

TEST_F(QuickMessagesTest, DismissedConfirmationsChangeNothingAndATapPicksTheMessage) {
    addFive();
    QuickMessagesScreenState quick({});
    ASSERT_TRUE(runUntil([&] { return quick.quickMessages()->rowCount() == 5; }));
    // One refusal for each of the two calls below, remove() and then removeAll().
    presenter.confirmAnswers = {false, false};
    quick.remove(0);
    quick.removeAll();
    ASSERT_TRUE(runUntil([&] { return quick.isIdle(); }));
    // Two recorded confirmations show that both calls really asked. Without this check, five
    // remaining rows could also mean that neither call did anything.
    EXPECT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(storedQuickMessages(*database).size(), 5);

    quick.toggleFavourite(1);
    ASSERT_TRUE(runUntil([&] { return storedQuickMessages(*database)[1].isFavourite; }));

    // Opened from the composer's menu, the tapped quick message, as the
    // screen answers it, becomes the composer's text.
    MessageComposerState composer;
    // The draft is there to show that a pick replaces the composer's text: the result is "four",
    // not "draft" with "four" added.
    composer.setText(QStringLiteral("draft"));
    composer.attach(QStringLiteral("quick_messages"));
    ASSERT_EQ(navigator.stack.size(), 1u);
    const QPointer<QuickMessagesScreenState> picker = navigator.top<QuickMessagesScreenState>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(runUntil([&] { return picker->quickMessages()->rowCount() == 5; }));
    // Rows count from 0, so index 3 is "four".
    picker->pick(3);
    ASSERT_TRUE(runUntil([&] { return composer.text() == QStringLiteral("four"); }));
    EXPECT_TRUE(navigator.stack.empty());

    // This time the answer is yes, and the list opened at the start of the test has to empty
    // itself without being reopened.
    presenter.confirmAnswers = {true};
    quick.removeAll();
    ASSERT_TRUE(runUntil([&] { return quick.quickMessages()->rowCount() == 0; }));
    EXPECT_TRUE(quick.isEmpty());
}
