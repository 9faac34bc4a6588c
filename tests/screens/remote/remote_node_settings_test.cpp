/*
 * Drives the setting screens of a remote node from start to finish. A test fills a screen's
 * fields, starts an action, waits until the screen is idle again, and then compares the text
 * commands that reached the fake radio, the message shown and the fields left behind. The node is
 * a record inside the fake radio: its stored settings answer plain reads and writes, while a
 * scripted reply takes over for one exact command. Sent frames and messages pile up between
 * actions, so tests clear them before they count. Table cases mostly run in order on one screen
 * object and may depend on what the case before them left.
 */
#include "remote_fixture.h"

#include "screens/map/position_selector_screen_state.h"
#include "screens/remote/change_admin_password_screen_state.h"
#include "screens/remote/change_advert_intervals_screen_state.h"
#include "screens/remote/change_guest_password_screen_state.h"
#include "screens/remote/change_position_screen_state.h"
#include "screens/remote/node_setting_input.h"
#include "screens/remote/repeat_settings_screen_state.h"
#include "screens/remote/room_server_read_only_settings_screen_state.h"

#include <QGeoCoordinate>

using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;

// The node setting screens against the node in the fake radio: its settings
// answer "get" and "set", its scripted replies the rest.
class NodeSettingsTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // This assignment comes after the base set-up and replaces the whole table, so every test
        // starts from exactly these two stored settings.
        node().settings = {{QStringLiteral("advert.interval"), QStringLiteral("120")},
                           {QStringLiteral("flood.advert.interval"), QStringLiteral("12")}};
    }

    // Returned by reference, so a test that changes settings, replies or silence changes the very
    // node that the radio answers for, even while a screen is open.
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    // The key is the full command text, arguments included. A script for "set lat 99.0" therefore
    // leaves "set lat -41.25" to the node's ordinary handling.
    void reply(const QString &command, const QString &text) { node().cliReplies.insert(command, text); }

    // The commands the node received, without their sequence prefixes.
    QStringList commands() const {
        // The first three characters of each sent text are the prefix. The rest is compared
        // literally, so a trailing space such as the one in "set guest.password " counts.
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }

    // Runs `action` on `state` and waits until its tasks end; the message it
    // showed last, or none.
    std::optional<DialogPresenter::MessageBar> act(NodeSettingScreenState &state, const std::function<void()> &action) {
        // Old messages go first, otherwise an action that shows nothing would hand back the
        // message of the action before it.
        presenter.messageBars.clear();
        action();
        // Both conditions are needed: a screen that is idle but still lists a busy action would
        // keep its button blocked. EXPECT is used because ASSERT cannot leave a function that
        // returns a value.
        EXPECT_TRUE(runUntil([&] { return state.isIdle() && state.busyActions().isEmpty(); }));
        if (presenter.messageBars.empty()) return std::nullopt;
        return presenter.messageBars.back();
    }
};

