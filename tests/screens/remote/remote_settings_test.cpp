/*
 * Drives the settings tab of a repeater or room server and the screens its rows open, from the
 * form in memory to the commands the node receives. A test opens a management screen through the
 * navigator or builds a state itself, registers the node's replies by command text, calls one
 * action and waits for idle. It then compares the message bar, the form, the screens pushed and
 * the commands sent. Commands are recorded for a whole test and screens stay on the stack unless
 * closed, so later checks look at the last entry or at a count taken before. A reply has to be
 * registered before the action that asks for it.
 */
#include "remote_fixture.h"

#include "objects/suggested_radio_setting.h"
#include "screens/remote/access_control_screen_state.h"
#include "screens/remote/change_admin_password_screen_state.h"
#include "screens/remote/change_advert_intervals_screen_state.h"
#include "screens/remote/change_guest_password_screen_state.h"
#include "screens/remote/change_identity_key_screen_state.h"
#include "screens/remote/change_owner_info_screen_state.h"
#include "screens/remote/change_position_screen_state.h"
#include "screens/remote/network_settings_screen_state.h"
#include "screens/remote/repeat_settings_screen_state.h"
#include "screens/remote/repeater_manage_regions_screen.h"
#include "screens/remote/repeater_management_screen_state.h"
#include "screens/remote/repeater_neighbours_map_screen.h"
#include "screens/remote/room_management_screen_state.h"
#include "screens/remote/room_server_read_only_settings_screen_state.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "support/later_watch.h"
#include "support/screen_registration.h"
#include "utils/time_util.h"

#include <QPointer>

using testing_support::await;
using testing_support::runUntil;

namespace {

// The key is 32 bytes written as hex, for screens that a test builds itself. The owner info test
// waits for a contact under this key, so it has to match the fixture's stored node.
const QString kSettingsNodeHex = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

class SettingsTest : public RemoteTest {
protected:
    // A clock fixed by one test would otherwise stay in force for the next, as the override is not
    // tied to the fixture.
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        RemoteTest::TearDown();
    }

    // The settings tab of an administrator's management screen opened through the navigator.
    RepeaterSettingsTabState &openTab(std::optional<int> level = 2) {
        // The default level 2 passes both level gates, so tests that don't care about levels are
        // not refused. Each call opens another management screen, and the member tab then points
        // to the newest.
        Navigator::instance().open<RepeaterManagementScreenState>(
            {.publicKey = nodeKey, .isAdmin = true, .firmwareLevel = level});
        auto *management = navigator.top<RepeaterManagementScreenState>();
        EXPECT_TRUE(management);
        tab = management->settingsTab();
        // The name is read from the database through the event loop. Waiting for it ensures that
        // the tab has its contact before a test acts on it.
        EXPECT_TRUE(runUntil([&] { return tab->name() == QStringLiteral("Hilltop"); }));
        return *tab;
    }

    // Looks at the tab last opened by openTab. It can't serve a room state built by hand, nor a
    // test in which the tab is destroyed.
    bool settle() {
        return runUntil([&] { return tab->isIdle(); });
    }

    // The command has to match exactly, without the sequence prefix, so a registered set command
    // also checks how its values are formatted.
    void reply(const QString &command, const QString &text) { radio.state().cliReplies.insert(command, text); }

    // The commands the tab sent, without their sequence prefixes.
    QStringList commands() const {
        // Cuts off the three characters of each prefix.
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }

    // Owned by its management screen's state.
    QPointer<RepeaterSettingsTabState> tab;
    // The screen the neighbours rows open, not built yet.
    testing_support::StandInScreenScope<RepeaterNeighboursMapScreen> neighboursMap;
};

// The name in the form is taken from the database once, at opening. Later changes to the contact
// must not overwrite what the user may be editing.
TEST_F(SettingsTest, OpeningSendsNothingAndTheNameIsTheStoredOneOnly) {
    RepeaterSettingsTabState &state = openTab();
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_EQ(state.frequency(), QStringLiteral(""));
    EXPECT_EQ(state.bandwidthIndex(), -1);
    EXPECT_EQ(state.spreadingFactor(), 0);
    // A second watch on the same contact tells when a change has gone through. Checking the
    // unchanged name straight after the writes would prove little.
    testing_support::LaterWatch node(database->watchContact(nodeKey));
    ASSERT_TRUE(node.waitForAnyResult());
    await(database->renameContact(QStringLiteral("Renamed"), nodeKey));
    ContactResponse renamed;
    renamed.publicKey = nodeKey;
    renamed.type = 2;
    renamed.outPathLen = 0xFF;
    renamed.outPath = QByteArray(64, '\0');
    // The contact now has a new advertised name on top of the rename, so both sources of a name
    // have changed.
    renamed.advName = QStringLiteral("Other");
    await(database->upsertContact(renamed));
    ASSERT_TRUE(
        node.waitFor([](const std::optional<Contact> &row) { return row && row->advName == QStringLiteral("Other"); }));
    EXPECT_EQ(state.name(), QStringLiteral("Hilltop"));
}

