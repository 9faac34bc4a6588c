/*
 * Checks how screens are opened, stacked and closed through the Navigator singleton. A test
 * creates a RecordingNavigatorHost to give the navigator a window, opens screens by type, then
 * compares the host's stack of names, paths, arguments and states with what it expects. Opening
 * returns a future, which completes when that screen closes, when the push is refused or when
 * there is no window to push to. The navigator outlives the single test, so its context comes and
 * goes with the local host object. Later tests add state classes registered with ScreenRegistry
 * and check that a declared screen is matched to the state that names it.
 */
#include "navigation/navigator.h"

#include "navigation/channel_messages_screen.h"
#include "navigation/contact_messages_screen.h"
#include "support/log_capture.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::await;
using testing_support::StandInScreenScope;

namespace {
// Two screens of no interest of their own: one answering text, one a number.
struct PickScreen {
    // The key travels in the route arguments only. There is no path function here, so the path is
    // built from the name: key 7 still gives "/PickScreen".
    struct Args {
        int key = 0;
    };
    using Result = QString;
    static constexpr const char *name = "PickScreen";
    static QVariantMap routeArguments(const Args &args) { return {{QStringLiteral("key"), args.key}}; }
};
struct CountScreen {
    struct Args {};
    using Result = int;
    static constexpr const char *name = "CountScreen";
};

// The scopes are fixture members while hosts are locals of a test body, so a host is destroyed
// before the scopes are. The screens declared further down have no scope here, because they are
// registered through ScreenRegistry or deliberately left without a state.
class NavigatorTest : public ::testing::Test {
protected:
    // Lists the paths from the bottom of the stack to the top, so the screen opened last comes
    // last.
    static QStringList paths(const RecordingNavigatorHost &host) {
        QStringList open;
        for (const auto &screen : host.stack)
            open << screen.path;
        return open;
    }

    StandInScreenScope<PickScreen> pick;
    StandInScreenScope<CountScreen> count;
    StandInScreenScope<ChannelMessagesScreen> channel;
    StandInScreenScope<ContactMessagesScreen> conversation;
};

// Sets the public key alone, which is enough for these tests because the conversation's path is
// built from it.
ContactMessagesScreen::Args conversationWith(const QByteArray &publicKey) {
    ContactMessagesScreen::Args args;
    args.publicKey = publicKey;
    return args;
}
} // namespace

TEST_F(NavigatorTest, OpenCompletesWithTheScreensResultWhenItCloses) {
    RecordingNavigatorHost host;
    EXPECT_TRUE(Navigator::instance().hasContext());
    // The future comes back while the screen is still open. It is not ready until closeTop
    // supplies the text that becomes its typed result.
    auto opened = Navigator::instance().open<PickScreen>({.key = 7});
    testing_support::processEvents();
    // An assertion rather than an expectation, since the lines below index the first entry and
    // must not run on an empty stack.
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack[0].name, QStringLiteral("PickScreen"));
    EXPECT_EQ(host.stack[0].path, QStringLiteral("/PickScreen"));
    EXPECT_EQ(host.stack[0].arguments.value(QStringLiteral("key")), 7);
    EXPECT_FALSE(opened.isReady());
    host.closeTop(QStringLiteral("picked"));
    EXPECT_EQ(await(std::move(opened)), std::optional(QStringLiteral("picked")));
}

TEST_F(NavigatorTest, WithoutAWindowOpenCompletesAtOnce) {
    ASSERT_FALSE(Navigator::instance().hasContext());
    // With no host there is nothing to push to, so the future completes with no value instead of
    // waiting for a screen that could never close.
    EXPECT_EQ(await(Navigator::instance().open<PickScreen>({})), std::nullopt);
    EXPECT_FALSE(Navigator::instance().goBack());
}

