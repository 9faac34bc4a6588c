// The trace path screen: the path text's checks and the way back, the hops a
// trace push reports, and the state against the fake radio: what is sent,
// what is shown, the cancel, the pre-fill and the hop-size warning.
#include "tools_fixture.h"

#include "exceptions/device_not_connected_exception.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "screens/tools/trace_path_screen_state.h"
#include "screens/tools/trace_path_text.h"

using testing_support::await;
using testing_support::runUntil;

namespace {

// One input with its hop size in bytes and what the check must return. The stripped text is
// expected for refused input too, while the entries are then empty.
struct CheckCase {
    const char *text;
    int hopSize;
    const char *stripped;
    QStringList entries;
    const char *error; // nullptr: accepted
};

// Every entry must have exactly two hex characters per byte of the hop size. A trailing or doubled
// comma makes an empty entry, which is refused like one of the wrong length. Text of blanks only
// is accepted and gives no entries, so a caller has to handle an empty path itself.
TEST(TracePathText, ChecksEveryEntryAgainstTheHopSize) {
    const char *twoBytes = "Each path entry must be 2-byte (4 hex chars) separated by a comma.";
    const char *oneByte = "Each path entry must be 1-byte (2 hex chars) separated by a comma.";
    const CheckCase cases[] = {
        {"a1, b2 ,c3", 1, "a1,b2,c3", {QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")}, nullptr},
        {"a1b2,c3d4", 2, "a1b2,c3d4", {QStringLiteral("a1b2"), QStringLiteral("c3d4")}, nullptr},
        {"a1b2,c3", 2, "a1b2,c3", {}, twoBytes},
        {"a1,", 1, "a1,", {}, oneByte},
        {"a1,,b2", 1, "a1,,b2", {}, oneByte},
        {"   ", 1, "", {}, nullptr},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.text);
        const auto checked = TracePathText::check(QString::fromUtf8(c.text), c.hopSize);
        EXPECT_EQ(checked.text, QString::fromUtf8(c.stripped));
        EXPECT_EQ(checked.entries, c.entries);
        // An accepted text has no error value, which is compared here as an empty string.
        EXPECT_EQ(checked.error.value_or(QString()), c.error ? QString::fromUtf8(c.error) : QString());
    }
    // The way back repeats all hops but the last in reverse, since the packet turns round there.
    // Three hops become five, and a single hop stays as it is.
    EXPECT_EQ(TracePathText::withReturnPath({QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")}),
              QStringList({QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3"), QStringLiteral("b2"),
                           QStringLiteral("a1")}));
    EXPECT_EQ(TracePathText::withReturnPath({QStringLiteral("a1")}), QStringList({QStringLiteral("a1")}));
}

// Builds a contact from the full key and leaves the id at its default, so that whatever matches
// these rows has only their key to go by.
Contact repeater(const QByteArray &key, const QString &name, int type = 2) {
    Contact row;
    row.publicKey = key;
    row.advName = name;
    row.type = type;
    return row;
}

// Builds the push as the radio would report it. The path length counts bytes and not hops: left at
// -1 it is taken from the hashes, so three 2-byte hops give 6. The SNRs are raw quarter-dB steps.
TraceDataPush push(int flags, const QByteArray &hashes, std::vector<int8_t> snrs, int pathLen = -1) {
    TraceDataPush trace;
    trace.flags = uint8_t(flags);
    trace.pathLen = uint8_t(pathLen < 0 ? hashes.size() : pathLen);
    trace.pathHashes = hashes;
    trace.pathSnrs = std::move(snrs);
    return trace;
}

struct HopsCase {
    const char *name;
    TraceDataPush trace;
    QStringList hashes;
    QList<double> snrs;
};

// The flags tell the hop size: 0, 1 and 2 stand for 1, 2 and 4 bytes. Five bytes at size 2 hold
// two whole hops, aabb and ccdd, and the left-over ee is dropped. Each SNR is divided by four, so
// -22 becomes -5.5 dB.
TEST(TraceHops, WholeHopsOfTheReportedSizeEachWithItsSnr) {
    const HopsCase cases[] = {
        {"1-byte",
         push(0, QByteArray::fromHex("a1b2"), {-22, 21}),
         {QStringLiteral("a1"), QStringLiteral("b2")},
         {-5.5, 5.25}},
        {"2-byte",
         push(1, QByteArray::fromHex("aabbccddeeff"), {4, 8, 12}),
         {QStringLiteral("aabb"), QStringLiteral("ccdd"), QStringLiteral("eeff")},
         {1, 2, 3}},
        // A length that is no multiple of the size: the part hop is no hop,
        // and the push carries no SNR for it.
        {"part hop",
         push(1, QByteArray::fromHex("aabbccddee"), {4, 8}),
         {QStringLiteral("aabb"), QStringLiteral("ccdd")},
         {1, 2}},
        {"4-byte",
         push(2, QByteArray::fromHex("0102030405060708"), {1, 2}),
         {QStringLiteral("01020304"), QStringLiteral("05060708")},
         {0.25, 0.5}},
        {"no path", push(0, {}, {}), {}, {}},
    };
    for (const HopsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No contacts are passed, because only the splitting and the SNRs matter here.
        const QList<TraceHop> hops = TraceHop::fromPush(c.trace, {}, {});
        QStringList hashes;
        QList<double> snrs;
        for (const TraceHop &hop : hops) {
            hashes.append(QString::fromLatin1(hop.item.hash.toHex()));
            snrs.append(hop.snr);
        }
        EXPECT_EQ(hashes, c.hashes);
        EXPECT_EQ(snrs, c.snrs);
    }
}

// A 1-byte hash can fit several keys: 3f is the start of all three contacts and of the discovered
// row. The room server is left out by its type, and the discovered row has Ridge's key, so two
// different repeaters remain.
TEST(TraceHops, CandidatesAreTheRepeatersOfTheHashCountedOnceByKey) {
    const QByteArray both = QByteArray::fromHex("3f01") + QByteArray(30, '\x01');
    const QList<Contact> contacts{
        repeater(both, QStringLiteral("Ridge")),
        repeater(QByteArray::fromHex("3f02") + QByteArray(30, '\2'), QStringLiteral("Peak")),
        repeater(QByteArray::fromHex("3f03") + QByteArray(30, '\3'), QStringLiteral("Room"), 3)};
    DiscoveredContact heard;
    // The same key under another name, which shows that the count goes by key and not by name.
    heard.publicKey = both;
    heard.advName = QStringLiteral("Ridge heard");
    heard.type = 2;
    const auto hops = TraceHop::fromPush(push(0, QByteArray::fromHex("3f77"), {0, 0}), contacts, {heard});
    // Stops the test on a wrong size, since both hops are indexed below.
    ASSERT_EQ(hops.size(), 2);
    EXPECT_EQ(hops[0].item.possibleRepeaters.size(), 2) << "room servers are no candidates";
    EXPECT_EQ(hops[0].item.getUniquePossibleRepeatersCount(), 2) << "a contact also discovered counts once";
    // The title names a known repeater although two could be meant. A hash that fits nobody is
    // shown in hex instead.
    EXPECT_EQ(PathView::hopTitle(hops[0].item), QStringLiteral("Ridge"));
    EXPECT_EQ(PathView::hopTitle(hops[1].item), QStringLiteral("<Unknown Repeater 77>"));
}

class TracePathTest : public ToolsTest {
protected:
    // Waits until the stored settings are loaded, so a test sees the hop size and the discover
    // list choice as they were stored. Preferences must therefore be set before this is called.
    std::unique_ptr<TracePathScreenState> open(TracePathScreenState::Args args = {}) {
        auto state = std::make_unique<TracePathScreenState>(std::move(args));
        EXPECT_TRUE(runUntil([&] { return state->isLoaded(); }));
        return state;
    }
    // Reads one role from every row in order, as a view would. The cast removes const because
    // hops() is called on a non-const state; nothing is changed through it.
    QStringList column(const TracePathScreenState &state, const char *role) {
        auto *model = static_cast<KeyedRowListModel *>(const_cast<TracePathScreenState &>(state).hops());
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->value(row, role).toString());
        return values;
    }
};

// An SNR is measured by whoever receives the packet, so the first value belongs to a1 hearing this
// device and is shown at the start. Each row then shows how the next node heard that hop: a1 gets
// 21 / 4 = 5.25, b2 gets 8 / 4 = 2, and c3 gets the final 12 / 4 = 3.
TEST_F(TracePathTest, ATraceSendsTheStrippedPathAndShowsEachHopWithTheNextSnr) {
    addContact(QByteArray::fromHex("b2") + QByteArray(31, '\1'), QStringLiteral("Ridge"));
    radio.state().trace.snrs = {-22, 21, 8};
    radio.state().trace.finalSnr = 12;
    auto state = open();
    state->setPathText(QStringLiteral("a1, b2 ,c3"));
    state->runTrace();
    // The spinner is on as soon as runTrace() returns, before any reply has been handled.
    EXPECT_TRUE(state->isBusy());
    ASSERT_TRUE(runUntil([&] { return state->hasResult() && !state->isBusy(); }));
    // The blanks are gone from the visible text too, so the field shows what was sent.
    EXPECT_EQ(state->pathText(), QStringLiteral("a1,b2,c3"));
    const auto sent = radio.receivedFrames(36);
    ASSERT_EQ(sent.size(), 1);
    // Byte 9 holds the flags that give the hop size, and the path follows from byte 10.
    EXPECT_EQ(sent[0].at(9), 0) << "flags of 1-byte hops";
    EXPECT_EQ(sent[0].mid(10), QByteArray::fromHex("a1b2c3"));
    EXPECT_EQ(column(*state, "title"), QStringList({QStringLiteral("<Unknown Repeater a1>"), QStringLiteral("Ridge"),
                                                    QStringLiteral("<Unknown Repeater c3>")}));
    EXPECT_EQ(column(*state, "hopText"),
              QStringList({QStringLiteral("Hop 1 • Repeated the packet"), QStringLiteral("Hop 2 • Repeated the packet"),
                           QStringLiteral("Hop 3 • Repeated the packet")}));
    EXPECT_EQ(state->startSnrText(), QStringLiteral("SNR: -5.50dB"));
    EXPECT_EQ(column(*state, "snrText"), QStringList({QStringLiteral("SNR: 5.25dB"), QStringLiteral("SNR: 2.00dB"),
                                                      QStringLiteral("SNR: 3.00dB")}))
        << "the last row shows the way back";
    EXPECT_EQ(state->selfName(), QStringLiteral("Al"));
    // A successful trace shows its result without any message.
    EXPECT_TRUE(presenter.messageBars.empty());
}

TEST_F(TracePathTest, AHopSeveralRepeatersCouldBeIsMarked) {
    addContact(QByteArray::fromHex("3f01") + QByteArray(30, '\1'), QStringLiteral("Ridge"));
    addContact(QByteArray::fromHex("3f02") + QByteArray(30, '\2'), QStringLiteral("Peak"));
    // Ridge is both a contact and discovered, under one key. With Peak that makes two repeaters in
    // the text, not three.
    addDiscovered(QByteArray::fromHex("3f01") + QByteArray(30, '\1'), QStringLiteral("Ridge"));
    // Set before opening, because the state takes the choice over while it loads.
    await(Preferences::shouldUseDiscoverListInPathViewer().set(true));
    auto state = open();
    EXPECT_TRUE(state->useDiscoverList());
    state->setPathText(QStringLiteral("3f"));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return state->hasResult() && !state->isBusy(); }));
    EXPECT_EQ(column(*state, "knownText"), QStringList({QStringLiteral("2 repeaters known for: <3f...>")}));
}