// A good reply fills the form with the frequency padded to three decimals. A bad one leaves the
// form as it was and shows an error.
TEST_F(SettingsTest, GetRadioFillsTheFormOrRefusesTheReply) {
    struct Case {
        QString reply;
        QString frequency;
        int bandwidthIndex;
        int spreadingFactor;
        std::optional<QString> errorTitle;
        QString errorText;
    };
    // A bandwidth appears as its position in the list: 62.5 is index 6 and 250 is index 8. The
    // third reply has three fields instead of four and counts as unexpected, while the fourth has
    // the right number of fields but a frequency that is no number, which gives a different title.
    const Case cases[] = {
        {QStringLiteral("869.525,250,11,5"), QStringLiteral("869.525"), 8, 11, std::nullopt, {}},
        {QStringLiteral("869.5,62.5,9,8"), QStringLiteral("869.500"), 6, 9, std::nullopt, {}},
        {QStringLiteral("869.5,62.5,9"), QStringLiteral(""), -1, 0, QStringLiteral("Unexpected Response"),
         QStringLiteral("Radio settings could not be parsed.")},
        {QStringLiteral("abc,62.5,9,8"), QStringLiteral(""), -1, 0, QStringLiteral("Error"),
         QStringLiteral("Not a number: abc")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        presenter.messageBars.clear();
        // Each case opens a fresh tab, so the empty values expected after a refusal can't be left
        // over from a good reply.
        RepeaterSettingsTabState &state = openTab();
        reply(QStringLiteral("get radio"), c.reply);
        state.getRadioSettings();
        ASSERT_TRUE(settle());
        EXPECT_EQ(state.frequency(), c.frequency);
        EXPECT_EQ(state.bandwidthIndex(), c.bandwidthIndex);
        EXPECT_EQ(state.spreadingFactor(), c.spreadingFactor);
        if (c.errorTitle) {
            ASSERT_NE(lastBar(), nullptr);
            EXPECT_EQ(lastBar()->title, *c.errorTitle);
            EXPECT_EQ(lastBar()->message, c.errorText);
        } else {
            EXPECT_TRUE(presenter.messageBars.empty());
        }
    }
}

// A bandwidth missing from the selection list shows as -1 but is still held as a number. Saving
// sends that number, so an untouched setting isn't altered on the node.
TEST_F(SettingsTest, AWideBandwidthIsKeptAndSent) {
    RepeaterSettingsTabState &state = openTab();
    reply(QStringLiteral("get radio"), QStringLiteral("869.525,203.125,11,5"));
    reply(QStringLiteral("set radio 869.525,203.125,11,5"), QStringLiteral("OK"));
    state.getRadioSettings();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.bandwidthIndex(), -1);
    // 203.125 is exact in binary, so comparing with equality is fine.
    EXPECT_EQ(state.bandwidth(), 203.125);
    state.saveRadioSettings();
    ASSERT_TRUE(settle());
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("get radio"), QStringLiteral("set radio 869.525,203.125,11,5")}));
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Success);
}

