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
        node().settings = {{"advert.interval", "120"}, {"flood.advert.interval", "12"}};
    }

    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    void reply(const QString &command, const QString &text) { node().cliReplies.insert(command, text); }

    // The commands the node received, without their sequence prefixes.
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }

    // Runs `action` on `state` and waits until its tasks end; the message it
    // showed last, or none.
    std::optional<DialogPresenter::MessageBar> act(NodeSettingScreenState &state, const std::function<void()> &action) {
        presenter.messageBars.clear();
        action();
        EXPECT_TRUE(runUntil([&] { return state.isIdle() && state.busyActions().isEmpty(); }));
        if (presenter.messageBars.empty()) return std::nullopt;
        return presenter.messageBars.back();
    }
};

TEST_F(NodeSettingsTest, PasswordsAreCheckedInBytesAndTheNodesRefusalIsAnError) {
    struct Case {
        bool admin;
        QString password;
        std::optional<QString> sent;
        QString message;
        Kind kind;
    };
    const QString fifteen(15, 'a');
    const QString sixteenBytes(8, QChar(0xe9));
    const Case cases[] = {
        {true, "", std::nullopt, "Password is required!", Kind::Error},
        {false, "", "set guest.password ", "OK", Kind::Success},
        {true, fifteen, "password " + fifteen, "password now: " + fifteen, Kind::Success},
        {true, sixteenBytes, std::nullopt, "Password too long. 16/15 bytes used.", Kind::Error},
        {false, sixteenBytes, std::nullopt, "Password too long. 16/15 bytes used.", Kind::Error},
        {false, "refused", "set guest.password refused", "Err - bad password", Kind::Error},
        {true, "secret", "password secret", "unknown command", Kind::Error},
    };
    reply("set guest.password refused", "Err - bad password");
    reply("password secret", "unknown command");
    ChangeAdminPasswordScreenState admin({.publicKey = nodeKey, .explanation = "Admin"});
    ChangeGuestPasswordScreenState guest({.publicKey = nodeKey, .explanation = "Guest"});
    ASSERT_TRUE(runUntil([&] { return admin.subtitle() == "Hilltop" && guest.subtitle() == "Hilltop"; }));
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_TRUE(admin.isPasswordHidden());
    EXPECT_EQ(admin.fieldLabel(), "New Admin Password");
    EXPECT_EQ(guest.fieldLabel(), "New Guest Password");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        ChangePasswordScreenState &state = c.admin ? static_cast<ChangePasswordScreenState &>(admin) : guest;
        radio.clearReceivedFrames();
        state.setPassword(c.password);
        const auto bar = act(state, [&] { state.save(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, c.message);
        EXPECT_EQ(bar->kind, c.kind);
        EXPECT_EQ(commands(), c.sent ? QStringList{*c.sent} : QStringList());
    }
    EXPECT_EQ(node().adminPassword, fifteen);
}

// A save tapped again while the first waits for the node sends nothing more.
TEST_F(NodeSettingsTest, ASaveWhileOneRunsSendsNothing) {
    ChangeAdminPasswordScreenState admin({.publicKey = nodeKey, .explanation = "Admin"});
    admin.setPassword("secret");
    const auto bar = act(admin, [&] {
        admin.save();
        EXPECT_EQ(admin.busyActions().size(), 1);
        admin.save();
    });
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, Kind::Success);
    EXPECT_EQ(commands(), QStringList{"password secret"});
}