TEST_F(NavigatorTest, UnlessOnTopKeepsOneCopyAlwaysPushesAnother) {
    RecordingNavigatorHost host;
    auto first = Navigator::instance().open<CountScreen>({});
    // A CountScreen is already on top, so nothing is pushed. The caller gets nullopt, the same
    // answer as for a screen that was closed without a result.
    auto refused = Navigator::instance().open<CountScreen>({}, Navigator::Push::UnlessOnTop);
    EXPECT_EQ(await(std::move(refused)), std::nullopt);
    EXPECT_EQ(host.stack.size(), 1u);
    auto second = Navigator::instance().open<CountScreen>({}, Navigator::Push::Always);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 2u);
    // Another screen on top lets it be pushed again.
    auto picked = Navigator::instance().open<PickScreen>({});
    // The stack is now CountScreen, CountScreen, PickScreen. CountScreen lies lower down but not
    // on top, so the push goes through and makes four.
    auto third = Navigator::instance().open<CountScreen>({}, Navigator::Push::UnlessOnTop);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 4u);
    // Going back closes the top screen with no result.
    EXPECT_TRUE(Navigator::instance().goBack());
    EXPECT_EQ(await(std::move(third)), std::nullopt);
    EXPECT_EQ(host.stack.size(), 3u);
}

TEST_F(NavigatorTest, ScreensOfAWindowThatWentAwayComplete) {
    // Held by pointer so that the window can be destroyed in the middle of the test, while the
    // future of its open screen is still pending.
    auto host = std::make_unique<RecordingNavigatorHost>();
    auto opened = Navigator::instance().open<PickScreen>({});
    testing_support::processEvents();
    // Destroying the host takes the navigator's context away and must complete the pending future
    // with nullopt, or whoever awaits it would never be resumed.
    host.reset();
    EXPECT_FALSE(Navigator::instance().hasContext());
    EXPECT_EQ(await(std::move(opened)), std::nullopt);
}

TEST_F(NavigatorTest, ScreensThatShowOneThingCarryItInTheirPath) {
    // Three distinct bytes and 29 of 0xff make a 32-byte key, which becomes 64 lowercase hex
    // digits in the path.
    const QByteArray key = QByteArray::fromHex("0a1b2c") + QByteArray(29, '\xff');
    const QString keyHex = QString::fromLatin1(key.toHex());
    RecordingNavigatorHost host;
    // The returned futures are dropped on purpose: a screen stays open without anyone holding its
    // future. The stack is checked with no event processing in between, so the pushes have to
    // happen within open itself.
    Navigator::instance().open<ChannelMessagesScreen>({.channelIdx = 3});
    Navigator::instance().open<ContactMessagesScreen>(conversationWith(key));
    Navigator::instance().open<CountScreen>({});
    ASSERT_EQ(host.stack.size(), 3u);
    EXPECT_EQ(paths(host),
              QStringList({QStringLiteral("/channels/3"), QStringLiteral("/contacts/%1/messages").arg(keyHex),
                           QStringLiteral("/CountScreen")}));
    EXPECT_EQ(host.stack[0].arguments, QVariantMap({{QStringLiteral("channelIdx"), qint64(3)}}));
    // The route argument carries the key as hex text, not as raw bytes, in the same form as in the
    // path.
    EXPECT_EQ(host.stack[1].arguments.value(QStringLiteral("publicKey")), keyHex);
}

TEST_F(NavigatorTest, UnlessOnTopComparesTheWholePath) {
    const QByteArray alice(32, '\x0a'), bob(32, '\x0b');
    const QString alicePath = ContactMessagesScreen::path(conversationWith(alice)),
                  bobPath = ContactMessagesScreen::path(conversationWith(bob));
    RecordingNavigatorHost host;
    // Each step opens a screen unless its path is on top; the stack's paths after it.
    struct Step {
        std::function<void()> open;
        QStringList stack;
    };
    // The key is captured by copy, so the stored function does not depend on the reference
    // parameter after talkTo has returned.
    const auto talkTo = [&](const QByteArray &key) {
        return [&, key] {
            Navigator::instance().open<ContactMessagesScreen>(conversationWith(key), Navigator::Push::UnlessOnTop);
        };
    };
    // The index has to be captured by copy: it is a parameter of the outer lambda and is gone by
    // the time the step runs.
    const auto channelOf = [](qint64 idx) {
        return [idx] {
            Navigator::instance().open<ChannelMessagesScreen>({.channelIdx = idx}, Navigator::Push::UnlessOnTop);
        };
    };
    const QString one = QStringLiteral("/channels/1"), two = QStringLiteral("/channels/2");
    // The steps share one host, so each expected list builds on the one before. The fifth step
    // pushes alice again although her conversation is at the bottom, because only the top path is
    // compared. Channels 1 and 2 are the same screen type but differ in path, so both are pushed.
    const Step steps[] = {
        {talkTo(alice), {alicePath}},
        {talkTo(alice), {alicePath}},
        {talkTo(bob), {alicePath, bobPath}},
        {talkTo(bob), {alicePath, bobPath}},
        {talkTo(alice), {alicePath, bobPath, alicePath}},
        {channelOf(1), {alicePath, bobPath, alicePath, one}},
        {channelOf(2), {alicePath, bobPath, alicePath, one, two}},
        {channelOf(2), {alicePath, bobPath, alicePath, one, two}},
    };
    int index = 0;
    for (const Step &step : steps) {
        step.open();
        EXPECT_EQ(paths(host), step.stack) << "step " << index++;
    }
    EXPECT_EQ(Navigator::instance().topPath(), two);
}

