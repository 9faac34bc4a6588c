/*
 * Tests the setup flow's state: moving between its pages, when a radio's key is recorded as
 * onboarded, and how the name page reads, checks and sends a name. Setups are opened through the
 * navigator, and a coroutine waiting on each opening sets `closed` when it ends. The name page is
 * made directly on the fixture's connection, reads nothing until start(), and is judged by the
 * frames of code 8 and the message bars.
 */
#include "onboard_fixture.h"

#include "preferences.h"
#include "screens/onboard/set_name_tab_state.h"
#include "screens/onboard/setup_screen_state.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::processEvents;
using testing_support::runUntil;

namespace {

// 32 bytes, recorded in the preferences as 64 lowercase hex characters.
const QByteArray radioKey(32, '\x5A');

class SetupScreenTest : public OnboardFixture {
protected:
    // A setup pushed by the navigator with `key`, and the state it made.
    QPointer<SetupScreenState> openSetup(const QByteArray &key) {
        // The screen is already pushed when open() returns its task, which is why its state can be
        // taken from the navigator straight after.
        _watching.push_back(watch(Navigator::instance().open<SetupScreenState>({.publicKey = key})));
        return navigator.top<SetupScreenState>();
    }
    // Set by watch() and not cleared by openSetup, so a test sets it back to false before an
    // opening whose end it waits for.
    bool closed = false;

private:
    // Takes the task by value, so that the coroutine itself owns what it is waiting on.
    QCoro::Task<void> watch(QCoro::Task<void> opening) {
        co_await std::move(opening);
        closed = true;
    }
    std::vector<QCoro::Task<void>> _watching;
};

TEST_F(SetupScreenTest, PagesHaveTheirTitlesAndTheDotsJumpStraightThere) {
    auto setup = openSetup(radioKey);
    ASSERT_TRUE(setup);
    const QStringList titles = {QStringLiteral("Device Setup"), QStringLiteral("Set Name"),
                                QStringLiteral("Configure Radio"), QStringLiteral("Setup Complete")};
    EXPECT_EQ(setup->getTitle(), titles[0]);
    for (int page = 1; page < 4; ++page) {
        setup->onNext();
        EXPECT_EQ(setup->currentIndex(), page);
        EXPECT_EQ(setup->getTitle(), titles[page]);
    }
    setup->goToPage(0);
    setup->goToPage(3);
    EXPECT_EQ(setup->currentIndex(), 3);
    // Reaching the last page records nothing by itself; that takes onDone or onSkip.
    EXPECT_TRUE(await(Preferences::onboardedPublicKeys().get()).isEmpty());
}

// Done and Skip record the key once and close; back and a setup without a
// key record nothing.
TEST_F(SetupScreenTest, FinishingOrSkippingRecordsTheKeyOnceAndCloses) {
    const QString hex = QString::fromLatin1(radioKey.toHex());
    auto setup = openSetup(radioKey);
    ASSERT_TRUE(setup);
    setup->goToPage(3);
    setup->onDone();
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_EQ(await(Preferences::onboardedPublicKeys().get()), QStringList{hex});

    closed = false;
    // The key is in the list already, so this skip must leave one entry and not add a second.
    auto again = openSetup(radioKey);
    ASSERT_TRUE(again);
    again->onSkip();
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_EQ(await(Preferences::onboardedPublicKeys().get()), QStringList{hex});

    closed = false;
    // Emptied here so that the check at the end covers both the setup without a key and the one
    // left by going back.
    await(Preferences::onboardedPublicKeys().clear());
    auto keyless = openSetup({});
    ASSERT_TRUE(keyless);
    keyless->onSkip();
    ASSERT_TRUE(runUntil([&] { return closed; }));
    auto backed = openSetup(radioKey);
    navigator.closeTop();
    // `closed` is still true from the setup before, so it cannot be waited on here; the pending
    // events are run instead.
    processEvents();
    EXPECT_TRUE(await(Preferences::onboardedPublicKeys().get()).isEmpty());
}

TEST_F(SetupScreenTest, TheNamePageReadsTheRadioAndHidesADefaultHexName) {
    struct Case {
        const char *name;
        QString radioName;
        QString expectedField, expectedDisplay;
    };
    // Eight hex digits count as a name nobody chose: the field is left empty for typing, and the
    // display falls back to "No Name". "Base-1" is not hex and shows as it is in both places.
    const Case cases[] = {
        {"default hex name", QStringLiteral("A1B2C3D4"), QStringLiteral(""), QStringLiteral("No Name")},
        {"a name", QStringLiteral("Base-1"), QStringLiteral("Base-1"), QStringLiteral("Base-1")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        radio.state().name = c.radioName;
        // Otherwise the second case would find the first one's request and fail the check that
        // nothing is read before start().
        radio.clearReceivedFrames();
        SetNameTabState name;
        EXPECT_EQ(name.shortPublicKey(), QStringLiteral("<...>"));
        EXPECT_TRUE(sent(1).isEmpty()); // nothing read until the page is shown
        name.start();
        // The key is the sign that the answer has come, since it changes in both cases. The name
        // field would not do, because it stays empty for a hex name.
        ASSERT_TRUE(runUntil([&] { return name.shortPublicKey() != QStringLiteral("<...>"); }));
        EXPECT_EQ(name.nameText(), c.expectedField);
        EXPECT_EQ(name.displayName(), c.expectedDisplay);
        // The first and last four bytes of the key, in hex.
        EXPECT_EQ(name.shortPublicKey(), QStringLiteral("<5a5a5a5a...5a5a5a5a>"));
    }
}

TEST_F(SetupScreenTest, ANameIsCheckedBeforeItIsSent) {
    struct Case {
        const char *name;
        QString typed;
        QString message;
    };
    // The length is counted in UTF-8 bytes, not characters: U+00E9 takes two, so 16 of them make
    // 32, one over the limit of 31. The blank case is two spaces, which trimming leaves empty.
    const Case cases[] = {
        {"blank", QStringLiteral("  "), QStringLiteral("Name is required")},
        {"colon", QStringLiteral("Base:1"), QStringLiteral("Name must not contain a colon ':'")},
        {"bracket", QStringLiteral("Base [1]"), QStringLiteral("Name must not contain '[' or ']'")},
        {"too long in bytes", QString(16, QChar(0x00E9)),
         QStringLiteral("Name too long. 32/31 bytes used. Try removing emojis.")},
    };
    // One page goes through all the cases, so each refusal must also leave it ready to save again.
    SetNameTabState name;
    QSignalSpy saved(&name, &SetNameTabState::saved);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messageBars.clear();
        name.setNameText(c.typed);
        name.save();
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }, 20s));
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].message, c.message);
        EXPECT_FALSE(name.busy());
    }
    // A name command sent by mistake would have reached the radio by the time this returns, so the
    // empty list below does not depend on timing.
    roundTrip();
    EXPECT_TRUE(sent(8).isEmpty());
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(SetupScreenTest, ASavedNameIsSentTrimmedAndMovesOn) {
    SetNameTabState name;
    QSignalSpy saved(&name, &SetNameTabState::saved);
    name.setNameText(QStringLiteral("  Hilltop  "));
    name.save();
    // Busy from within save() itself, before any event has run.
    EXPECT_TRUE(name.busy());
    ASSERT_TRUE(saved.wait());
    EXPECT_FALSE(name.busy());
    ASSERT_EQ(sent(8).size(), 1);
    // The hex escape ends at the H, which is not a hex digit: the frame is the byte 8 followed by
    // the trimmed name.
    EXPECT_EQ(sent(8).first(), QByteArray("\x08Hilltop"));
    EXPECT_EQ(radio.state().name, QStringLiteral("Hilltop"));
}

