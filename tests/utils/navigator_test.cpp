/*
 * Checks the navigator, a process-wide object that pushes screens onto the stack of a window and
 * hands back a task for each result. A recording host stands for the window: while it lives the
 * navigator has a context, and its stack shows what was opened. A typical test opens a screen,
 * closes it through the host or the navigator, and awaits the task. Routes are told apart by their
 * path, open screens by an id. The later tests open screens by type, with typed arguments and
 * results, through a registry filled during static initialisation.
 */
#include "utils/navigator.h"

#include "support/log_capture.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/channel_messages_screen.h"

#include <gtest/gtest.h>

using testing_support::await;

namespace {
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only registered names can be opened. SetUp runs before every test while the navigator
        // lives on, so the same names are registered again and again.
        Navigator::instance().registerScreen(QStringLiteral("ContactScreen"));
        Navigator::instance().registerScreen(QStringLiteral("DiscoverScreen"));
        Navigator::instance().registerScreen(QStringLiteral("ChannelMessagesScreen"));
        Navigator::instance().registerScreen(QStringLiteral("ContactMessagesScreen"));
    }

    // Lists the paths of the open screens from the bottom of the stack to the top.
    static QStringList paths(const RecordingNavigatorHost &host) {
        QStringList open;
        for (const auto &screen : host.stack)
            open << screen.path;
        return open;
    }
};

// The route a channel's conversation is pushed with.
Route channelRoute(qint64 channelIdx) {
    const ChannelMessagesScreen::Args args{.channelIdx = channelIdx};
    return {QString::fromLatin1(ChannelMessagesScreen::name), ChannelMessagesScreen::path(args),
            ChannelMessagesScreen::routeArguments(args)};
}
} // namespace

TEST_F(NavigatorTest, OpenCompletesWithTheScreensResultWhenItCloses) {
    // Constructing the host is enough to give the navigator its context; nothing has to be passed
    // over.
    RecordingNavigatorHost host;
    EXPECT_TRUE(Navigator::instance().hasContext());
    auto opened = Navigator::instance().open(QStringLiteral("ContactScreen"), {{QStringLiteral("key"), 7}});
    testing_support::processEvents();
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack[0].name, QStringLiteral("ContactScreen"));
    EXPECT_EQ(host.stack[0].arguments.value(QStringLiteral("key")), 7);
    // The task stays pending as long as the screen is open, so its result can only come from
    // closing it.
    EXPECT_FALSE(opened.isReady());
    host.closeTop(QStringLiteral("picked"));
    EXPECT_EQ(await(std::move(opened)), QVariant(QStringLiteral("picked")));
}

TEST_F(NavigatorTest, UnknownNamesAreLoggedAndNothingElseHappens) {
    RecordingNavigatorHost host;
    LogCapture log;
    // An invalid QVariant stands for "no result", so a caller awaiting an unknown screen goes on
    // instead of waiting forever.
    EXPECT_FALSE(await(Navigator::instance().open(QStringLiteral("NoSuchScreen"))).isValid());
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] unknown screen: NoSuchScreen")))
        << log.lines().join('\n').toStdString();
}

TEST_F(NavigatorTest, WithoutAWindowOpenCompletesAtOnce) {
    // The test means nothing if a host is still alive, so this is asserted before anything is
    // opened.
    ASSERT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(await(Navigator::instance().open(QStringLiteral("ContactScreen"))).isValid());
    EXPECT_FALSE(Navigator::instance().goBack());
}

TEST_F(NavigatorTest, UnlessOnTopKeepsOneCopyAlwaysPushesAnother) {
    RecordingNavigatorHost host;
    auto first = Navigator::instance().open(QStringLiteral("DiscoverScreen"));
    auto refused = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::UnlessOnTop);
    // A refused push completes at once with no result; it does not join the task of the copy
    // already on top.
    EXPECT_FALSE(await(std::move(refused)).isValid());
    EXPECT_EQ(host.stack.size(), 1u);
    auto second = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::Always);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 2u);
    // Another screen on top lets the name be pushed again.
    auto contact = Navigator::instance().open(QStringLiteral("ContactScreen"));
    // The stack is now Discover, Discover, Contact. Only the top is compared, so the two copies
    // further down do not prevent this push.
    auto third = Navigator::instance().open(QStringLiteral("DiscoverScreen"), {}, Navigator::Push::UnlessOnTop);
    testing_support::processEvents();
    EXPECT_EQ(host.stack.size(), 4u);
    // Going back closes the top screen with no result.
    EXPECT_TRUE(Navigator::instance().goBack());
    EXPECT_FALSE(await(std::move(third)).isValid());
    EXPECT_EQ(host.stack.size(), 3u);
}