TEST_F(NodeSettingsTest, IntervalsAreFetchedAndSentAsTyped) {
    ChangeAdvertIntervalsScreenState state({.publicKey = nodeKey});
    act(state, [&] {
        state.getAdvertInterval();
        state.getFloodAdvertInterval();
    });
    EXPECT_EQ(state.zeroHopInterval(), "120");
    EXPECT_EQ(state.floodInterval(), "12");

    struct Case {
        QString text;
        std::optional<QString> reply;
        QString message;
        Kind kind;
    };
    const Case cases[] = {
        {"", std::nullopt, "Interval is required!", Kind::Error},
        {"90", std::nullopt, "OK", Kind::Success},
        {"abc", QString("Error: bad value"), "Error: bad value", Kind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        radio.clearReceivedFrames();
        if (c.reply) reply("set flood.advert.interval " + c.text, *c.reply);
        state.setFloodInterval(c.text);
        const auto bar = act(state, [&] { state.setFloodAdvertInterval(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, c.message);
        EXPECT_EQ(bar->kind, c.kind);
        EXPECT_EQ(commands().size(), c.text.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(node().settings.value("flood.advert.interval"), "90");
    // A silent node: the fetch fails with the time-out and the field keeps its text.
    node().silent.insert(QStringLiteral("cli"));
    const auto bar = act(state, [&] { state.getAdvertInterval(); });
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "timeout");
    EXPECT_EQ(state.zeroHopInterval(), "120");
}

TEST_F(NodeSettingsTest, PositionRepliesBecomeNumberTextsAndARefusedLatitudeEndsTheSave) {
    ChangePositionScreenState state({.publicKey = nodeKey, .notice = "Public"});
    ASSERT_TRUE(runUntil([&] { return state.reloadButtonText() == "Get from Repeater"; }));
    struct Fetch {
        QString latitude;
        QString longitude;
        QString shownLatitude;
        QString shownLongitude;
        std::optional<QString> error;
    };
    const Fetch fetches[] = {
        {"45", " 0.0001 ", "45.0", "0.0001", std::nullopt},
        {"-0.0000001", "170.25", "-1e-7", "170.25", std::nullopt},
        // Not a number: nothing changes, or only the latitude.
        {"north", "1", "-1e-7", "170.25", "Not a number: north"},
        {"12.5", "east", "12.5", "170.25", "Not a number: east"},
    };
    for (const Fetch &f : fetches) {
        SCOPED_TRACE(f.latitude.toStdString());
        node().settings.insert("lat", f.latitude);
        node().settings.insert("lon", f.longitude);
        const auto bar = act(state, [&] { state.getPosition(); });
        EXPECT_EQ(state.latitude(), f.shownLatitude);
        EXPECT_EQ(state.longitude(), f.shownLongitude);
        EXPECT_EQ(bar ? std::optional<QString>(bar->message) : std::nullopt, f.error);
    }

    struct Save {
        QString latitude;
        QString longitude;
        QStringList sent;
        QString message;
        Kind kind;
    };
    const Save saves[] = {
        {"", "-", {"set lat 0.0", "set lon 0.0"}, "OK", Kind::Success},
        {"-41.25", "174.5", {"set lat -41.25", "set lon 174.5"}, "OK", Kind::Success},
        {"99", "1", {"set lat 99.0"}, "Err - out of range", Kind::Error},
    };
    reply("set lat 99.0", "Err - out of range");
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
    const struct {
        QString typed;
        QString latitude;
        QString longitude;
        bool announced;
    } cases[] = {
        {"-41.2865, 174.7762", "-41.2865", " 174.7762", true},
        {"1,2,3", "1", "3", true},
        {"45,", "45,", "", false},
        {"-,5", "-,5", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        state.setLongitude({});
        presenter.messageBars.clear();
        state.setLatitude(c.typed);
        ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
        EXPECT_EQ(state.latitude(), c.latitude);
        EXPECT_EQ(state.longitude(), c.longitude);
        EXPECT_EQ(!presenter.messageBars.empty(), c.announced);
        if (c.announced)
            EXPECT_EQ(presenter.messageBars.back().message, "Both latitude and longitude have been updated.");
    }

    // Either field 0 or empty: the picker opens on the world.
    for (const auto &[latitude, longitude, fromPosition] :
         {std::tuple{"0", "174.5", false}, std::tuple{"-41.5", "", false}, std::tuple{"-41.5", "174.5", true}}) {
        SCOPED_TRACE(latitude);
        state.setLatitude(latitude);
        state.setLongitude(longitude);
        state.pickOnMap();
        auto *picker = navigator.top<PositionSelectorScreenState>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->hasSelection(), fromPosition);
        navigator.closeTop();
        ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
        EXPECT_EQ(state.latitude(), latitude);
    }
    state.pickOnMap();
    ASSERT_TRUE(navigator.top<PositionSelectorScreenState>());
    navigator.closeTop(QVariant::fromValue(QGeoCoordinate(-41.1234567, 174.5)));
    ASSERT_TRUE(runUntil([&] { return state.isIdle(); }));
    EXPECT_EQ(state.latitude(), "-41.123457");
    EXPECT_EQ(state.longitude(), "174.500000");
}

TEST_F(NodeSettingsTest, ModesAreOnlyOnForExactlyOnAndARefusedChangeKeepsThem) {
    RepeatSettingsScreenState repeat({.publicKey = nodeKey});
    RoomServerReadOnlySettingsScreenState readOnly({.publicKey = nodeKey});
    EXPECT_EQ(repeat.statusText(), "Unknown");
    EXPECT_EQ(repeat.mode(), "unknown");
    const struct {
        NodeModeScreenState *state;
        const char *setting;
    } screens[] = {{&repeat, "repeat"}, {&readOnly, "allow.read.only"}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.setting);
        NodeModeScreenState &state = *screen.state;
        for (const auto &[answer, on] : {std::pair{"on", true}, std::pair{"off", false}, std::pair{"ON", false},
                                         std::pair{"Error: unknown config", false}, std::pair{"on", true}}) {
            node().settings.insert(screen.setting, answer);
            act(state, [&] { state.getMode(); });
            EXPECT_EQ(state.isOn(), on) << answer;
        }
        EXPECT_EQ(state.statusText(), "Enabled");
        // Changes: "OK..." is taken; anything else is an error and keeps the mode.
        auto bar = act(state, [&] { state.disable(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind, Kind::Success);
        EXPECT_EQ(state.mode(), "disabled");
        EXPECT_EQ(commands().last(), QString("set %1 off").arg(screen.setting));
        reply(QString("set %1 on").arg(screen.setting), "Error: not allowed");
        bar = act(state, [&] { state.enable(); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind, Kind::Error);
        EXPECT_EQ(bar->message, "Error: not allowed");
        EXPECT_EQ(state.mode(), "disabled");
    }
    EXPECT_EQ(readOnly.description(), "When enabled, this room server will:\n"
                                      "- Allow blank password to read message history\n"
                                      "- Allow guest password to read and post messages\n"
                                      "- Allow admin password full access\n"
                                      "\n"
                                      "When disabled, this room server will:\n"
                                      "- Allow guest password to read and post messages\n"
                                      "- Allow admin password full access");
}

// Without a radio: the message names it and every busy flag clears.
TEST_F(NodeSettingsTest, WithoutARadioEachActionSaysSoAndEnds) {
    ChangePositionScreenState position({.publicKey = nodeKey});
    RepeatSettingsScreenState repeat({.publicKey = nodeKey});
    ConnectionManager::resetForTesting();
    for (const auto &[state, action] :
         std::initializer_list<std::pair<NodeSettingScreenState *, std::function<void()>>>{
             {&position, [&] { position.getPosition(); }}, {&position, [&] { position.save(); }}, {&repeat, [&] {
                                                                                                       repeat.enable();
                                                                                                   }}}) {
        const auto bar = act(*state, action);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, "Device is not connected");
    }
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
}

} // namespace