TEST_F(TracePathTest, AnInvalidPathIsRefusedAndNothingIsSent) {
    struct Case {
        const char *text;
        int hopSize;
        const char *message;
    };
    const Case cases[] = {
        {"a1b2,c3", 2, "Each path entry must be 2-byte (4 hex chars) separated by a comma."},
        {"a1,b2,", 1, "Each path entry must be 1-byte (2 hex chars) separated by a comma."},
    };
    // Choosing 2-byte hops brings up the size warning, which needs an answer. False is its cancel
    // button, "Don't Show Again", so this single answer is enough for the whole loop.
    presenter.confirmAnswers = {false};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto state = open();
        // The size comes before the text, since choosing a size empties the path.
        state->chooseHopSize(c.hopSize);
        state->setPathText(QString::fromUtf8(c.text));
        presenter.messageBars.clear();
        state->runTrace();
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && !state->isBusy(); }));
        EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Invalid Path"));
        EXPECT_EQ(presenter.messageBars.back().message, QString::fromUtf8(c.message));
    }
    // Checked after the loop, so it covers both refused paths.
    EXPECT_TRUE(radio.receivedFrames(36).isEmpty());
}

TEST_F(TracePathTest, ALongPressStopsTheSpinnerAndTheLatePushChangesNothing) {
    // The delay is far longer than the test, so the radio does not answer by itself and the late
    // push arrives exactly when the test sends it.
    radio.state().trace.delayMs = 100'000; // the test sends the push itself
    auto state = open();
    state->setPathText(QStringLiteral("a1"));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(36).size() == 1; }));
    state->cancelTrace();
    EXPECT_FALSE(state->isBusy());
    // The answer must carry the tag of this request, or it would be ignored for being foreign and
    // not for being late.
    const QByteArray request = radio.receivedFrames(36).first();
    // The tag is in bytes 1 to 4, lowest byte first: 01 02 03 04 reads as 0x04030201. The top byte
    // is widened to unsigned before the shift by 24, which would otherwise reach the sign bit of
    // an int.
    const uint32_t tag = uint8_t(request[1]) | uint8_t(request[2]) << 8 | uint8_t(request[3]) << 16 |
                         uint32_t(uint8_t(request[4])) << 24;
    radio.send(FakeRadioFrames::traceData(tag, QByteArray::fromHex("a1"), QByteArray(1, 8), 8));
    // The spinner is already off after the cancel, so it can't tell when the push has been dealt
    // with. Idle is the condition that can still change.
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_FALSE(state->hasResult());
    EXPECT_FALSE(state->isBusy());
    EXPECT_TRUE(presenter.messageBars.empty());
}