TEST_F(SetupScreenTest, ARefusedOrUnansweredNameStaysWithTheError) {
    radio.setReplies(8, {QByteArray::fromHex("0106")});
    SetNameTabState name;
    QSignalSpy saved(&name, &SetNameTabState::saved);
    name.setNameText(QStringLiteral("Hilltop"));
    name.save();
    // The error shows after the busy state ends.
    ASSERT_TRUE(runUntil([&] { return !name.busy() && !presenter.messageBars.empty(); }, 20s));
    ASSERT_EQ(presenter.messageBars.size(), 1u);

    radio.ignore(8);
    // Must come before the save, as it applies to requests sent from now on. With the fixture's
    // usual limits the request might not time out within the 20 s wait.
    expectNoMoreAnswers();
    // Saves again without typing: the refused name is still in the field, or the message would be
    // "Name is required".
    name.save();
    ASSERT_TRUE(runUntil([&] { return !name.busy() && presenter.messageBars.size() > 1; }, 20s));
    // The bars were not cleared, so the first is still the refusal and the second is the timeout.
    ASSERT_EQ(presenter.messageBars.size(), 2u);
    EXPECT_EQ(presenter.messageBars[1].message, QStringLiteral("timeout"));
    EXPECT_EQ(saved.count(), 0);
}

} // namespace