// Saving stops at the first missing field, the frequency before the bandwidth, and then shows one
// message only.
TEST_F(SettingsTest, SavingChecksTheFieldsInOrder) {
    RepeaterSettingsTabState &state = openTab();
    state.saveRadioSettings();
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(lastBar()->message, QStringLiteral("Frequency is required!"));
    state.setFrequency(QStringLiteral("869.525"));
    state.saveRadioSettings();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBar()->message, QStringLiteral("Bandwidth is required!"));
    // Index 8 is 250, and the command carries it as 250.0.
    state.setBandwidthIndex(8);
    state.setSpreadingFactor(11);
    state.setCodingRate(5);
    reply(QStringLiteral("set radio 869.525,250.0,11,5"), QStringLiteral("Error: busy"));
    state.saveRadioSettings();
    ASSERT_TRUE(settle());
    // The list holds a single command because the two refused saves sent nothing.
    EXPECT_EQ(commands(), QStringList{QStringLiteral("set radio 869.525,250.0,11,5")});
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(lastBar()->message, QStringLiteral("Error: busy"));

    // Eleven characters of three bytes each make 33 bytes, over the limit of 31, though they are
    // far fewer as characters.
    state.setName(QString(11, QChar(0x20AC)));
    state.saveName();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBar()->message, QStringLiteral("Name too long. 33/31 bytes used. Try removing emojis."));
    // The spaces around the name are cut before it is sent. The reply is registered for the
    // trimmed command, so an untrimmed one would find no answer.
    state.setName(QStringLiteral("  Summit  "));
    reply(QStringLiteral("set name Summit"), QStringLiteral("OK - name set"));
    state.saveName();
    ASSERT_TRUE(settle());
    EXPECT_EQ(commands().last(), QStringLiteral("set name Summit"));
    EXPECT_EQ(lastBar()->message, QStringLiteral("OK - name set"));
}

// A preset comes from outside the form and is checked before it touches it. Even a good one only
// fills the fields, and the user still has to save.
TEST_F(SettingsTest, PresetsAreCheckedBeforeTheyFillTheForm) {
    RepeaterSettingsTabState &state = openTab();
    struct Case {
        SuggestedRadioSetting preset;
        std::optional<QString> refusal;
    };
    // The accepted preset has to stay last: all cases share one tab, and the refused ones expect
    // the frequency to be empty still. In the first case the comma would add a field to the
    // comma-separated radio command.
    const Case cases[] = {
        {{QStringLiteral("EU"),
          {},
          QStringLiteral("869.5,250"),
          QStringLiteral("11"),
          QStringLiteral("250"),
          QStringLiteral("5"),
          std::nullopt},
         QStringLiteral("Radio settings could not be parsed.")},
        {{QStringLiteral("EU"),
          {},
          QStringLiteral("869.525"),
          QStringLiteral("13"),
          QStringLiteral("250"),
          QStringLiteral("5"),
          std::nullopt},
         QStringLiteral("The selected spreading factor is not supported")},
        {{QStringLiteral("EU"),
          {},
          QStringLiteral("869.525"),
          QStringLiteral("11"),
          QStringLiteral("250"),
          QStringLiteral("5"),
          std::nullopt},
         std::nullopt},
    };
    for (const Case &c : cases) {
        presenter.messageBars.clear();
        state.choosePreset();
        // The sheet opens through the event loop, so it has to be on top before it can be closed
        // with a result.
        ASSERT_TRUE(runUntil([&] {
            return !navigator.stack.empty() &&
                   navigator.stack.back().name == QStringLiteral("SuggestedRadioSettingsSelectorBottomSheet");
        }));
        // Closing with a value stands for the user's choice: the tab receives the preset as the
        // sheet's result.
        navigator.closeTop(QVariant::fromValue(c.preset));
        ASSERT_TRUE(settle());
        ASSERT_NE(lastBar(), nullptr);
        if (c.refusal) {
            EXPECT_EQ(lastBar()->message, *c.refusal);
            EXPECT_EQ(state.frequency(), QStringLiteral(""));
        } else {
            EXPECT_EQ(lastBar()->message,
                      QStringLiteral("Please click the check mark to save the selected radio settings."));
            EXPECT_EQ(state.frequency(), QStringLiteral("869.525"));
            EXPECT_EQ(state.bandwidthIndex(), 8);
        }
    }
    // No preset, refused or accepted, has led to a command.
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
}

// An action runs once at a time: a tap while it waits for the node sends
// nothing more, and its flag clears with the reply.
TEST_F(SettingsTest, ATapWhileItsActionRunsSendsNothing) {
    RepeaterSettingsTabState &state = openTab();
    reply(QStringLiteral("ver"), QStringLiteral("v1.9.0"));
    state.getFirmwareVersion();
    // The flag is set before getFirmwareVersion returns and not when the command goes out, so even
    // an immediate second tap finds it.
    EXPECT_TRUE(state.versionBusy());
    state.getFirmwareVersion();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(state.versionBusy());
    EXPECT_EQ(commands(), QStringList{QStringLiteral("ver")});
    EXPECT_EQ(lastBar()->message, QStringLiteral("v1.9.0"));
}

