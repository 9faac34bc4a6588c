#include "api/response/v1/suggested_radio_setting.h"
#include "screens/remote/command_line_controller.h"
#include "screens/remote/guest_login_policy.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/node_reply.h"
#include "screens/remote/node_setting_input.h"
#include "screens/remote/owner_info_text.h"
#include "screens/remote/radio_preset_check.h"
#include "screens/remote/repeater_command.h"

#include <gtest/gtest.h>

namespace {

SuggestedRadioSetting preset(const char *frequency, const char *bandwidth, const char *sf, const char *cr) {
    return {"Preset", QString(), frequency, sf, bandwidth, cr, std::nullopt};
}

TEST(RadioPresetCheckTest, AcceptsOfferedValuesAndRefusesTheRest) {
    struct Case {
        SuggestedRadioSetting preset;
        std::variant<RadioSettingsReply, QString> expected;
    };
    const Case cases[] = {
        {preset("869.525", "250", "11", "5"), RadioSettingsReply{"869.525", 250.0, 11, 5}},
        {preset("869.5", "203.125", "7", "8"), RadioSettingsReply{"869.5", 203.125, 7, 8}},
        {preset("869.525", "251", "11", "5"), QString("The selected bandwidth is not supported")},
        {preset("869.525", "250", "13", "5"), QString("The selected spreading factor is not supported")},
        {preset("869.525", "250", "x", "5"), QString("The selected spreading factor is not supported")},
        {preset("869.525", "250", "11", "9"), QString("The selected coding rate is not supported")},
        {preset("869.5,250", "250", "11", "5"), QString("Radio settings could not be parsed.")},
        {preset("869.5.1", "250", "11", "5"), QString("Radio settings could not be parsed.")},
        {preset("", "250", "11", "5"), QString("Radio settings could not be parsed.")},
        {preset(" 869.5", "250", "11", "5"), QString("Radio settings could not be parsed.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.preset.frequency + "/" + c.preset.bandwidth + "/" + c.preset.spreadingFactor).toStdString());
        EXPECT_EQ(RadioPresetCheck::check(c.preset), c.expected);
    }
}

TEST(OwnerInfoTextTest, LineBreaksTravelAsPipes) {
    EXPECT_EQ(OwnerInfoText::fromReply("a|b"), "a\nb");
    EXPECT_EQ(OwnerInfoText::toNodeText("a\nb"), (std::variant<QString, TitledRefusal>(QString("a|b"))));
    EXPECT_EQ(OwnerInfoText::toNodeText(""), (std::variant<QString, TitledRefusal>(QString())));
    EXPECT_EQ(OwnerInfoText::setCommand(""), "set owner.info ");
    EXPECT_EQ(OwnerInfoText::setCommand("a|b"), "set owner.info a|b");
}

TEST(OwnerInfoTextTest, RefusesPipesAndMoreThan119Bytes) {
    using Result = std::variant<QString, TitledRefusal>;
    const QString threeByte = QString(QChar(0x20AC));
    struct Case {
        QString text;
        Result expected;
    };
    const Case cases[] = {
        {QString(119, 'a'), QString(119, 'a')},
        {QString(118, 'a') + "\n", QString(118, 'a') + "|"},
        {QString(120, 'a'), TitledRefusal{std::nullopt, "Owner info too long. 120/119 bytes used."}},
        {threeByte.repeated(40), TitledRefusal{std::nullopt, "Owner info too long. 120/119 bytes used."}},
        {QString(119, 'a') + "\n", TitledRefusal{std::nullopt, "Owner info too long. 120/119 bytes used."}},
        {"a|b", TitledRefusal{QString("Invalid Characters"), "Owner info can not contain pipe character: |"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OwnerInfoText::toNodeText(c.text), c.expected);
    }
}

TEST(NodeReplyTest, FailureRepliesAreTheNodesErrorForms) {
    const std::pair<const char *, bool> cases[] = {
        {"Error: too long", true},
        {"ERR", true},
        {"unknown command", true},
        {"Unknown", true},
        {"OK", false},
        {"ok", false},
        {"", false},
        {"Terror", false},
    };
    for (const auto &[reply, failure] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(NodeReply::isFailure(QString::fromUtf8(reply)), failure);
    }
}

TEST(LevelGateTest, TheLevelSummary) {
    const QString ownerInfo = "This repeater requires a firmware update to enable owner info.";
    const QString access = "This repeater requires a firmware update to enable access control.";
    const TitledRefusal update{QString("Firmware Update Required"),
                               "Please update your companion firmware to access this feature."};
    struct Case {
        std::optional<int> level;
        std::optional<TitledRefusal> ownerInfo;
        std::optional<TitledRefusal> accessControl;
    };
    const Case cases[] = {
        {std::nullopt, update, update},
        {0, TitledRefusal{QString("Not Supported"), ownerInfo}, TitledRefusal{QString("Not Supported"), access}},
        {1, TitledRefusal{QString("Not Supported"), ownerInfo}, std::nullopt},
        {2, std::nullopt, std::nullopt},
        {9, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level.value_or(-1));
        EXPECT_EQ(LevelGate::refusal(c.level, LevelGate::ownerInfoMinimum, ownerInfo), c.ownerInfo);
        EXPECT_EQ(LevelGate::refusal(c.level, LevelGate::accessControlMinimum, access), c.accessControl);
    }
}

TEST(GuestLoginPolicyTest, RefusesOnlyGuestPasswordsTheSettingsTurnAway) {
    const QString unavailable = "Guest login is currently unavailable. Please try again later.";
    const QString setPath = "To avoid overwhelming the mesh with flood packets, please set a path to log in to this "
                            "repeater as a guest.";
    GuestLoginPolicy::Settings defaults;
    GuestLoginPolicy::Settings guestOff;
    guestOff.guestLoginEnabled = false;
    GuestLoginPolicy::Settings guestOffWithText = guestOff;
    guestOffWithText.guestLoginDisabledMessage = "Closed for maintenance";
    GuestLoginPolicy::Settings floodOff;
    floodOff.floodRoutedGuestLoginEnabled = false;
    GuestLoginPolicy::Settings floodOffWithText = floodOff;
    floodOffWithText.floodRoutedGuestLoginDisabledMessage = "Set a path first";
    GuestLoginPolicy::Settings listedGuest = guestOff;
    listedGuest.guestPasswords = {"guest", "hello"};
    struct Case {
        const char *name;
        QString password;
        int outPathLen;
        GuestLoginPolicy::Settings settings;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"defaults, empty password, flood-routed", "", -1, defaults, std::nullopt},
        {"guest login off, guest password", "", 2, guestOff, unavailable},
        {"guest login off, stored text", "", 2, guestOffWithText, QString("Closed for maintenance")},
        {"guest login off, admin password", "secret", -1, guestOff, std::nullopt},
        {"flood guest off, path known", "", 0, floodOff, std::nullopt},
        {"flood guest off, flood-routed", "", -1, floodOff, setPath},
        {"flood guest off, stored text", "", -1, floodOffWithText, QString("Set a path first")},
        {"flood guest off, admin password", "secret", -1, floodOff, std::nullopt},
        {"listed guest password", "hello", 1, listedGuest, unavailable},
        {"guest passwords are case-sensitive", "Hello", 1, listedGuest, std::nullopt},
        {"the empty password is no guest password unless listed", "", 1, listedGuest, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GuestLoginPolicy::refusal(c.password, c.outPathLen, c.settings), c.refusal);
    }
}

QStringList commandsOf(const QList<RepeaterCommand> &entries) {
    QStringList commands;
    for (const RepeaterCommand &entry : entries)
        commands << entry.command;
    return commands;
}

TEST(RepeaterCommandTest, TheHelpListIsSortedByCodeUnits) {
    const QList<RepeaterCommand> &all = RepeaterCommand::all();
    ASSERT_EQ(all.size(), 36);
    EXPECT_EQ(all.first().command, "advert");
    EXPECT_EQ(all.last().command, "ver");
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].command, all[i].command);
    EXPECT_LT(all.indexOf(RepeaterCommand{"get tx", "Get the repeaters transmit power. (dBm)"}),
              all.indexOf(RepeaterCommand{"get txdelay", "Get the repeaters TX delay."}));
}

TEST(RepeaterCommandTest, SearchIgnoresCaseInCommandAndDescription) {
    struct Case {
        const char *text;
        QStringList expected;
    };
    const Case cases[] = {
        {"tx",
         {"get direct.txdelay", "get tx", "get txdelay", "set direct.txdelay <value>", "set tx <value>",
          "set txdelay <value>"}},
        {"TX",
         {"get direct.txdelay", "get tx", "get txdelay", "set direct.txdelay <value>", "set tx <value>",
          "set txdelay <value>"}},
        {"password", {"get guest.password", "password <value>", "set guest.password <value>"}},
        {"NAME", {"get name", "set name <value>"}},
        {"OTA", {"start ota"}},
        {"flood advert", {"advert"}},
        {"nothing like this", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(commandsOf(RepeaterCommand::search(RepeaterCommand::all(), QString::fromUtf8(c.text))), c.expected);
    }
    EXPECT_EQ(RepeaterCommand::search(RepeaterCommand::all(), QString()), RepeaterCommand::all());
}

TEST(CommandLineControllerTest, DoesNothingUntilACommandLineInstallsItsAction) {
    CommandLineController controller;
    controller.setCommandText("ignored");
    QString received;
    controller.install([&](const QString &text) { received = text; });
    controller.setCommandText("set repeat <on|off>");
    EXPECT_EQ(received, "set repeat <on|off>");
}

} // namespace