// Two ways to fail with the same state: the radio refuses the request, then there is no connection
// at all. The spinner must go off in both, or the screen could not be used again.
TEST_F(TracePathTest, FailuresAreShownAndClearTheSpinner) {
    radio.setReplies(36, {FakeRadioFrames::error(1)});
    auto state = open();
    state->setPathText(QStringLiteral("a1"));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && !state->isBusy(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("error"));

    ConnectionManager::resetForTesting();
    // Without this the wait below would be met at once by the bar from the first failure.
    presenter.messageBars.clear();
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && !state->isBusy(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Device is not connected"));
}

// The message counts the added hops, one fewer than the path had. One is worded in the singular,
// and a single hop still gets a message, with a count of zero.
TEST_F(TracePathTest, TheReturnPathIsAppendedInReverse) {
    const struct {
        const char *path;
        const char *withReturn;
        const char *message;
    } cases[] = {
        {"a1,b2, c3", "a1,b2,c3,b2,a1", "2 return hops have been added"},
        {"a1,b2", "a1,b2,a1", "1 return hop has been added"},
        {"a1", "a1", "0 return hops have been added"},
    };
    auto state = open();
    for (const auto &c : cases) {
        presenter.messageBars.clear();
        state->setPathText(QString::fromLatin1(c.path));
        state->addReturnPath();
        // The text is compared before any waiting, so it has to change within the call; only the
        // message may come later.
        EXPECT_EQ(state->pathText(), QString::fromLatin1(c.withReturn)) << c.path;
        ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); })) << c.path;
        EXPECT_EQ(presenter.messageBars.back().message, QString::fromLatin1(c.message)) << c.path;
    }
}