// None of these three actions needs a firmware level, so the tab is opened without one.
TEST_F(SettingsTest, ClockNeighboursAndVersionReplies) {
    // Milliseconds here, seconds in the command: 1700000000000 is sent as time 1700000000.
    TimeUtil::setClockForTesting([] { return int64_t(1700000000000); });
    RepeaterSettingsTabState &state = openTab(std::nullopt);
    reply(QStringLiteral("time 1700000000"), QStringLiteral("ERR: clock cannot go backwards"));
    state.syncClock();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Info);
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("Clock is already synced. If it's too far forward, reboot your repeater and sync again."));

    // Each line holds a key prefix in hex, a time and a signal value in quarters, so -24 reads as
    // -6.0. The last three lines are skipped: zz is not hex, a1b2 has no further fields and the
    // last has an empty key.
    reply(QStringLiteral("neighbors"),
          QStringLiteral("a1b2c3d4:120:-24\na1b2c3d4:1000000000:40\nzz:1:2\na1b2\n:120:4"));
    state.openNeighbours();
    ASSERT_TRUE(settle());
    ASSERT_EQ(navigator.stack.back().name, QStringLiteral("RepeaterNeighboursMapScreen"));
    const auto *map = testing_support::argsOnTop<RepeaterNeighboursMapScreen>(navigator);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->publicKey, nodeKey);
    const QList<NeighbourInfo> &neighbours = map->neighbours;
    ASSERT_EQ(neighbours.size(), 2);
    EXPECT_EQ(neighbours[0].heardSecondsAgo, 120);
    EXPECT_EQ(neighbours[0].snr, -6.0);
    // A small second field such as 120 is the number of seconds since the node was heard, while
    // one as large as 1000000000 is taken as a point in time.
    EXPECT_EQ(neighbours[1].advertTimestamp, 1000000000);
    EXPECT_FALSE(map->isPaginated);
    EXPECT_FALSE(map->isGuest);

    // Registered under the same command, this replaces the list above. The node's failure reply is
    // turned into a message of the app's own.
    reply(QStringLiteral("neighbors"), QStringLiteral("Unknown command"));
    state.openNeighbours();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("The neighbours feature is not supported by the firmware on this repeater."));

    reply(QStringLiteral("ver"), QStringLiteral("v1.9.0"));
    state.getFirmwareVersion();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBar()->title, QStringLiteral("Firmware Version"));
    EXPECT_EQ(lastBar()->message, QStringLiteral("v1.9.0"));
}

// Checks that the tab applies the gates to its rows: a refused row shows the refusal and opens
// nothing, an open one pushes its screen.
TEST_F(SettingsTest, LevelGatesOfOwnerInfoAndAccessControl) {
    struct Case {
        std::optional<int> level;
        const char *ownerInfo;
        const char *accessControl;
    };
    // A null title means that the row opens. Level 1 is enough for access control but not for
    // owner info.
    const Case cases[] = {
        {std::nullopt, "Firmware Update Required", "Firmware Update Required"},
        {0, "Not Supported", "Not Supported"},
        {1, "Not Supported", nullptr},
        {2, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : "no level");
        RepeaterSettingsTabState &state = openTab(c.level);
        // Each row pairs the action with the title of its refusal, or null, and the screen it
        // opens otherwise. The lambdas refer to this round's state, so the list is built anew for
        // each level.
        const std::vector<std::tuple<std::function<void()>, const char *, const char *>> rows = {
            {[&] { state.openOwnerInfo(); }, c.ownerInfo, "ChangeOwnerInfoScreen"},
            {[&] { state.openAccessControl(); }, c.accessControl, "AccessControlScreen"},
        };
        for (const auto &[open, expected, screen] : rows) {
            presenter.messageBars.clear();
            // Screens from earlier rows are still open, so the test looks at how far the count
            // grows and not at its absolute value.
            const size_t pushed = navigator.pushed.size();
            open();
            ASSERT_TRUE(settle());
            if (expected) {
                ASSERT_NE(lastBar(), nullptr);
                EXPECT_EQ(lastBar()->title, QString::fromUtf8(expected));
                EXPECT_EQ(navigator.pushed.size(), pushed);
            } else {
                ASSERT_EQ(navigator.pushed.size(), pushed + 1);
                EXPECT_EQ(navigator.pushed.back().name, QString::fromUtf8(screen));
            }
        }
    }
}