TEST_F(NavigatorTest, ClosingAScreenClosesTheScreensAboveItToo) {
    RecordingNavigatorHost host;
    auto first = Navigator::instance().open<CountScreen>({});
    // The id must be read before the next open, which puts another screen on top.
    const quint64 firstId = Navigator::instance().topId();
    auto picked = Navigator::instance().open<PickScreen>({});
    auto second = Navigator::instance().open<CountScreen>({});
    const quint64 secondId = Navigator::instance().topId();
    auto channel = Navigator::instance().open<ChannelMessagesScreen>({.channelIdx = 4});

    // The screen closes with the result, the one above it with none.
    EXPECT_TRUE(Navigator::instance().closeWithScreensAbove(secondId, 5));
    EXPECT_EQ(await(std::move(second)), std::optional(5));
    // Only completion matters here; the value is not compared.
    await(std::move(channel));
    EXPECT_EQ(paths(host), QStringList({QStringLiteral("/CountScreen"), QStringLiteral("/PickScreen")}));
    EXPECT_EQ(Navigator::instance().topPath(), QStringLiteral("/PickScreen"));

    // A screen that is not open closes nothing.
    EXPECT_FALSE(Navigator::instance().closeWithScreensAbove(secondId, 1));
    EXPECT_EQ(host.stack.size(), 2u);

    // The one left below goes with everything above it.
    EXPECT_TRUE(Navigator::instance().closeWithScreensAbove(firstId, 7));
    // Closing the bottom screen with 7 gives that value to the bottom screen alone. The PickScreen
    // above it completes with nullopt.
    EXPECT_EQ(await(std::move(picked)), std::nullopt);
    EXPECT_EQ(await(std::move(first)), std::optional(7));
    EXPECT_TRUE(host.stack.empty());
    // With the stack empty there is no top path, and the navigator reports an empty string.
    EXPECT_EQ(Navigator::instance().topPath(), QString());
}

TEST_F(NavigatorTest, WithoutAWindowNoScreenCloses) {
    ASSERT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(Navigator::instance().closeWithScreensAbove(1));
    EXPECT_FALSE(Navigator::instance().close(1));
}

TEST_F(NavigatorTest, CloseByIdClosesOnlyTheScreenOnTop) {
    RecordingNavigatorHost host;
    auto picker = Navigator::instance().open<PickScreen>({});
    const quint64 pickerId = Navigator::instance().topId();
    // Zero is what topId gives when nothing is open, so a real screen must have another id.
    ASSERT_NE(pickerId, 0u);
    auto above = Navigator::instance().open<CountScreen>({});
    const quint64 aboveId = Navigator::instance().topId();

    // A screen pushed meanwhile is never popped in the picker's place.
    EXPECT_FALSE(Navigator::instance().close(pickerId, QStringLiteral("late")));
    EXPECT_EQ(host.stack.size(), 2u);
    // The refused close must leave the picker's future pending as well, so that it can still
    // answer "chosen" below.
    EXPECT_FALSE(picker.isReady());

    EXPECT_TRUE(Navigator::instance().close(aboveId, 3));
    EXPECT_EQ(await(std::move(above)), std::optional(3));
    EXPECT_TRUE(Navigator::instance().close(pickerId, QStringLiteral("chosen")));
    EXPECT_EQ(await(std::move(picker)), std::optional(QStringLiteral("chosen")));
    EXPECT_TRUE(host.stack.empty());
    EXPECT_EQ(Navigator::instance().topId(), 0u);

    // A screen that is gone closes nothing.
    EXPECT_FALSE(Navigator::instance().close(pickerId, 1));
    // Zero equals topId on the empty stack, yet it must not count as a match for an open screen.
    EXPECT_FALSE(Navigator::instance().close(0, 1));
}

