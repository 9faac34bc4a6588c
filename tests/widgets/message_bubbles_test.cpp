/*
 * Checks what the state objects behind channel and direct message bubbles report and do, with no
 * view attached. Tests fill a message row, pass it with display flags to a state object and
 * compare the derived texts, icons, colours and sheet actions with literal expectations. The sheet
 * tests go further: a long press pushes a sheet on a recording navigator host, closing it with an
 * action name hands the choice back, and the matching signal or clipboard copy follows once the
 * event loop has run.
 */
#include "widgets/channel_message_widget_state.h"
#include "widgets/contact_message_widget_state.h"

#include "manager/connection_manager.h"
#include "modals/message_actions_sheet_state.h"
#include "navigation/clipboard_util.h"
#include "navigation/navigator.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "utils/time_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <type_traits>

using testing_support::await;
using testing_support::runUntil;

namespace {

// 5 March 2025, 12:00 UTC; messages of that morning read "H:mm".
constexpr int64_t kNow = 1741176000000;
// Milliseconds, the unit of a row's `timestamp`: 90 * 60 * 1000 is 5,400,000 ms before noon.
constexpr int64_t kStored = kNow - 90 * 60 * 1000;         // 10:30
// Seconds, the unit of `senderTimestamp`, hence the division by 1000. The two times lie ninety
// minutes apart so that an expected text tells which field the bubble read: 9:00 is the sender's
// time, 10:30 the stored one.
constexpr int64_t kSenderSeconds = kNow / 1000 - 3 * 3600; // 9:00
// A bullet with a blank on either side. It stands between two parts of the bottom line, so a line
// with one part has none.
const QString kSeparator = QStringLiteral(" \u2022 ");

// Reduces sheet rows to their "action" values in list order, so a comparison covers both which
// actions are offered and their sequence. A row without that key yields an empty string and fails
// the comparison instead of being skipped.
QStringList keysOf(const QVariantList &rows) {
    QStringList keys;
    for (const QVariant &row : rows)
        keys.append(row.toMap().value(QStringLiteral("action")).toString());
    return keys;
}

// The literal times in the expectations hold only for a fixed clock, UTC and the 24-hour format;
// without the three overrides they would depend on the machine that runs the tests.
class BubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectionManager::resetForTesting();
        TimeUtil::setClockForTesting([] { return kNow; });
        TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
        TimeUtil::setUse24HourFormatForTesting(true);
    }
    // These settings are static and outlive the fixture object, so they are cleared here for
    // whatever test runs next in the process. The connection reset also drops the own-node
    // identity that the mention test sets.
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        TimeUtil::setTimeZoneForTesting(std::nullopt);
        TimeUtil::setUse24HourFormatForTesting(std::nullopt);
        ConnectionManager::resetForTesting();
    }
};

// Sets only the text and the two times; a case adds path, scope, SNR or repeats where it is about
// them. A channel message carries its sender inside the text, as in "Ann: hi".
ChannelMessage channelMessage(const QString &text) {
    ChannelMessage message;
    message.text_ = text;
    message.timestamp = kStored;
    message.senderTimestamp = kSenderSeconds;
    return message;
}

// The text of a direct message has no sender prefix, so the bubble shows and copies it whole.
// `status` is what the delivery line, the colours and the offered actions are derived from.
ContactMessage contactMessage(const QString &status) {
    ContactMessage message;
    message.status = status;
    message.text_ = QStringLiteral("on my way");
    message.timestamp = kStored;
    message.senderTimestamp = kSenderSeconds;
    return message;
}

// Without `customName` the advertised name is the one shown; with it the custom name wins. The
// type 1 comes back in the author test as the expected avatar type.
Contact contact(const QByteArray &key, const QString &advName, std::optional<QString> customName = std::nullopt) {
    Contact row;
    row.publicKey = key;
    row.type = 1;
    row.advName = advName;
    row.customName = std::move(customName);
    return row;
}

} // namespace