TEST_F(NavigatorTest, ScreensOfAWindowThatWentAwayComplete) {
    auto host = std::make_unique<RecordingNavigatorHost>();
    auto opened = Navigator::instance().open(QStringLiteral("ContactScreen"));
    testing_support::processEvents();
    // The window goes away with its screen still open; the pending task has to complete without a
    // result, or the code awaiting it would hang.
    host.reset();
    EXPECT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(await(std::move(opened)).isValid());
}

TEST(RouteTest, ScreensThatShowOneThingCarryItInTheirPath) {
    // Three chosen bytes and 29 of 0xff make a 32-byte key, which appears in the path and in the
    // arguments as 64 lowercase hex digits.
    const QByteArray key = QByteArray::fromHex("0a1b2c") + QByteArray(29, '\xff');
    const QString keyHex = QString::fromLatin1(key.toHex());
    struct Case {
        Route route;
        QString name, path;
        QVariantMap arguments;
    } cases[] = {
        {channelRoute(3),
         QStringLiteral("ChannelMessagesScreen"),
         QStringLiteral("/channels/3"),
         {{QStringLiteral("channelIdx"), qint64(3)}}},
        {Route::contactMessages(key),
         QStringLiteral("ContactMessagesScreen"),
         QStringLiteral("/contacts/%1/messages").arg(keyHex),
         {{QStringLiteral("publicKey"), keyHex}}},
        {Route::screen(QStringLiteral("DiscoverScreen")),
         QStringLiteral("DiscoverScreen"),
         QStringLiteral("/DiscoverScreen"),
         {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.route.name, c.name);
        EXPECT_EQ(c.route.path, c.path);
        EXPECT_EQ(c.route.arguments, c.arguments) << c.path.toStdString();
    }
}

// Of the eight steps five push a screen. Bob's conversation opens over Alice's because the paths
// differ, though both have the same screen name. Alice's opens a second time once Bob's covers it,
// since copies below the top do not count.
TEST_F(NavigatorTest, UnlessOnTopComparesTheWholeRoute) {
    const QByteArray alice(32, '\x0a'), bob(32, '\x0b');
    const QString alicePath = Route::contactMessages(alice).path, bobPath = Route::contactMessages(bob).path;
    RecordingNavigatorHost host;
    // Each step opens a route unless it is on top; the stack's paths after it.
    struct Step {
        Route route;
        QStringList stack;
    } steps[] = {
        {Route::contactMessages(alice), {alicePath}},
        {Route::contactMessages(alice), {alicePath}},
        {Route::contactMessages(bob), {alicePath, bobPath}},
        {Route::contactMessages(bob), {alicePath, bobPath}},
        {Route::contactMessages(alice), {alicePath, bobPath, alicePath}},
        {channelRoute(1), {alicePath, bobPath, alicePath, QStringLiteral("/channels/1")}},
        {channelRoute(2),
         {alicePath, bobPath, alicePath, QStringLiteral("/channels/1"), QStringLiteral("/channels/2")}},
        {channelRoute(2),
         {alicePath, bobPath, alicePath, QStringLiteral("/channels/1"), QStringLiteral("/channels/2")}},
    };
    // Keeps the tasks until the end of the test; those of the screens that were opened are still
    // pending then.
    std::vector<QCoro::Task<QVariant>> opened;
    for (Step &step : steps) {
        // Copied first because the route is moved into open, and the failure message still needs
        // its path.
        const QString path = step.route.path;
        opened.push_back(Navigator::instance().open(std::move(step.route), Navigator::Push::UnlessOnTop));
        // Checked without turning the event loop, so the push has to reach the host inside the
        // call to open.
        EXPECT_EQ(paths(host), step.stack) << path.toStdString();
    }
    EXPECT_EQ(Navigator::instance().topPath(), QStringLiteral("/channels/2"));
}

TEST_F(NavigatorTest, ClosingANamedScreenClosesTheScreensAboveItToo) {
    RecordingNavigatorHost host;
    auto first = Navigator::instance().open(QStringLiteral("DiscoverScreen"));
    auto contact = Navigator::instance().open(QStringLiteral("ContactScreen"));
    auto second = Navigator::instance().open(QStringLiteral("DiscoverScreen"));
    // From the bottom the stack is now Discover, Contact, Discover, channel 4. The first
    // closeScreen finds the upper Discover and removes two screens; the second finds the lower one
    // and removes the remaining two.
    auto channel = Navigator::instance().open(channelRoute(4));

    // The topmost copy closes with the result, the screen above it with none.
    EXPECT_TRUE(Navigator::instance().closeScreen(QStringLiteral("DiscoverScreen"), QStringLiteral("done")));
    EXPECT_EQ(await(std::move(second)), QVariant(QStringLiteral("done")));
    EXPECT_FALSE(await(std::move(channel)).isValid());
    EXPECT_EQ(paths(host), QStringList({QStringLiteral("/DiscoverScreen"), QStringLiteral("/ContactScreen")}));
    EXPECT_EQ(Navigator::instance().topPath(), QStringLiteral("/ContactScreen"));

    // A name that is not open closes nothing.
    EXPECT_FALSE(Navigator::instance().closeScreen(QStringLiteral("ChannelMessagesScreen"), 1));
    // Asking for a name that is not open leaves the stack as it was; it does not fall back to
    // closing the top screen.
    EXPECT_EQ(host.stack.size(), 2u);

    // The one left below goes with everything above it.
    EXPECT_TRUE(Navigator::instance().closeScreen(QStringLiteral("DiscoverScreen"), 7));
    EXPECT_FALSE(await(std::move(contact)).isValid());
    EXPECT_EQ(await(std::move(first)), QVariant(7));
    EXPECT_TRUE(host.stack.empty());
    // With no screen open the top path is empty.
    EXPECT_EQ(Navigator::instance().topPath(), QString());
}

TEST_F(NavigatorTest, WithoutAWindowNoScreenCloses) {
    ASSERT_FALSE(Navigator::instance().hasContext());
    EXPECT_FALSE(Navigator::instance().closeScreen(QStringLiteral("ContactScreen")));
}

TEST_F(NavigatorTest, CloseByIdClosesOnlyTheScreenOnTop) {
    RecordingNavigatorHost host;
    auto picker = Navigator::instance().open(QStringLiteral("ContactScreen"));
    // Read straight after opening, while the picker is still on top; a later read would give the
    // id of whatever covers it.
    const quint64 pickerId = Navigator::instance().topId();
    ASSERT_NE(pickerId, 0u);
    auto above = Navigator::instance().open(QStringLiteral("DiscoverScreen"));
    const quint64 aboveId = Navigator::instance().topId();

    // A screen pushed meanwhile is never popped in the picker's place.
    EXPECT_FALSE(Navigator::instance().close(pickerId, QStringLiteral("late")));
    EXPECT_EQ(host.stack.size(), 2u);
    // The refused close also drops its result "late": the picker's task is still pending and can
    // later complete with "chosen".
    EXPECT_FALSE(picker.isReady());

    EXPECT_TRUE(Navigator::instance().close(aboveId, 3));
    EXPECT_EQ(await(std::move(above)), QVariant(3));
    EXPECT_TRUE(Navigator::instance().close(pickerId, QStringLiteral("chosen")));
    EXPECT_EQ(await(std::move(picker)), QVariant(QStringLiteral("chosen")));
    EXPECT_TRUE(host.stack.empty());
    // 0 means that no screen is open, which is why the id of an open screen must differ from it.
    EXPECT_EQ(Navigator::instance().topId(), 0u);

    // A screen that is gone closes nothing.
    EXPECT_FALSE(Navigator::instance().close(pickerId, 1));
    // 0 is also what topId reports now, so a bare comparison with the top would match; it has to
    // be refused all the same.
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
    // Set up further down by a call that adds this type to the registry during static
    // initialisation, so the screen is known before a test runs.
    static const ScreenRegistration &registration;
    // Counts constructions, so a test can tell that a refused open did not even build a state.
    static inline int made = 0;

    explicit NoteScreenState(Args args) : note(args.note) { ++made; }
    // The note number is part of the path, so two different notes count as different screens when
    // the top is compared.
    static QString path(const Args &args) { return QStringLiteral("/notes/%1").arg(args.note); }
    static QVariantMap routeArguments(const Args &args) { return {{QStringLiteral("note"), args.note}}; }

    const int note;
};
// The state type stands for the screen itself here, so the name is given in this call.
const ScreenRegistration &NoteScreenState::registration = ScreenRegistry::add<NoteScreenState>("NoteScreen");
} // namespace