// The given 3-byte hops are cut to their first two bytes, aabbcc to aabb, which still match the
// same keys as a prefix. The size of 2 holds for this visit only, so the stored one remains 1.
TEST_F(TracePathTest, AGivenPathOf3ByteHopsOpensAt2BytesWithoutStoringTheSize) {
    auto state = open({.subtitle = QStringLiteral("Ridge"),
                       .path = TrellunePath(3, {QByteArray::fromHex("aabbcc"), QByteArray::fromHex("ddeeff")})});
    EXPECT_EQ(state->pathText(), QStringLiteral("aabb,ddee"));
    EXPECT_EQ(state->hopSize(), 2);
    EXPECT_EQ(state->subtitle(), QStringLiteral("Ridge"));
    EXPECT_EQ(await(Preferences::lastSelectedTracePathSegmentSize().get()), 1);

    await(Preferences::lastSelectedTracePathSegmentSize().set(4));
    EXPECT_EQ(open()->hopSize(), 4) << "without a path the stored size";
}

TEST_F(TracePathTest, TheHopSizeWarningReturnsAfterRemindMeLaterOnly) {
    auto state = open();
    // The answers are used in order: true is the confirm button, "Remind Me Later", and false is
    // "Don't Show Again".
    presenter.confirmAnswers = {true, false};
    state->chooseHopSize(2);
    // Idle is awaited as well as the warning, so that the answer has been taken in before the next
    // size is chosen.
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && state->isIdle(); }));
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Path Size Warning"));
    EXPECT_EQ(presenter.confirmations[0].confirmButtonText, QStringLiteral("Remind Me Later"));
    EXPECT_EQ(presenter.confirmations[0].cancelButtonText, QStringLiteral("Don't Show Again"));
    state->chooseHopSize(4);
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 2 && state->isIdle(); }));
    // Going back to 1 byte and up again would warn a third time if the second answer had not been
    // kept. The size is stored all the same, so 2 is read at the end.
    state->chooseHopSize(1);
    state->chooseHopSize(2);
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));
    EXPECT_EQ(presenter.confirmations.size(), 2u);
    EXPECT_EQ(await(Preferences::lastSelectedTracePathSegmentSize().get()), 2);
}