namespace {
// A screen opened by its state type: made from its arguments, answering text.
class NoteScreenState : public QObject, public NavigatedState {
public:
    struct Args {
        int note = 0;
    };
    using Result = QString;
    static const ScreenRegistration &registration;
    // Counts constructions, which lets a test prove that a refused open builds no state. It is
    // static and keeps its value between tests, so the test that reads it resets it first.
    static inline int made = 0;

    explicit NoteScreenState(Args args) : note(args.note) { ++made; }
    static QString path(const Args &args) { return QStringLiteral("/notes/%1").arg(args.note); }
    static QVariantMap routeArguments(const Args &args) { return {{QStringLiteral("note"), args.note}}; }

    const int note;
};
// Registration runs as this reference is initialised. It is defined outside the class, where
// NoteScreenState is a complete type.
const ScreenRegistration &NoteScreenState::registration = ScreenRegistry::add<NoteScreenState>("NoteScreen");
} // namespace

TEST_F(NavigatorTest, AStateTypeOpensItsScreenWithItsArgumentsAndAnswersItsTypedResult) {
    NoteScreenState::made = 0;
    {
        // Without a window nothing is made.
        EXPECT_EQ(await(Navigator::instance().open<NoteScreenState>({.note = 1})), std::nullopt);
        EXPECT_EQ(NoteScreenState::made, 0);
    }
    RecordingNavigatorHost host;
    auto picked = Navigator::instance().open<NoteScreenState>({.note = 7});
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("NoteScreen"));
    EXPECT_EQ(host.stack.back().path, QStringLiteral("/notes/7"));
    EXPECT_EQ(host.stack.back().arguments, QVariantMap({{QStringLiteral("note"), 7}}));
    // The host keeps the state through a base type, so the cast both reaches the note and proves
    // which class was built.
    auto *state = dynamic_cast<NoteScreenState *>(host.stack.back().state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->note, 7);
    // The state knows the id of its own screen, which is what lets it be closed by id below.
    EXPECT_EQ(state->screenId(), Navigator::instance().topId());

    // The same path on top is not opened again, and no state is made for it.
    auto again = Navigator::instance().open<NoteScreenState>({.note = 7}, Navigator::Push::UnlessOnTop);
    EXPECT_EQ(await(std::move(again)), std::nullopt);
    EXPECT_EQ(NoteScreenState::made, 1);

    EXPECT_TRUE(Navigator::instance().close(state->screenId(), QVariant::fromValue(QStringLiteral("kept"))));
    EXPECT_EQ(await(std::move(picked)), std::optional(QStringLiteral("kept")));

    // Going back, or a result of another type, answers none.
    auto back = Navigator::instance().open<NoteScreenState>({.note = 8});
    host.closeTop();
    EXPECT_EQ(await(std::move(back)), std::nullopt);
    auto mistyped = Navigator::instance().open<NoteScreenState>({.note = 9});
    // QVariant could convert the number 42 to the text "42", but the result is expected to be
    // dropped: an int is not accepted where the screen answers a QString.
    host.closeTop(QVariant(42));
    EXPECT_EQ(await(std::move(mistyped)), std::nullopt);
    EXPECT_TRUE(ScreenRegistry::find(QStringLiteral("NoteScreen")));
}

namespace {
// A screen declared apart from its state, as code outside the interface
// opens it; only the first is implemented.
struct LabelScreen {
    struct Args {
        QString label;
    };
    using Result = int;
    static constexpr const char *name = "LabelScreen";
    // The label is appended as it stands, so "north" gives "/labels/north".
    static QString path(const Args &args) { return QStringLiteral("/labels/") + args.label; }
};
struct UnbuiltScreen {
    struct Args {};
    using Result = void;
    static constexpr const char *name = "UnbuiltScreen";
};

class LabelScreenState : public QObject, public NavigatedState {
public:
    using Screen = LabelScreen;
    using Args = LabelScreen::Args;
    using Result = int;
    static const ScreenRegistration &registration;