TEST_F(NodeSettingsTest, PasswordsAreCheckedInBytesAndTheNodesRefusalIsAnError) {
    struct Case {
        bool admin;
        QString password;
        // No value means that the screen must stop the save itself, before anything reaches the
        // node.
        std::optional<QString> sent;
        QString message;
        Kind kind;
    };
    // Fifteen one-byte characters sit exactly on the limit and must pass.
    const QString fifteen(15, QLatin1Char('a'));
    // Eight characters of two UTF-8 bytes each make 16 bytes. A check that counted characters
    // would see 8 and let the password through.
    const QString sixteenBytes(8, QChar(0xe9));
    // An empty password is refused for the admin but is sent for the guest, with nothing after the
    // space. A reply counts as success only in the forms shown here: "OK" for the guest, "password
    // now: ..." for the admin.
    const Case cases[] = {
        {true, QStringLiteral(""), std::nullopt, QStringLiteral("Password is required!"), Kind::Error},
        {false, QStringLiteral(""), QStringLiteral("set guest.password "), QStringLiteral("OK"), Kind::Success},
        {true, fifteen, QStringLiteral("password ") + fifteen, QStringLiteral("password now: ") + fifteen,
         Kind::Success},
        {true, sixteenBytes, std::nullopt, QStringLiteral("Password too long. 16/15 bytes used."), Kind::Error},
        {false, sixteenBytes, std::nullopt, QStringLiteral("Password too long. 16/15 bytes used."), Kind::Error},
        {false, QStringLiteral("refused"), QStringLiteral("set guest.password refused"),
         QStringLiteral("Err - bad password"), Kind::Error},
        {true, QStringLiteral("secret"), QStringLiteral("password secret"), QStringLiteral("unknown command"),
         Kind::Error},
    };
    // Both scripts are in place before the table runs. Since a scripted command bypasses the
    // node's own handling, "secret" is never stored as the admin password.
    reply(QStringLiteral("set guest.password refused"), QStringLiteral("Err - bad password"));
    reply(QStringLiteral("password secret"), QStringLiteral("unknown command"));
    ChangeAdminPasswordScreenState admin({.publicKey = nodeKey, .explanation = QStringLiteral("Admin")});
    ChangeGuestPasswordScreenState guest({.publicKey = nodeKey, .explanation = QStringLiteral("Guest")});
    // The node's name arrives some time after construction. Waiting for it on both screens means
    // their loading is over before the radio is examined.
    ASSERT_TRUE(runUntil([&] {
        return admin.subtitle() == QStringLiteral("Hilltop") && guest.subtitle() == QStringLiteral("Hilltop");
    }));
    // Opening the two forms must not by itself send anything of this kind to the node.
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_TRUE(admin.isPasswordHidden());
    EXPECT_EQ(admin.fieldLabel(), QStringLiteral("New Admin Password"));
    EXPECT_EQ(guest.fieldLabel(), QStringLiteral("New Guest Password"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        // One operand is cast to the common base because the conditional operator finds no common
        // type for two sibling classes. The other operand then converts by itself.
        ChangePasswordScreenState &state = c.admin ? static_cast<ChangePasswordScreenState &>(admin) : guest;
        // Without this, commands() would also return what earlier cases sent, and the comparison
        // with a single command would fail from the second sent case on.
        radio.clearReceivedFrames();
        state.setPassword(c.password);
        const auto bar = act(state, [&] { state.save(); });
        // Every case has to show a message, and the optional must hold one before the next lines
        // read it.
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, c.message);
        EXPECT_EQ(bar->kind, c.kind);
        EXPECT_EQ(commands(), c.sent ? QStringList{*c.sent} : QStringList());
    }
    // The last admin case sent "secret" and was refused, so the password accepted earlier in the
    // table must still stand.
    EXPECT_EQ(node().adminPassword, fifteen);
}

// A save tapped again while the first waits for the node sends nothing more.
TEST_F(NodeSettingsTest, ASaveWhileOneRunsSendsNothing) {
    ChangeAdminPasswordScreenState admin({.publicKey = nodeKey, .explanation = QStringLiteral("Admin")});
    admin.setPassword(QStringLiteral("secret"));
    const auto bar = act(admin, [&] {
        admin.save();
        // The busy entry has to exist as soon as save() returns, before any reply can arrive. That
        // is what lets the second call see that one is running.
        EXPECT_EQ(admin.busyActions().size(), 1);
        admin.save();
    });
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, Kind::Success);
    // One entry in the list proves that the second call was dropped, not queued behind the first.
    EXPECT_EQ(commands(), QStringList{QStringLiteral("password secret")});
}