TEST_F(TracePathTest, TheHopSizeAndTheDiscoverListClearTheResult) {
    auto state = open();
    state->setPathText(QStringLiteral("a1"));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return state->hasResult(); }));
    // The shown hops were matched with the old choice, so the result goes at once. The new choice
    // itself takes effect a little later, which is why it is awaited.
    state->toggleUseDiscoverList();
    EXPECT_FALSE(state->hasResult());
    EXPECT_EQ(state->pathText(), QStringLiteral("a1")) << "the path stays";
    ASSERT_TRUE(runUntil([&] { return state->useDiscoverList(); }));
    state->runTrace();
    ASSERT_TRUE(runUntil([&] { return state->hasResult(); }));
    // The size is 1 already, and choosing it again still clears both the result and the path.
    state->chooseHopSize(1);
    EXPECT_FALSE(state->hasResult());
    EXPECT_TRUE(state->pathText().isEmpty());
}

TEST_F(TracePathTest, PickedRepeatersAreAppendedByTheirKeyPrefix) {
    addContact(QByteArray::fromHex("c3d4") + QByteArray(30, '\1'), QStringLiteral("Ridge"));
    auto state = open();
    state->setPathText(QStringLiteral("a1"));
    state->pickRepeaters();
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    EXPECT_EQ(navigator.stack.back().name, QStringLiteral("ContactSelectorBottomSheet"));
    // Picked twice on purpose: both are appended, because a path may pass the same repeater more
    // than once. At a hop size of 1 the key c3d4... is cut to c3.
    Contact ridge = repeater(QByteArray::fromHex("c3d4") + QByteArray(30, '\1'), QStringLiteral("Ridge"));
    // Closing the sheet with a list hands the chosen contacts back to the waiting state, which
    // adds them behind the a1 already there.
    navigator.closeTop(QVariant::fromValue(QList<Contact>{ridge, ridge}));
    ASSERT_TRUE(runUntil([&] { return state->pathText() == QStringLiteral("a1,c3,c3"); }))
        << state->pathText().toStdString();
}

} // namespace