// Each row opens its screen for the tab's node, with the texts of the
// node's kind; the rows of screens not built yet once they exist.
TEST_F(SettingsTest, RowsOpenTheirScreensForTheNode) {
    using testing_support::StandInScreenScope;
    const StandInScreenScope<RepeaterManageRegionsScreen> regions;
    RepeaterSettingsTabState &repeater = openTab();
    // The room's state is built by hand and is not on the stack, yet its rows open their screens
    // through the same navigator.
    RoomManagementScreenState roomManagement({.publicKey = nodeKey});
    RoomSettingsTabState &room = *roomManagement.settingsTab();

    const auto keyOnTop = [&]<typename Screen>(const StandInScreenScope<Screen> &) {
        const auto *args = testing_support::argsOnTop<Screen>(navigator);
        return args ? args->publicKey : QByteArray();
    };
    // For screens with a real state. There is no argument to deduce the type from, which is why
    // the calls spell out operator() with the state's type.
    const auto stateKeyOnTop = [&]<typename State>() {
        const auto *state = navigator.top<State>();
        return state ? state->publicKey() : QByteArray();
    };
    // The key is given as a function because it can be read only after the row has opened its
    // screen.
    const std::vector<std::tuple<std::function<void()>, const char *, std::function<QByteArray()>>> rows = {
        {[&] { repeater.openAdvertIntervals(); }, "ChangeAdvertIntervalsScreen",
         [&] { return stateKeyOnTop.operator()<ChangeAdvertIntervalsScreenState>(); }},
        {[&] { room.openAdvertIntervals(); }, "ChangeAdvertIntervalsScreen",
         [&] { return stateKeyOnTop.operator()<ChangeAdvertIntervalsScreenState>(); }},
        {[&] { repeater.openIdentityKey(); }, "ChangeIdentityKeyScreen",
         [&] { return stateKeyOnTop.operator()<ChangeIdentityKeyScreenState>(); }},
        {[&] { repeater.openManageRegions(); }, "RepeaterManageRegionsScreen", [&] { return keyOnTop(regions); }},
        {[&] { repeater.openNetworkSettings(); }, "NetworkSettingsScreen",
         [&] { return stateKeyOnTop.operator()<NetworkSettingsScreenState>(); }},
        {[&] { repeater.openRepeatSettings(); }, "RepeatSettingsScreen",
         [&] { return stateKeyOnTop.operator()<RepeatSettingsScreenState>(); }},
        {[&] { room.openReadOnlySettings(); }, "RoomServerReadOnlySettingsScreen",
         [&] { return stateKeyOnTop.operator()<RoomServerReadOnlySettingsScreenState>(); }},
    };
    for (const auto &[open, screen, key] : rows) {
        SCOPED_TRACE(screen);
        open();
        ASSERT_EQ(navigator.stack.back().name, QString::fromUtf8(screen));
        EXPECT_EQ(key(), nodeKey);
        // Closes the screen, so the next row is again judged by what it puts on top itself.
        navigator.closeTop();
    }

    const QString publicPosition = QStringLiteral(
        "The position you configure here will be broadcast publicly across the mesh when the node sends an advert. "
        "Anyone that receives the advert could share the position with external parties, including to the internet.");
    // Both kinds share these rows and their texts, so they are tested through the common base
    // class. The list's type is spelled out because pointers to two different classes don't deduce
    // to a common one. The loop variable hides the fixture's member of the same name.
    for (NodeSettingsTabState *tab : std::initializer_list<NodeSettingsTabState *>{&repeater, &room}) {
        tab->openPosition();
        const auto *position = navigator.top<ChangePositionScreenState>();
        ASSERT_TRUE(position);
        EXPECT_EQ(position->publicKey(), nodeKey);
        EXPECT_EQ(position->notice(), publicPosition);
        navigator.closeTop();
        tab->openAdminPassword();
        const auto *admin = navigator.top<ChangeAdminPasswordScreenState>();
        ASSERT_TRUE(admin);
        EXPECT_EQ(admin->publicKey(), nodeKey);
        EXPECT_EQ(admin->explanation(),
                  QStringLiteral("The admin password allows full remote management from anywhere on the mesh. "
                                 "Please ensure you use a strong password to keep your node secure!"));
        navigator.closeTop();
    }
    // The guest password screen is the same for both kinds, but its explanation differs: on a
    // repeater guests view the status, on a room server they send messages.
    repeater.openGuestPassword();
    ASSERT_TRUE(navigator.top<ChangeGuestPasswordScreenState>());
    EXPECT_EQ(navigator.top<ChangeGuestPasswordScreenState>()->explanation(),
              QStringLiteral(
                  "The guest password allows viewing the repeater status from anywhere on the mesh. You may leave it "
                  "empty if you wish to allow anyone to view it."));
    navigator.closeTop();
    room.openGuestPassword();
    ASSERT_TRUE(navigator.top<ChangeGuestPasswordScreenState>());
    EXPECT_EQ(navigator.top<ChangeGuestPasswordScreenState>()->explanation(),
              RoomSettingsTabState::guestPasswordExplanation());
}