TEST_F(NavigatorTest, AStateTypeOpensItsScreenWithItsArgumentsAndAnswersItsTypedResult) {
    // The counter is static and outlives a test; resetting it keeps the counts below right when
    // the test is repeated.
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
    // The host holds the state under a more general type; the cast proves that the object made is
    // really of the type asked for.
    auto *state = dynamic_cast<NoteScreenState *>(host.stack.back().state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->note, 7);
    // The state knows the id of its own screen, which lets it be closed through that id without
    // touching a screen above it.
    EXPECT_EQ(state->screenId(), Navigator::instance().topId());

    // The same path on top is not opened again, and no state is made for it.
    auto again = Navigator::instance().open<NoteScreenState>({.note = 7}, Navigator::Push::UnlessOnTop);
    EXPECT_EQ(await(std::move(again)), std::nullopt);
    // Still the one state made for note 7: the open without a window and the refused second open
    // made none.
    EXPECT_EQ(NoteScreenState::made, 1);

    // The result travels as a QVariant and is turned back into the declared Result type before the
    // caller gets it.
    EXPECT_TRUE(Navigator::instance().close(state->screenId(), QVariant::fromValue(QStringLiteral("kept"))));
    EXPECT_EQ(await(std::move(picked)), std::optional(QStringLiteral("kept")));

    // Going back, or a result of another type, answers none.
    auto back = Navigator::instance().open<NoteScreenState>({.note = 8});
    host.closeTop();
    EXPECT_EQ(await(std::move(back)), std::nullopt);
    auto mistyped = Navigator::instance().open<NoteScreenState>({.note = 9});
    // A QVariant holding 42 could be converted to the text "42"; no value is expected instead, so
    // the stored type has to match and conversion is not enough.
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
    // The name belongs to the declaration, so code can open the screen without seeing the class
    // that implements it.
    static constexpr const char *name = "LabelScreen";
    static QString path(const Args &args) { return QStringLiteral("/labels/") + args.label; }
};
// No state is registered for this type, which makes it the case of a screen that is declared but
// cannot be built.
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
    // Filled in below during static initialisation, as for the note screen.
    static const ScreenRegistration &registration;

    explicit LabelScreenState(Args args) : label(std::move(args.label)) {}

    const QString label;
};
// No name is passed: the state's Screen alias leads to the declaration, which supplies it.
const ScreenRegistration &LabelScreenState::registration = ScreenRegistry::add<LabelScreenState>();
} // namespace