TEST_F(NodeSettingsTest, IntervalsAreFetchedAndSentAsTyped) {
    ChangeAdvertIntervalsScreenState state({.publicKey = nodeKey});
    // Both fetches start before either is answered, so this also covers two different actions
    // running side by side. The wait in act() ends only when neither is busy.
    act(state, [&] {
        state.getAdvertInterval();
        state.getFloodAdvertInterval();
    });
    EXPECT_EQ(state.zeroHopInterval(), QStringLiteral("120"));
    EXPECT_EQ(state.floodInterval(), QStringLiteral("12"));

    struct Case {
        QString text;
        // Without a value here the node handles the command itself, stores the text and answers
        // "OK".
        std::optional<QString> reply;
        QString message;
        Kind kind;
    };
    // Only the empty text is stopped by the screen. "abc" goes out as typed, and it is the node's
    // answer that turns it into an error.
    const Case cases[] = {
        {QStringLiteral(""), std::nullopt, QStringLiteral("Interval is required!"), Kind::Error},
        {QStringLiteral("90"), std::nullopt, QStringLiteral("OK"), Kind::Success},
        {QStringLiteral("abc"), QStringLiteral("Error: bad value"), QStringLiteral("Error: bad value"), Kind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        radio.clearReceivedFrames();
        // The script must be in place before the save starts, and its key repeats the typed text
        // because the whole command is matched.
        if (c.reply) reply(QStringLiteral("set flood.advert.interval ") + c.text, *c.reply);
        state.setFloodInterval(c.text);
        const auto bar = act(state, [&] { state.setFloodAdvertInterval(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, c.message);
        EXPECT_EQ(bar->kind, c.kind);
        // Empty text sends no command, the other two send one each. The count also shows that a
        // save is not followed by a fetch.
        EXPECT_EQ(commands().size(), c.text.isEmpty() ? 0 : 1);
    }
    // "90" was stored by the second case. The refused "abc" was answered from the script, so it
    // left the stored value alone.
    EXPECT_EQ(node().settings.value(QStringLiteral("flood.advert.interval")), QStringLiteral("90"));
    // A silent node: the fetch fails with the time-out and the field keeps its text.
    node().silent.insert(QStringLiteral("cli"));
    // The earlier fetch filled this field with "120", which gives the failing fetch something it
    // could wrongly clear.
    const auto bar = act(state, [&] { state.getAdvertInterval(); });
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, QStringLiteral("timeout"));
    EXPECT_EQ(state.zeroHopInterval(), QStringLiteral("120"));
}

TEST_F(NodeSettingsTest, PositionRepliesBecomeNumberTextsAndARefusedLatitudeEndsTheSave) {
    ChangePositionScreenState state({.publicKey = nodeKey, .notice = QStringLiteral("Public")});
    // The button's text is only final once the node has loaded, so the wait also makes sure that
    // no loading is still under way when the fetches begin.
    ASSERT_TRUE(runUntil([&] { return state.reloadButtonText() == QStringLiteral("Get from Repeater"); }));
    struct Fetch {
        QString latitude;
        QString longitude;
        QString shownLatitude;
        QString shownLongitude;
        // A successful fetch shows no message at all, which is expressed by no value here.
        std::optional<QString> error;
    };
    // The rows build on each other. Numbers are written back in normal form: "45" gains ".0",
    // spaces around "0.0001" go, and -0.0000001 becomes "-1e-7". The latitude is taken before the
    // longitude is looked at, so "north" leaves both fields as the second row set them, while
    // "east" fails after 12.5 has already replaced -1e-7.
    const Fetch fetches[] = {
        {QStringLiteral("45"), QStringLiteral(" 0.0001 "), QStringLiteral("45.0"), QStringLiteral("0.0001"),
         std::nullopt},
        {QStringLiteral("-0.0000001"), QStringLiteral("170.25"), QStringLiteral("-1e-7"), QStringLiteral("170.25"),
         std::nullopt},
        // Not a number: nothing changes, or only the latitude.
        {QStringLiteral("north"), QStringLiteral("1"), QStringLiteral("-1e-7"), QStringLiteral("170.25"),
         QStringLiteral("Not a number: north")},
        {QStringLiteral("12.5"), QStringLiteral("east"), QStringLiteral("12.5"), QStringLiteral("170.25"),
         QStringLiteral("Not a number: east")},
    };
    for (const Fetch &f : fetches) {
        SCOPED_TRACE(f.latitude.toStdString());
        node().settings.insert(QStringLiteral("lat"), f.latitude);
        node().settings.insert(QStringLiteral("lon"), f.longitude);
        const auto bar = act(state, [&] { state.getPosition(); });
        EXPECT_EQ(state.latitude(), f.shownLatitude);
        EXPECT_EQ(state.longitude(), f.shownLongitude);
        // The message is mapped to an optional text so that "no message" and "this message" are
        // checked by one comparison.
        EXPECT_EQ(bar ? std::optional<QString>(bar->message) : std::nullopt, f.error);
    }

    struct Save {
        QString latitude;
        QString longitude;
        // The order matters: latitude first, then longitude, and the second command only after the
        // first was accepted.
        QStringList sent;
        QString message;
        Kind kind;
    };
    // An empty field and a lone "-" both count as zero and are sent as "0.0". For 99 the node
    // refuses the latitude, so the list ends there and "set lon 1.0" must not appear.
    const Save saves[] = {
        {QStringLiteral(""),
         QStringLiteral("-"),
         {QStringLiteral("set lat 0.0"), QStringLiteral("set lon 0.0")},
         QStringLiteral("OK"),
         Kind::Success},
        {QStringLiteral("-41.25"),
         QStringLiteral("174.5"),
         {QStringLiteral("set lat -41.25"), QStringLiteral("set lon 174.5")},
         QStringLiteral("OK"),
         Kind::Success},
        {QStringLiteral("99"),
         QStringLiteral("1"),
         {QStringLiteral("set lat 99.0")},
         QStringLiteral("Err - out of range"),
         Kind::Error},
    };
    // The key uses "99.0", not the typed "99", because the screen sends the number in its normal
    // form.
    reply(QStringLiteral("set lat 99.0"), QStringLiteral("Err - out of range"));
    for (const Save &s : saves) {
        SCOPED_TRACE(s.latitude.toStdString());
        radio.clearReceivedFrames();
        state.setLatitude(s.latitude);
        state.setLongitude(s.longitude);
        const auto bar = act(state, [&] { state.save(); });
        EXPECT_EQ(commands(), s.sent);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, s.message);
        EXPECT_EQ(bar->kind, s.kind);
    }
}

TEST_F(NodeSettingsTest, APastedPairFillsBothFieldsAndTheMapStartsOnlyFromAPosition) {
    ChangePositionScreenState state({.publicKey = nodeKey});
    // The text is cut at the commas, and the first and last pieces count: "1,2,3" gives 1 and 3.
    // The longitude keeps its leading space. If either piece is not a number, as in "45," and
    // "-,5", the typed text stays whole in the latitude field.
    const struct {
        QString typed;
        QString latitude;
        QString longitude;
        bool announced;
    } cases[] = {
        {QStringLiteral("-41.2865, 174.7762"), QStringLiteral("-41.2865"), QStringLiteral(" 174.7762"), true},
        {QStringLiteral("1,2,3"), QStringLiteral("1"), QStringLiteral("3"), true},
        {QStringLiteral("45,"), QStringLiteral("45,"), QStringLiteral(""), false},
        {QStringLiteral("-,5"), QStringLiteral("-,5"), QStringLiteral(""), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The longitude is emptied first, so that an empty field afterwards proves the paste did
        // not touch it.
        state.setLongitude({});
        presenter.messageBars.clear();
        state.setLatitude(c.typed);
        ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
        EXPECT_EQ(state.latitude(), c.latitude);
        EXPECT_EQ(state.longitude(), c.longitude);
        EXPECT_EQ(!presenter.messageBars.empty(), c.announced);
        if (c.announced)
            EXPECT_EQ(presenter.messageBars.back().message,
                      QStringLiteral("Both latitude and longitude have been updated."));
    }

    // Either field 0 or empty: the picker opens on the world.
    for (const auto &[latitude, longitude, fromPosition] :
         {std::tuple{"0", "174.5", false}, std::tuple{"-41.5", "", false}, std::tuple{"-41.5", "174.5", true}}) {
        SCOPED_TRACE(latitude);
        // These texts hold no comma, so setting the latitude leaves the longitude alone.
        state.setLatitude(QString::fromUtf8(latitude));
        state.setLongitude(QString::fromUtf8(longitude));
        state.pickOnMap();
        // The picker is looked up anew in each round, because the one from the round before has
        // been closed.
        auto *picker = navigator.top<PositionSelectorScreenState>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->hasSelection(), fromPosition);
        // Closing without a result stands for backing out of the map. The screen's task must still
        // end, and the field must keep its text.
        navigator.closeTop();
        ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
        EXPECT_EQ(state.latitude(), QString::fromUtf8(latitude));
    }
    // The fields still hold the last pair of the loop, so this picker opens with a selection which
    // the result then replaces.
    state.pickOnMap();
    ASSERT_TRUE(navigator.top<PositionSelectorScreenState>());
    // The result travels as a QVariant holding a coordinate. It is written with six decimals:
    // -41.1234567 rounds to -41.123457 and 174.5 is padded to 174.500000.
    navigator.closeTop(QVariant::fromValue(QGeoCoordinate(-41.1234567, 174.5)));
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_EQ(state.latitude(), QStringLiteral("-41.123457"));
    EXPECT_EQ(state.longitude(), QStringLiteral("174.500000"));
}

TEST_F(NodeSettingsTest, ModesAreOnlyOnForExactlyOnAndARefusedChangeKeepsThem) {
    RepeatSettingsScreenState repeat({.publicKey = nodeKey});
    RoomServerReadOnlySettingsScreenState readOnly({.publicKey = nodeKey});
    // Before the first fetch the mode is neither on nor off.
    EXPECT_EQ(repeat.statusText(), QStringLiteral("Unknown"));
    EXPECT_EQ(repeat.mode(), QStringLiteral("unknown"));
    // Both screens run through the same steps by way of their common base and differ only in the
    // setting's name.
    const struct {
        NodeModeScreenState *state;
        const char *setting;
    } screens[] = {{&repeat, "repeat"}, {&readOnly, "allow.read.only"}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.setting);
        NodeModeScreenState &state = *screen.state;
        // The match is exact, so "ON" and an error text both read as off. The final "on" is there
        // to leave the mode on, which gives the disabling below something to change.
        for (const auto &[answer, on] : {std::pair{"on", true}, std::pair{"off", false}, std::pair{"ON", false},
                                         std::pair{"Error: unknown config", false}, std::pair{"on", true}}) {
            // The answer is stored as the setting's value, so even the error text comes back as an
            // ordinary reply to "get".
            node().settings.insert(QString::fromUtf8(screen.setting), QString::fromUtf8(answer));
            act(state, [&] { state.getMode(); });
            EXPECT_EQ(state.isOn(), on) << answer;
        }
        EXPECT_EQ(state.statusText(), QStringLiteral("Enabled"));
        // Changes: "OK..." is taken; anything else is an error and keeps the mode.
        auto bar = act(state, [&] { state.disable(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind, Kind::Success);
        EXPECT_EQ(state.mode(), QStringLiteral("disabled"));
        // The radio is not cleared in this test, so only the newest command is compared.
        EXPECT_EQ(commands().last(), QStringLiteral("set %1 off").arg(QString::fromUtf8(screen.setting)));
        // Only the "on" command is scripted. The "off" sent before it was answered by the node
        // itself.
        reply(QStringLiteral("set %1 on").arg(QString::fromUtf8(screen.setting)), QStringLiteral("Error: not allowed"));
        bar = act(state, [&] { state.enable(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind, Kind::Error);
        EXPECT_EQ(bar->message, QStringLiteral("Error: not allowed"));
        EXPECT_EQ(state.mode(), QStringLiteral("disabled"));
    }
    EXPECT_EQ(readOnly.description(), QStringLiteral("When enabled, this room server will:\n"
                                                     "- Allow blank password to read message history\n"
                                                     "- Allow guest password to read and post messages\n"
                                                     "- Allow admin password full access\n"
                                                     "\n"
                                                     "When disabled, this room server will:\n"
                                                     "- Allow guest password to read and post messages\n"
                                                     "- Allow admin password full access"));
}

// Without a radio: the message names it and every busy flag clears.
TEST_F(NodeSettingsTest, WithoutARadioEachActionSaysSoAndEnds) {
    ChangePositionScreenState position({.publicKey = nodeKey});
    RepeatSettingsScreenState repeat({.publicKey = nodeKey});
    // The connection is dropped only after both screens exist, so it is the actions and not the
    // constructors that meet the missing radio.
    ConnectionManager::resetForTesting();
    // The list type is spelled out because nested braces holding lambdas give the compiler nothing
    // to deduce a type from.
    for (const auto &[state, action] :
         std::initializer_list<std::pair<NodeSettingScreenState *, std::function<void()>>>{
             {&position, [&] { position.getPosition(); }}, {&position, [&] { position.save(); }}, {&repeat, [&] {
                                                                                                       repeat.enable();
                                                                                                   }}}) {
        // A busy flag left standing would make the wait inside act() fail here, even if the
        // message were right.
        const auto bar = act(*state, action);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QStringLiteral("Device is not connected"));
    }
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
}

} // namespace