// Declining leaves no trace: no command and no message, only the one confirmation that was asked.
TEST_F(SettingsTest, ACancelledRebootSendsNothing) {
    RepeaterSettingsTabState &state = openTab();
    presenter.confirmAnswers.push_back(false);
    state.reboot();
    ASSERT_TRUE(settle());
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Confirm Repeater Reboot"));
    EXPECT_EQ(presenter.confirmations[0].message,
              QStringLiteral("- You will not receive a confirmation.\n- The reboot could fail without us knowing.\n"
                             "- Your session will expire.\n- You will need to log in again."));
    EXPECT_TRUE(radio.receivedFrames(2).isEmpty());
    EXPECT_TRUE(presenter.messageBars.empty());
}

// No reply is registered for the reboot, so the session counts as ended, and the management screen
// goes with all that was opened after it.
TEST_F(SettingsTest, ARebootWithoutAnswerClosesTheManagementScreenWithWhatIsAboveIt) {
    RepeaterSettingsTabState &state = openTab();
    // Taken while the management screen is on top, before another one covers it.
    const quint64 management = navigator.stack.back().id;
    Navigator::instance().open<AccessControlScreen>({.publicKey = nodeKey});
    ASSERT_EQ(navigator.stack.back().name, QStringLiteral("AccessControlScreen"));
    presenter.confirmAnswers.push_back(true);
    state.reboot();
    // The tab goes with its screen.
    ASSERT_TRUE(gone(tab, std::chrono::seconds(10)));
    // Later screens get higher ids, so this covers the management screen and the access control
    // opened above it.
    EXPECT_TRUE(std::none_of(navigator.stack.begin(), navigator.stack.end(),
                             [&](const auto &screen) { return screen.id >= management; }));
    EXPECT_EQ(lastBar()->message, QStringLiteral("You have been logged out from this repeater."));
}

// The room tab shares its actions with the repeater's but speaks of a room server in each text.
TEST_F(SettingsTest, TheRoomTabHasItsOwnTexts) {
    TimeUtil::setClockForTesting([] { return int64_t(1700000000000); });
    // Level 0 is below the level 1 that access control needs, so opening it has to be refused.
    RoomManagementScreenState management({.publicKey = nodeKey, .firmwareLevel = 0});
    RoomSettingsTabState &room = *management.settingsTab();
    EXPECT_EQ(room.guestPasswordExplanation(),
              QStringLiteral(
                  "The guest password allows logging in to the room server to send messages from anywhere on the mesh."
                  "\n\nYou should use a strong password if you'd like to keep the room server private.\n\n"
                  "You may leave it empty to allow anyone to send messages to it."));
    room.openAccessControl();
    // settle looks at the member tab, which is not set in this test, so the waits go by the room's
    // own state.
    ASSERT_TRUE(runUntil([&] { return room.isIdle() && lastBar(); }));
    EXPECT_EQ(lastBar()->title, QStringLiteral("Not Supported"));
    EXPECT_EQ(lastBar()->message,
              QStringLiteral("This room server requires a firmware update to enable access control."));
    // The reply lacks the ERR: used in the repeater's test and is recognised all the same, so the
    // wording about the clock decides and not the error form.
    reply(QStringLiteral("time 1700000000"), QStringLiteral("clock cannot go backwards"));
    room.syncClock();
    // The refusal from before is still the last bar at first, so the wait is for the kind to
    // change to an information.
    ASSERT_TRUE(runUntil([&] { return room.isIdle() && lastBar()->kind == DialogPresenter::MessageBarKind::Info; }));
    EXPECT_EQ(
        lastBar()->message,
        QStringLiteral("Clock is already synced. If it's too far forward, reboot your room server and sync again."));
}