    explicit LabelScreenState(Args args) : label(std::move(args.label)) {}

    const QString label;
};
// No name is passed. The Screen alias in the class links the state to LabelScreen, and the shared
// Args type means that the arguments given for the declaration fit the state's constructor.
const ScreenRegistration &LabelScreenState::registration = ScreenRegistry::add<LabelScreenState>();
} // namespace

TEST_F(NavigatorTest, ADeclaredScreenOpensTheStateThatImplementsItAndAnUnbuiltOneMakesNothing) {
    RecordingNavigatorHost host;
    EXPECT_TRUE(Navigator::hasScreen<LabelScreen>());
    EXPECT_TRUE(Navigator::instance().hasScreen(QStringLiteral("LabelScreen")));
    auto picked = Navigator::instance().open<LabelScreen>({.label = QStringLiteral("north")});
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("LabelScreen"));
    EXPECT_EQ(host.stack.back().path, QStringLiteral("/labels/north"));
    auto *state = dynamic_cast<LabelScreenState *>(host.stack.back().state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->label, QStringLiteral("north"));
    EXPECT_EQ(state->screenId(), Navigator::instance().topId());
    host.closeTop(QVariant(3));
    EXPECT_EQ(await(std::move(picked)), std::optional(3));

    // Both lookups, by type and by name, must agree that a bare declaration is not a usable
    // screen.
    EXPECT_FALSE(Navigator::hasScreen<UnbuiltScreen>());
    EXPECT_FALSE(Navigator::instance().hasScreen(QStringLiteral("UnbuiltScreen")));
    // Made before the open so that the message logged during it is captured.
    LogCapture log;
    // The result type is void, so there is no value to check. Awaiting shows that the future
    // completes even though no screen was opened.
    await(Navigator::instance().open<UnbuiltScreen>({}));
    EXPECT_TRUE(host.stack.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] no screen implements UnbuiltScreen")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

namespace {
// A declared screen whose state registers by its name alone instead of
// naming the declaration: nothing ties its arguments to the declaration's.
struct NamedOnlyScreen {
    struct Args {
        QString label;
    };
    using Result = void;
    static constexpr const char *name = "NamedOnlyScreen";
};

class NamedOnlyScreenState : public QObject, public NavigatedState {
public:
    struct Args {
        std::vector<int> counts;
    };
    using Result = int;
    static const ScreenRegistration &registration;

    explicit NamedOnlyScreenState(Args args) : counts(std::move(args.counts)) {}

    const std::vector<int> counts;
};
// Uses the same name as the declaration, but the class has no Screen alias, so the two share
// nothing but the text.
const ScreenRegistration &NamedOnlyScreenState::registration =
    ScreenRegistry::add<NamedOnlyScreenState>("NamedOnlyScreen");
} // namespace

TEST_F(NavigatorTest, AStateRegisteredByNameDoesNotImplementTheScreenDeclaredUnderThatName) {
    RecordingNavigatorHost host;
    // The lookup by type has to say no although the name is registered. A match on the name alone
    // would pair a QString label with a constructor that expects a vector of ints.
    EXPECT_FALSE(Navigator::hasScreen<NamedOnlyScreen>());
    LogCapture log;
    await(Navigator::instance().open<NamedOnlyScreen>({.label = QStringLiteral("north")}));
    EXPECT_TRUE(host.stack.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] no screen implements NamedOnlyScreen")))
        << log.lines().join(QLatin1Char('\n')).toStdString();

    // Opened by its own state type it is the screen it always was.
    auto opened = Navigator::instance().open<NamedOnlyScreenState>({.counts = {1, 2}});
    ASSERT_EQ(host.stack.size(), 1u);
    auto *state = dynamic_cast<NamedOnlyScreenState *>(host.stack.back().state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->counts, std::vector<int>({1, 2}));
    // The result follows the state's own type, int, not the void of the declaration with the same
    // name, so 5 arrives as the answer.
    host.closeTop(QVariant(5));
    EXPECT_EQ(await(std::move(opened)), std::optional(5));
}