TEST_F(NavigatorTest, ADeclaredScreenOpensTheStateThatImplementsItAndAnUnbuiltOneMakesNothing) {
    RecordingNavigatorHost host;
    // The same question asked in two ways, by type and by name; both must find the registered
    // state.
    EXPECT_TRUE(Navigator::hasScreen<LabelScreen>());
    EXPECT_TRUE(Navigator::instance().hasScreen(QStringLiteral("LabelScreen")));
    auto picked = Navigator::instance().open<LabelScreen>({.label = QStringLiteral("north")});
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("LabelScreen"));
    EXPECT_EQ(host.stack.back().path, QStringLiteral("/labels/north"));
    // LabelScreen was asked for, but the object on the stack is a LabelScreenState, found through
    // the registry.
    auto *state = dynamic_cast<LabelScreenState *>(host.stack.back().state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->label, QStringLiteral("north"));
    EXPECT_EQ(state->screenId(), Navigator::instance().topId());
    host.closeTop(QVariant(3));
    // The declared Result is int, so the QVariant holding 3 arrives as an optional holding 3.
    EXPECT_EQ(await(std::move(picked)), std::optional(3));

    EXPECT_FALSE(Navigator::hasScreen<UnbuiltScreen>());
    EXPECT_FALSE(Navigator::instance().hasScreen(QStringLiteral("UnbuiltScreen")));
    LogCapture log;
    // Its Result is void, so there is no value to compare; awaiting only shows that the task
    // finishes. That nothing opened is seen from the empty stack and the log line.
    await(Navigator::instance().open<UnbuiltScreen>({}));
    EXPECT_TRUE(host.stack.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Navigator] no screen implements UnbuiltScreen")))
        << log.lines().join('\n').toStdString();
}