// The form holds line breaks and the node holds pipes. Reading turns a|b into two lines, and
// saving sends them as a|b again.
TEST_F(SettingsTest, OwnerInformationTravelsAsOneLine) {
    ChangeOwnerInfoScreenState change({.publicKey = QByteArray::fromHex(kSettingsNodeHex.toLatin1())});
    // The contact is loaded through the event loop and has to be there before the screen can
    // address the node.
    ASSERT_TRUE(runUntil([&] { return change.contact().has_value(); }));
    reply(QStringLiteral("get owner.info"), QStringLiteral("a|b"));
    change.getOwnerInfo();
    ASSERT_TRUE(runUntil([&] { return change.isIdle() && !change.isFetching(); }));
    EXPECT_EQ(change.text(), QStringLiteral("a\nb"));
    reply(QStringLiteral("set owner.info a|b"), QStringLiteral("OK"));
    change.setOwnerInfo();
    ASSERT_TRUE(runUntil([&] { return change.isIdle() && !change.isSaving(); }));
    EXPECT_EQ(commands().last(), QStringLiteral("set owner.info a|b"));
    EXPECT_EQ(lastBar()->kind, DialogPresenter::MessageBarKind::Success);

    struct Case {
        QString text;
        std::optional<QString> reply;
        QString message;
        DialogPresenter::MessageBarKind kind;
    };
    // A case without a reply is one that has to be refused before anything is sent. Exactly 119
    // bytes still pass and 120 don't, while the empty text is sent, and here the node's error is
    // shown as it came.
    const Case cases[] = {
        {QString(120, QLatin1Char('a')), std::nullopt, QStringLiteral("Owner info too long. 120/119 bytes used."),
         DialogPresenter::MessageBarKind::Error},
        {QStringLiteral("a|b"), std::nullopt, QStringLiteral("Owner info can not contain pipe character: |"),
         DialogPresenter::MessageBarKind::Error},
        {QString(119, QLatin1Char('a')), QStringLiteral("OK"), QStringLiteral("OK"),
         DialogPresenter::MessageBarKind::Success},
        {QStringLiteral(""), QStringLiteral("Error: too long"), QStringLiteral("Error: too long"),
         DialogPresenter::MessageBarKind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Drops the frames of earlier saves, so the count at the end of the round belongs to this
        // case alone.
        radio.clearReceivedFrames();
        // For the empty text the key ends in a space, as does the command that is sent.
        if (c.reply) reply(QStringLiteral("set owner.info ") + c.text, *c.reply);
        change.setText(c.text);
        change.setOwnerInfo();
        ASSERT_TRUE(runUntil([&] { return change.isIdle() && !change.isSaving(); }));
        EXPECT_EQ(lastBar()->message, c.message);
        EXPECT_EQ(lastBar()->kind, c.kind);
        EXPECT_EQ(radio.receivedFrames(2).size(), c.reply ? 1 : 0);
    }

    // Deleting the contact empties the screen's contact.
    await(database->run([](SqlSession &s) { return deleteRows(s, QStringLiteral("contacts")); }));
    ASSERT_TRUE(runUntil([&] { return !change.contact().has_value(); }));
}

// The three values are the firmware version, the name and the owner's text. The version is
// optional, and its presence alone decides whether the row is shown.
TEST_F(SettingsTest, TheViewScreenShowsTheFirmwareRowOnlyWhenGiven) {
    const QByteArray key = QByteArray::fromHex(kSettingsNodeHex.toLatin1());
    ViewOwnerInfoScreenState view(
        {.publicKey = key, .ownerInfo = {std::nullopt, QStringLiteral("Hilltop"), QStringLiteral("Call me")}});
    EXPECT_FALSE(view.hasFirmwareVersion());
    EXPECT_EQ(view.ownerInfo(), QStringLiteral("Call me"));
    ViewOwnerInfoScreenState full(
        {.publicKey = key, .ownerInfo = {QStringLiteral("v1.9"), QStringLiteral("Hilltop"), QStringLiteral("")}});
    EXPECT_TRUE(full.hasFirmwareVersion());
    EXPECT_EQ(full.firmwareVersion(), QStringLiteral("v1.9"));
}

} // namespace