// One table covers the interplay of direction, path, scope and details mode. A case checks every
// derived text together, so a change to one part of the bubble that disturbs another shows up in
// the same row.
TEST_F(BubbleTest, ChannelBubbleShowsTheRowsOfItsTables) {
    // Rows are filled by position: after the message come the four flags (hops, hash size, scope,
    // details), then sender, body, delivery, icon and bottom line. Neighbouring fields share a
    // type, so swapped values still compile; keep this order when adding a field.
    struct Case {
        const char *what;
        bool outgoing;
        ChannelMessage message;
        bool hops = false, hashSize = false, scope = false, details = false;
        QString sender, body, delivery, icon, bottom;
        QStringList actions;
    };
    // The text holds ": " on purpose: an own bubble must show "Bob: on my way" whole and leave the
    // sender name empty, whereas a received one is split there.
    auto own = [](int repeats) {
        ChannelMessage message = channelMessage(QStringLiteral("Bob: on my way"));
        message.repeatsHeardCount = repeats;
        return message;
    };
    // An unset `pathLen` means that no path is known, which differs from 0. The cases expect 0 to
    // read "Direct", 0x42 to give both "2 Hops" and "2-byte", and an unset value to leave both
    // parts out of the line.
    auto received = [](std::optional<int64_t> pathLen, std::optional<int64_t> transportCode = std::nullopt,
                       std::optional<QString> scope = std::nullopt, std::optional<double> snr = std::nullopt) {
        // This text contains ": " twice. Splitting at the first one gives "Ann" and "meet at 10:
        // by the hut"; splitting at the last would cut the body in two.
        ChannelMessage message = channelMessage(QStringLiteral("Ann: meet at 10: by the hut"));
        message.pathLen = pathLen;
        message.transportCode1 = transportCode;
        message.regionScopeName = std::move(scope);
        message.snr = snr;
        return message;
    };
    // Actions that an own message offers whatever its repeat count. The cases put "send_again" in
    // front while no repeat has been heard; from the first repeat on it is gone.
    const QStringList ownActions{QStringLiteral("copy_text"), QStringLiteral("heard_repeats"),
                                 QStringLiteral("delete")};
    // The list is the same for each received case, also for the one whose text names no sender.
    const QStringList receivedActions{QStringLiteral("copy_text"), QStringLiteral("reply"),
                                      QStringLiteral("view_message_paths"), QStringLiteral("block_sender"),
                                      QStringLiteral("delete")};
    // The transport code decides whether a message counts as scoped, the name only how the scope
    // reads: code 7 with "#europe" gives "europe", code 7 without a name gives "(unknown)", and a
    // name without a code gives nothing. Details mode replaces the bullet line by one labelled
    // line per known value, and leaves the bottom text of an own message empty while its delivery
    // text stays.
    const Case cases[] = {
        {"own, no repeat heard", true, own(0), false, false, false, false, QStringLiteral(""),
         QStringLiteral("Bob: on my way"), QStringLiteral("Sent"), QStringLiteral("check_circle_outline"),
         QStringLiteral("10:30"), QStringList{QStringLiteral("send_again")} + ownActions},
        {"own, one repeat", true, own(1), false, false, false, false, QStringLiteral(""),
         QStringLiteral("Bob: on my way"), QStringLiteral("Heard 1 Repeat"), QStringLiteral("check_circle"),
         QStringLiteral("10:30"), ownActions},
        {"own, three repeats", true, own(3), false, false, false, false, QStringLiteral(""),
         QStringLiteral("Bob: on my way"), QStringLiteral("Heard 3 Repeats"), QStringLiteral("check_circle"),
         QStringLiteral("10:30"), ownActions},
        {"own, the line options are for received messages", true, own(0), true, true, true, false, QStringLiteral(""),
         QStringLiteral("Bob: on my way"), QStringLiteral("Sent"), QStringLiteral("check_circle_outline"),
         QStringLiteral("10:30"), QStringList{QStringLiteral("send_again")} + ownActions},
        {"received, only the first \": \" separates", false, received(0x42), false, false, false, false,
         QStringLiteral("Ann"), QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00"), receivedActions},
        {"received, hops and bytes per hop", false, received(0x42), true, true, false, false, QStringLiteral("Ann"),
         QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00") + kSeparator + QStringLiteral("2 Hops") + kSeparator + QStringLiteral("2-byte"),
         receivedActions},
        {"received directly", false, received(0), true, false, false, false, QStringLiteral("Ann"),
         QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00") + kSeparator + QStringLiteral("Direct"), receivedActions},
        {"received without a path", false, received(std::nullopt), true, true, false, false, QStringLiteral("Ann"),
         QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("9:00"),
         receivedActions},
        {"scoped without a scope name", false, received(1, 7), false, false, true, false, QStringLiteral("Ann"),
         QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00") + kSeparator + QStringLiteral("(unknown)"), receivedActions},
        {"scoped with a \"#\" name", false, received(1, 7, QStringLiteral("#europe")), false, false, true, false,
         QStringLiteral("Ann"), QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00") + kSeparator + QStringLiteral("europe"), receivedActions},
        {"not scoped", false, received(1, std::nullopt, QStringLiteral("#europe")), false, false, true, false,
         QStringLiteral("Ann"), QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00"), receivedActions},
        {"details of a received message", false, received(0x42, 7, QStringLiteral("#europe"), 6.5), false, false, false,
         true, QStringLiteral("Ann"), QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("Sent: 9:00\nReceived: 10:30\nPath Hash Size: 2-byte\nRegion: europe\n"
                        "SNR: 6.5 dB\nHops: 2"),
         receivedActions},
        {"details with nothing optional", false, received(std::nullopt), false, false, false, true,
         QStringLiteral("Ann"), QStringLiteral("meet at 10: by the hut"), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("Sent: 9:00\nReceived: 10:30"), receivedActions},
        {"details of an own message", true, own(0), false, false, false, true, QStringLiteral(""),
         QStringLiteral("Bob: on my way"), QStringLiteral("Sent"), QStringLiteral("check_circle_outline"),
         QStringLiteral(""), QStringList{QStringLiteral("send_again")} + ownActions},
        {"received without a sender", false, channelMessage(QStringLiteral("no separator")), false, false, false, false,
         QStringLiteral("no separator"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("9:00"), receivedActions},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case keeps flags and message of the previous row from leaking
        // into this one.
        ChannelMessageWidgetState state;
        state.setIsOutgoing(c.outgoing);
        state.setMessage(c.message);
        state.setShowHops(c.hops);
        state.setShowPathHashSize(c.hashSize);
        state.setShowRegionScope(c.scope);
        state.setShowDetails(c.details);
        EXPECT_EQ(state.senderName(), c.sender);
        EXPECT_EQ(state.text(), c.body);
        EXPECT_EQ(state.deliveryText(), c.delivery);
        EXPECT_EQ(state.deliveryIcon(), c.icon);
        EXPECT_EQ(state.bottomText(), c.bottom);
        EXPECT_EQ(keysOf(state.sheetActions()), c.actions);
        // These hexadecimal literals are too large for int and therefore unsigned, which selects
        // QColor's QRgb constructor. That constructor ignores the alpha byte and makes the colour
        // opaque.
        EXPECT_EQ(state.backgroundColour(), QColor(c.outgoing ? 0xFF2563EB : 0xFFE0E0E0));
        EXPECT_EQ(state.textColour(), c.outgoing ? QColor(Qt::white) : QColor(Qt::black));
    }
}

// The mark needs the exact form "@[Bob]" with the node's name in the same case. A bare "Bob" or
// "@[bob]" does not count, and neither does an own message, even when it holds the very form.
TEST_F(BubbleTest, ChannelBubbleMarksAReceivedMentionOfTheOwnNode) {
    SelfInfoResponse self;
    self.publicKey = QByteArray(32, '\x11');
    self.name = QStringLiteral("Bob");
    // Waits until the identity is in place, since the bubbles below compare their text with the
    // current node's name.
    await(ConnectionManager::setCurrentSelfInfo(self));
    const struct {
        bool outgoing;
        const char *text;
        bool marked;
    } cases[] = {
        {false, "Ann: hi @[Bob]", true},
        {false, "Ann: hi @[bob]", false},
        {false, "Ann: hi Bob", false},
        {true, "hi @[Bob]", false},
    };
    for (const auto &c : cases) {
        ChannelMessageWidgetState state;
        state.setIsOutgoing(c.outgoing);
        state.setMessage(channelMessage(QString::fromUtf8(c.text)));
        EXPECT_EQ(state.mentionsSelf(), c.marked) << c.text;
    }
    ChannelMessageWidgetState state;
    EXPECT_EQ(state.replyToMeBorderColour(), QColor(0xFFFFA000));
    // `rgb()` reports the colour with full alpha, so this line compares only red, green and blue.
    // The next one checks separately that the background is a translucent version of the border
    // colour.
    EXPECT_EQ(state.replyToMeBackgroundColour().rgb(), QColor(0xFFFFA000).rgb());
    EXPECT_LT(state.replyToMeBackgroundColour().alpha(), 255);
}

TEST_F(BubbleTest, TheTimeLineStartsShownForReceivedMessagesAndATapFlipsIt) {
    // `before` is the state right after setup, `afterTap` the one after a single tap. A received
    // message starts expanded, an own one collapsed unless `initiallyExpanded` is set. Details
    // mode ignores the tap, and a replaced tap emits `tapped` instead of flipping the flag.
    const struct {
        const char *what;
        bool outgoing, initiallyExpanded, details, replacesTap;
        bool before, afterTap, tapSignalled;
    } cases[] = {
        {"received", false, false, false, false, true, false, false},
        {"own", true, false, false, false, false, true, false},
        {"own, initially expanded", true, true, false, false, true, false, false},
        {"details mode does not toggle", false, false, true, false, true, true, false},
        {"a replaced tap jumps instead", true, false, false, true, false, false, true},
    };
    // Taps the bubble, then hands it `row` again and a row of another
    // message: an update of the same message keeps the flag; a row the list
    // reuses for another message starts as that message does.
    const auto tapAndReuse = [](auto &bubble, auto row, const auto &c) {
        // `bubble` is a reference, so its decltype is a reference type, and a member cannot be
        // named through that. Removing the reference lets the one lambda serve both bubble
        // classes.
        QSignalSpy tapped(&bubble, &std::remove_reference_t<decltype(bubble)>::tapped);
        EXPECT_EQ(bubble.isExpanded(), c.before);
        bubble.tap();
        EXPECT_EQ(bubble.isExpanded(), c.afterTap);
        EXPECT_EQ(tapped.size(), c.tapSignalled ? 1 : 0);
        // The same row again, as after a database update: what the user toggled has to survive it.
        bubble.setMessage(row);
        EXPECT_EQ(bubble.isExpanded(), c.afterTap);
        // `row` is a copy, so the change stays inside the lambda. The new id alone marks another
        // message; text and times are the same as before, and still the flag falls back to its
        // starting value.
        row.id = 7;
        bubble.setMessage(row);
        EXPECT_EQ(bubble.isExpanded(), c.before);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChannelMessageWidgetState channel;
        channel.setInitiallyExpanded(c.initiallyExpanded);
        channel.setIsOutgoing(c.outgoing);
        channel.setShowDetails(c.details);
        channel.setReplacesTap(c.replacesTap);
        tapAndReuse(channel, channelMessage(QStringLiteral("Ann: again")), c);

        if (c.initiallyExpanded) continue; // a direct bubble has no such input
        // The remaining four cases run against the direct bubble too, so both classes keep to the
        // same rules for tapping and reuse.
        ContactMessageWidgetState direct;
        direct.setIsOutgoing(c.outgoing);
        direct.setShowDetails(c.details);
        direct.setReplacesTap(c.replacesTap);
        tapAndReuse(direct, contactMessage(QStringLiteral("delivered")), c);
    }
}

// The stored status, together with direction and attempt numbers, determines everything checked
// here. "cancel" is offered only while sending and "retry_sending" only after a failure or a
// cancellation.
TEST_F(BubbleTest, DirectBubbleShowsItsDeliveryLineColourAndSheet) {
    // `attempt` counts from zero and may be unset, as may `maxAttempts`. `red` stands for two
    // expectations at once: the colour of the status line and that of the whole bubble.
    struct Case {
        const char *what;
        bool outgoing;
        QString status;
        std::optional<int64_t> attempt, maxAttempts;
        QString text, icon;
        bool red;
        QStringList actions;
    };
    // The attempt is shown from the second one on, counted from one: a stored 1 with no maximum
    // reads "attempt 2/3", a stored 2 with maximum 5 reads "attempt 3/5", while 0 and unset both
    // read plain "Sending". A status the bubble does not know, such as "queued", leaves text and
    // icon empty and still permits copying and deleting.
    const Case cases[] = {
        {"first attempt",
         true,
         QStringLiteral("sending"),
         0,
         std::nullopt,
         QStringLiteral("Sending"),
         QStringLiteral("pending"),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("cancel"), QStringLiteral("delete")}},
        {"no attempt yet",
         true,
         QStringLiteral("sending"),
         std::nullopt,
         std::nullopt,
         QStringLiteral("Sending"),
         QStringLiteral("pending"),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("cancel"), QStringLiteral("delete")}},
        {"second attempt, default maximum",
         true,
         QStringLiteral("sending"),
         1,
         std::nullopt,
         QStringLiteral("Sending (attempt 2/3)"),
         QStringLiteral("pending"),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("cancel"), QStringLiteral("delete")}},
        {"third attempt of five",
         true,
         QStringLiteral("sending"),
         2,
         5,
         QStringLiteral("Sending (attempt 3/5)"),
         QStringLiteral("pending"),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("cancel"), QStringLiteral("delete")}},
        {"delivered",
         true,
         QStringLiteral("delivered"),
         1,
         3,
         QStringLiteral("Delivered"),
         QStringLiteral("check_circle"),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("delete")}},
        {"failed",
         true,
         QStringLiteral("failed"),
         2,
         3,
         QStringLiteral("Failed"),
         QStringLiteral("error"),
         true,
         {QStringLiteral("copy_text"), QStringLiteral("retry_sending"), QStringLiteral("delete")}},
        {"cancelled",
         true,
         QStringLiteral("cancelled"),
         0,
         3,
         QStringLiteral("Cancelled"),
         QStringLiteral("cancel"),
         true,
         {QStringLiteral("copy_text"), QStringLiteral("retry_sending"), QStringLiteral("delete")}},
        {"unknown status",
         true,
         QStringLiteral("queued"),
         std::nullopt,
         std::nullopt,
         QStringLiteral(""),
         QStringLiteral(""),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("delete")}},
        {"received",
         false,
         QStringLiteral("received"),
         std::nullopt,
         std::nullopt,
         QStringLiteral(""),
         QStringLiteral(""),
         false,
         {QStringLiteral("copy_text"), QStringLiteral("delete")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ContactMessage message = contactMessage(c.status);
        message.attempt = c.attempt;
        message.maxAttempts = c.maxAttempts;
        ContactMessageWidgetState state;
        state.setIsOutgoing(c.outgoing);
        state.setMessage(message);
        EXPECT_EQ(state.statusText(), c.text);
        EXPECT_EQ(state.statusIcon(), c.icon);
        EXPECT_EQ(state.statusColour(), QColor(c.red ? 0xFFDC2626 : 0xFF757575));
        // Red takes precedence over the direction. Only a bubble that is not red shows blue for an
        // own message or grey for a received one.
        EXPECT_EQ(state.backgroundColour(), QColor(c.red ? 0xFFDC2626 : c.outgoing ? 0xFF2563EB : 0xFFE0E0E0));
        EXPECT_EQ(state.textColour(), c.outgoing ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(keysOf(state.sheetActions()), c.actions);
    }
}

// One state object goes through several settings, which shows that the bottom text follows later
// changes of the message and the flags and not just the first values.
TEST_F(BubbleTest, DirectBubbleTimeLineAndDetails) {
    ContactMessage message = contactMessage(QStringLiteral("received"));
    ContactMessageWidgetState state;
    state.setMessage(message);
    EXPECT_EQ(state.bottomText(), QStringLiteral("9:00"));
    state.setShowDetails(true);
    EXPECT_EQ(state.bottomText(), QStringLiteral("Sent: 9:00\nReceived: 10:30"));
    // `message` is the test's own object, so the new value reaches the bubble only through the
    // `setMessage` that follows.
    message.snr = -3.25;
    state.setMessage(message);
    EXPECT_EQ(state.bottomText(), QStringLiteral("Sent: 9:00\nReceived: 10:30\nSNR: -3.25 dB"));
    state.setShowDetails(false);
    state.setIsOutgoing(true);
    EXPECT_EQ(state.bottomText(), QStringLiteral("10:30"));
}

// An author is found by comparing the start of a contact's public key in hex with the prefix
// stored in the post. The name is resolved even where `showsAuthor` is false, as the plain message
// and the own post show.
TEST_F(BubbleTest, RoomPostsShowTheirAuthorFoundByKeyPrefix) {
    // Both keys are 32 bytes long (3 + 29) and agree in "a1b2", so a prefix of two bytes fits both
    // and one of three bytes tells them apart.
    const QByteArray annKey = QByteArray::fromHex("a1b2c3") + QByteArray(29, '\x01');
    const QByteArray bobKey = QByteArray::fromHex("a1b2ff") + QByteArray(29, '\x02');
    // Bob stands first on purpose: for the ambiguous prefix "a1b2" the first match in list order
    // wins, so the case expects Bob and not Ann.
    const QList<Contact> contacts{contact(bobKey, QStringLiteral("Bob")),
                                  contact(annKey, QStringLiteral("ann-radio"), QStringLiteral("Ann"))};
    // An avatar type of -1 means that no contact was found. The empty prefix has a case of its own
    // because every key starts with an empty string; a plain prefix comparison would name the
    // first contact, Bob.
    const struct {
        const char *what;
        bool outgoing;
        int64_t txtType;
        std::optional<QString> prefix;
        bool showsAuthor;
        QString name;
        int avatarType;
    } cases[] = {
        {"known author by custom name", false, 2, QStringLiteral("a1b2c3"), true, QStringLiteral("Ann"), 1},
        {"first contact the prefix fits", false, 2, QStringLiteral("a1b2"), true, QStringLiteral("Bob"), 1},
        {"unknown author", false, 2, QStringLiteral("0badc0de"), true, QStringLiteral("Unknown <0badc0de...>"), -1},
        {"no prefix", false, 2, std::nullopt, true, QStringLiteral("Unknown <???...>"), -1},
        {"an empty prefix names no one", false, 2, QStringLiteral(""), true, QStringLiteral("Unknown <...>"), -1},
        {"a plain direct message", false, 0, QStringLiteral("a1b2c3"), false, QStringLiteral("Ann"), 1},
        {"an own post", true, 2, QStringLiteral("a1b2c3"), false, QStringLiteral("Ann"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ContactMessage message = contactMessage(QStringLiteral("received"));
        message.txtType = c.txtType;
        message.roomPostAuthorPubKeyPrefix = c.prefix;
        ContactMessageWidgetState state;
        state.setIsOutgoing(c.outgoing);
        state.setMessage(message);
        // The contacts arrive after the message here, so the author has to be looked up again when
        // the list changes.
        state.setContacts(contacts);
        EXPECT_EQ(state.showsAuthor(), c.showsAuthor);
        EXPECT_EQ(state.authorName(), c.name);
        EXPECT_EQ(state.authorAvatarType(), c.avatarType);
        // Only the fallback grey is pinned down. The colour of a known author is not checked.
        if (c.avatarType < 0) {
            EXPECT_EQ(state.authorColour(), QColor(0xFF757575));
        }
    }

    // The known author's avatar opens the contact's screen; an unknown one's does nothing.
    RecordingNavigatorHost host;
    ContactMessage message = contactMessage(QStringLiteral("received"));
    message.txtType = 2;
    message.roomPostAuthorPubKeyPrefix = QStringLiteral("0badc0de");
    ContactMessageWidgetState state;
    state.setMessage(message);
    state.setContacts(contacts);
    state.openAuthor();
    EXPECT_TRUE(host.pushed.empty());
    // Changing the prefix on the same bubble, with the contacts left as they are, has to resolve
    // the author anew; the tap then pushes exactly one screen.
    message.roomPostAuthorPubKeyPrefix = QStringLiteral("a1b2c3");
    state.setMessage(message);
    state.openAuthor();
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.pushed[0].name, QStringLiteral("ContactScreen"));
    EXPECT_EQ(host.pushed[0].arguments.value(QStringLiteral("publicKey")).toString(),
              QString::fromLatin1(annKey.toHex()));
}

// Adds what a long press needs: a host that records pushed screens and a presenter that records
// message bars. In `host`, `stack` holds the screens open now, while `pushed` keeps counting after
// they are closed.
class BubbleSheetTest : public BubbleTest {
protected:
    RecordingNavigatorHost host;
    RecordingDialogPresenter presenter;
};

// The order matters to whoever handles the signal: if `retry` came while the sheet was still open,
// anything the handler opened or closed would act on top of that sheet.
TEST_F(BubbleSheetTest, AChosenActionRunsAfterTheSheetHasClosed) {
    ChannelMessageWidgetState state;
    state.setIsOutgoing(true);
    state.setMessage(channelMessage(QStringLiteral("on my way")));
    state.setShowActions(true);
    // -1 means that the signal has not come yet. It cannot be confused with a stack size, so the
    // wait below can test for zero or more.
    int stillOpenWhenRun = -1;
    QObject::connect(&state, &ChannelMessageWidgetState::retry, [&] { stillOpenWhenRun = int(host.stack.size()); });

    state.longPress();
    ASSERT_EQ(host.stack.size(), 1u);
    EXPECT_EQ(host.stack.back().name, QStringLiteral("ChannelMessageActionsSheet"));
    // `top` returns null when the uppermost screen has another state type, so it is asserted
    // before use.
    const auto *sheet = host.top<ChannelMessageActionsSheetState>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isOutgoing());
    EXPECT_EQ(sheet->message().value<ChannelMessage>(), state.message());
    EXPECT_EQ(keysOf(sheet->actions()), QStringList({QStringLiteral("send_again"), QStringLiteral("copy_text"),
                                                     QStringLiteral("heard_repeats"), QStringLiteral("delete")}));

    host.closeTop(QStringLiteral("send_again"));
    // The action may run only after a turn of the event loop, so the test waits for the signal and
    // then looks at the depth recorded inside the handler: 0 means the sheet had already gone.
    ASSERT_TRUE(runUntil([&] { return stillOpenWhenRun >= 0; }));
    EXPECT_EQ(stillOpenWhenRun, 0);
}

// An action name coming back from a sheet is honoured only if the bubble offers that action. Names
// outside the list and a close without a result must end without any signal.
TEST_F(BubbleSheetTest, EachChoiceReachesItsCallbackAndTheCloseButtonNone) {
    ChannelMessageWidgetState channel;
    channel.setMessage(channelMessage(QStringLiteral("Ann: hi")));
    channel.setShowActions(true);
    QStringList called;
    QObject::connect(&channel, &ChannelMessageWidgetState::mention, [&] { called << QStringLiteral("mention"); });
    QObject::connect(&channel, &ChannelMessageWidgetState::viewHeardVia,
                     [&] { called << QStringLiteral("viewHeardVia"); });
    QObject::connect(&channel, &ChannelMessageWidgetState::blockSender,
                     [&] { called << QStringLiteral("blockSender"); });
    QObject::connect(&channel, &ChannelMessageWidgetState::deleteMessage, [&] { called << QStringLiteral("delete"); });
    QObject::connect(&channel, &ChannelMessageWidgetState::retry, [&] { called << QStringLiteral("retry"); });
    // The sheet is opened afresh for each name because closing it ends that choice. Events are
    // processed inside the loop, so `called` fills in the order of the presses.
    for (const char *choice : {"reply", "view_message_paths", "block_sender", "delete", "send_again"}) {
        channel.longPress();
        ASSERT_EQ(host.stack.size(), 1u);
        host.closeTop(QString::fromLatin1(choice));
        testing_support::processEvents();
    }
    // "Send Again" is not offered for a received message.
    EXPECT_EQ(called, QStringList({QStringLiteral("mention"), QStringLiteral("viewHeardVia"),
                                   QStringLiteral("blockSender"), QStringLiteral("delete")}));

    // A cancelled message offers "retry_sending" but not "cancel". The three presses below
    // therefore yield nothing for the close button, nothing for "cancel" and one `retry`.
    ContactMessage message = contactMessage(QStringLiteral("cancelled"));
    ContactMessageWidgetState direct;
    direct.setIsOutgoing(true);
    direct.setMessage(message);
    direct.setShowActions(true);
    QSignalSpy retry(&direct, &ContactMessageWidgetState::retry);
    QSignalSpy cancel(&direct, &ContactMessageWidgetState::cancel);
    direct.longPress();
    host.closeTop(); // the close button
    direct.longPress();
    host.closeTop(QStringLiteral("cancel"));
    direct.longPress();
    host.closeTop(QStringLiteral("retry_sending"));
    testing_support::processEvents();
    EXPECT_EQ(retry.size(), 1);
    EXPECT_EQ(cancel.size(), 0);
    // Five presses on the channel bubble and three on the direct one make 8. The count stays at 8
    // below, which proves that the last press pushed no sheet.
    EXPECT_EQ(host.pushed.size(), 8u);

    // Without actions a long press opens nothing.
    direct.setShowActions(false);
    direct.longPress();
    EXPECT_EQ(host.pushed.size(), 8u);
}

// The copy has to match what the bubble shows as its body: for a channel message that is the part
// after the first ": ", for a direct one the whole text.
TEST_F(BubbleSheetTest, CopyTextCopiesTheBodyWithoutTheSender) {
    ChannelMessageWidgetState channel;
    channel.setMessage(channelMessage(QStringLiteral("Ann: meet at 10: by the hut")));
    channel.setShowActions(true);
    channel.longPress();
    host.closeTop(QStringLiteral("copy_text"));
    ASSERT_TRUE(runUntil([] { return ClipboardUtil::readText() == QStringLiteral("meet at 10: by the hut"); }));
    // The confirmation is awaited separately, because the text may be on the clipboard before the
    // message bar appears.
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Copied to Clipboard"));

    ContactMessageWidgetState direct;
    direct.setMessage(contactMessage(QStringLiteral("received")));
    direct.setShowActions(true);
    direct.longPress();
    host.closeTop(QStringLiteral("copy_text"));
    EXPECT_TRUE(runUntil([] { return ClipboardUtil::readText() == QStringLiteral("on my way"); }));
}

// The choice made in the sheet of a bubble whose row went meanwhile copies
// nothing and shows nothing: a live bubble's copy, chosen after it, is the
// only one the user gets.
TEST_F(BubbleSheetTest, ABubbleGoneWhileItsSheetIsOpenIsNotTouched) {
    // Records each clipboard change and not just the final content; otherwise a wrong copy of
    // "gone" would be hidden by the later one.
    QStringList copied;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                     [&] { copied.append(QGuiApplication::clipboard()->text()); });
    auto gone = std::make_unique<ChannelMessageWidgetState>();
    gone->setMessage(channelMessage(QStringLiteral("Ann: gone")));
    gone->setShowActions(true);
    gone->longPress();
    ASSERT_EQ(host.stack.size(), 1u);
    // Destroys the bubble while its sheet is still on the stack, as happens when a list drops the
    // row. The sheet's answer then arrives with no bubble left to receive it.
    gone.reset();
    host.closeTop(QStringLiteral("copy_text"));
    EXPECT_TRUE(host.stack.empty());

    // That nothing happens cannot be waited for. This second copy gives the test an event to wait
    // for, by which time an effect of the earlier choice would have been recorded as well.
    ChannelMessageWidgetState live;
    live.setMessage(channelMessage(QStringLiteral("Ann: still here")));
    live.setShowActions(true);
    live.longPress();
    host.closeTop(QStringLiteral("copy_text"));
    ASSERT_TRUE(
        runUntil([&] { return copied.contains(QStringLiteral("still here")) && !presenter.messageBars.empty(); }));
    EXPECT_EQ(copied, QStringList({QStringLiteral("still here")}));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Copied to Clipboard"));
}
