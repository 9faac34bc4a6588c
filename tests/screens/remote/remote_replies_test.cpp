/*
 * Checks the small rules the remote screens lean on: which radio presets, owner texts, firmware
 * levels and guest passwords are accepted, which node replies count as failures, and how the
 * command help list is sorted and searched. Most tests walk a table of inputs and compare each
 * returned value with the expected one, refusal texts included. The rules are called directly with
 * plain values, so the tests need no node, database or open screen. Only the command line
 * controller keeps state between calls, and there the order of install and setCommandText matters.
 */
#include "objects/suggested_radio_setting.h"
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

// The parameters come in the order frequency, bandwidth, spreading factor, coding rate, while the
// struct takes the spreading factor before the bandwidth. All are strings, so the compiler would
// not notice a swap.
SuggestedRadioSetting preset(const char *frequency, const char *bandwidth, const char *sf, const char *cr) {
    return {QStringLiteral("Preset"),
            QString(),
            QString::fromLatin1(frequency),
            QString::fromLatin1(sf),
            QString::fromLatin1(bandwidth),
            QString::fromLatin1(cr),
            std::nullopt};
}

// The check yields either the parsed settings or the text of a refusal, and the variant holds
// whichever is expected.
TEST(RadioPresetCheckTest, AcceptsOfferedValuesAndRefusesTheRest) {
    struct Case {
        SuggestedRadioSetting preset;
        std::variant<RadioSettingsReply, QString> expected;
    };
    // Each refused row spoils one field of an otherwise good preset, so its text can only come
    // from that field. A spreading factor that is no number, x, gets the same text as the number
    // 13. The frequency stays text and keeps its form, 869.5 and not 869.500, and neither a comma,
    // a second point nor a leading space is tolerated. 203.125 is exact in binary, so comparing
    // doubles for equality works here.
    const Case cases[] = {
        {preset("869.525", "250", "11", "5"), RadioSettingsReply{QStringLiteral("869.525"), 250.0, 11, 5}},
        {preset("869.5", "203.125", "7", "8"), RadioSettingsReply{QStringLiteral("869.5"), 203.125, 7, 8}},
        {preset("869.525", "251", "11", "5"), QStringLiteral("The selected bandwidth is not supported")},
        {preset("869.525", "250", "13", "5"), QStringLiteral("The selected spreading factor is not supported")},
        {preset("869.525", "250", "x", "5"), QStringLiteral("The selected spreading factor is not supported")},
        {preset("869.525", "250", "11", "9"), QStringLiteral("The selected coding rate is not supported")},
        {preset("869.5,250", "250", "11", "5"), QStringLiteral("Radio settings could not be parsed.")},
        {preset("869.5.1", "250", "11", "5"), QStringLiteral("Radio settings could not be parsed.")},
        {preset("", "250", "11", "5"), QStringLiteral("Radio settings could not be parsed.")},
        {preset(" 869.5", "250", "11", "5"), QStringLiteral("Radio settings could not be parsed.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.preset.frequency + QStringLiteral("/") + c.preset.bandwidth + QStringLiteral("/") +
                      c.preset.spreadingFactor)
                         .toStdString());
        // Variants are equal only when both hold the same alternative with equal values, so a
        // refusal can't match parsed settings.
        EXPECT_EQ(RadioPresetCheck::check(c.preset), c.expected);
    }
}

// A pipe stands for a line break on the way to the node and back, which keeps the whole text in a
// one-line command.
TEST(OwnerInfoTextTest, LineBreaksTravelAsPipes) {
    EXPECT_EQ(OwnerInfoText::fromReply(QStringLiteral("a|b")), QStringLiteral("a\nb"));
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the template brackets.
    EXPECT_EQ(OwnerInfoText::toNodeText(QStringLiteral("a\nb")),
              (std::variant<QString, TitledRefusal>(QStringLiteral("a|b"))));
    // Empty text is a valid value and not a refusal.
    EXPECT_EQ(OwnerInfoText::toNodeText(QStringLiteral("")), (std::variant<QString, TitledRefusal>(QString())));
    // setCommand expects text that toNodeText has already converted. With empty text the space
    // after owner.info remains.
    EXPECT_EQ(OwnerInfoText::setCommand(QStringLiteral("")), QStringLiteral("set owner.info "));
    EXPECT_EQ(OwnerInfoText::setCommand(QStringLiteral("a|b")), QStringLiteral("set owner.info a|b"));
}

// The limit applies to encoded bytes and not to characters, and a pipe typed by the user is
// refused because it would come back as a line break.
TEST(OwnerInfoTextTest, RefusesPipesAndMoreThan119Bytes) {
    using Result = std::variant<QString, TitledRefusal>;
    // U+20AC takes three bytes in UTF-8, so 40 of them make 120 bytes although the string is only
    // 40 characters long.
    const QString threeByte = QString(QChar(0x20AC));
    struct Case {
        QString text;
        Result expected;
    };
    // A line break counts as one byte, the same as the pipe that replaces it: 118 letters and a
    // break make 119 and pass, 119 letters and a break make 120 and are refused. The length
    // refusal has no title of its own, while the pipe refusal brings one.
    const Case cases[] = {
        {QString(119, QLatin1Char('a')), QString(119, QLatin1Char('a'))},
        {QString(118, QLatin1Char('a')) + QStringLiteral("\n"), QString(118, QLatin1Char('a')) + QStringLiteral("|")},
        {QString(120, QLatin1Char('a')),
         TitledRefusal{std::nullopt, QStringLiteral("Owner info too long. 120/119 bytes used.")}},
        {threeByte.repeated(40),
         TitledRefusal{std::nullopt, QStringLiteral("Owner info too long. 120/119 bytes used.")}},
        {QString(119, QLatin1Char('a')) + QStringLiteral("\n"),
         TitledRefusal{std::nullopt, QStringLiteral("Owner info too long. 120/119 bytes used.")}},
        {QStringLiteral("a|b"), TitledRefusal{QStringLiteral("Invalid Characters"),
                                              QStringLiteral("Owner info can not contain pipe character: |")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OwnerInfoText::toNodeText(c.text), c.expected);
    }
}

// A failure is recognised by how the reply begins, whatever its case.
TEST(NodeReplyTest, FailureRepliesAreTheNodesErrorForms) {
    // Terror contains err but does not start with it, so it is no failure. An empty reply is none
    // either.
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

// An absent level and a level that is too low lead to different refusals: the first asks for an
// update of the companion firmware, the second names the feature the node lacks.
TEST(LevelGateTest, TheLevelSummary) {
    const QString ownerInfo = QStringLiteral("This repeater requires a firmware update to enable owner info.");
    const QString access = QStringLiteral("This repeater requires a firmware update to enable access control.");
    // This refusal is the same for both features, since the text passed in by the caller is used
    // only when a level is known.
    const TitledRefusal update{QStringLiteral("Firmware Update Required"),
                               QStringLiteral("Please update your companion firmware to access this feature.")};
    struct Case {
        std::optional<int> level;
        std::optional<TitledRefusal> ownerInfo;
        std::optional<TitledRefusal> accessControl;
    };
    // Access control opens from level 1 and owner info from level 2, so level 1 refuses just one
    // of them. Level 9 shows that the minimum is a lower bound and not an exact match.
    const Case cases[] = {
        {std::nullopt, update, update},
        {0, TitledRefusal{QStringLiteral("Not Supported"), ownerInfo},
         TitledRefusal{QStringLiteral("Not Supported"), access}},
        {1, TitledRefusal{QStringLiteral("Not Supported"), ownerInfo}, std::nullopt},
        {2, std::nullopt, std::nullopt},
        {9, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        // An absent level is traced as -1, which no row uses as a real level.
        SCOPED_TRACE(c.level.value_or(-1));
        EXPECT_EQ(LevelGate::refusal(c.level, LevelGate::ownerInfoMinimum, ownerInfo), c.ownerInfo);
        EXPECT_EQ(LevelGate::refusal(c.level, LevelGate::accessControlMinimum, access), c.accessControl);
    }
}

// A refusal needs two things: the password is one of the guest passwords, and a setting turns that
// login away. Other passwords pass whatever the switches say.
TEST(GuestLoginPolicyTest, RefusesOnlyGuestPasswordsTheSettingsTurnAway) {
    // This text and the next are the fallbacks for settings that carry no message of their own.
    const QString unavailable = QStringLiteral("Guest login is currently unavailable. Please try again later.");
    const QString setPath =
        QStringLiteral("To avoid overwhelming the mesh with flood packets, please set a path to log in to this "
                       "repeater as a guest.");
    // The empty password counts as a guest password in the default settings, as the rows with
    // guestOff show.
    GuestLoginPolicy::Settings defaults;
    GuestLoginPolicy::Settings guestOff;
    guestOff.guestLoginEnabled = false;
    // Copying the settings above changes only the message, so a differing result comes from the
    // text alone.
    GuestLoginPolicy::Settings guestOffWithText = guestOff;
    guestOffWithText.guestLoginDisabledMessage = QStringLiteral("Closed for maintenance");
    GuestLoginPolicy::Settings floodOff;
    floodOff.floodRoutedGuestLoginEnabled = false;
    GuestLoginPolicy::Settings floodOffWithText = floodOff;
    floodOffWithText.floodRoutedGuestLoginDisabledMessage = QStringLiteral("Set a path first");
    GuestLoginPolicy::Settings listedGuest = guestOff;
    // Assigning the list replaces the default one, so the empty password is no longer a guest
    // password here.
    listedGuest.guestPasswords = {QStringLiteral("guest"), QStringLiteral("hello")};
    struct Case {
        const char *name;
        QString password;
        int outPathLen;
        GuestLoginPolicy::Settings settings;
        std::optional<QString> refusal;
    };
    // A path length of -1 means flood-routed, while 0 is already a known path: with flood-routed
    // guest logins off, the empty password passes at 0 and is refused at -1.
    const Case cases[] = {
        {"defaults, empty password, flood-routed", QStringLiteral(""), -1, defaults, std::nullopt},
        {"guest login off, guest password", QStringLiteral(""), 2, guestOff, unavailable},
        {"guest login off, stored text", QStringLiteral(""), 2, guestOffWithText,
         QStringLiteral("Closed for maintenance")},
        {"guest login off, admin password", QStringLiteral("secret"), -1, guestOff, std::nullopt},
        {"flood guest off, path known", QStringLiteral(""), 0, floodOff, std::nullopt},
        {"flood guest off, flood-routed", QStringLiteral(""), -1, floodOff, setPath},
        {"flood guest off, stored text", QStringLiteral(""), -1, floodOffWithText, QStringLiteral("Set a path first")},
        {"flood guest off, admin password", QStringLiteral("secret"), -1, floodOff, std::nullopt},
        {"listed guest password", QStringLiteral("hello"), 1, listedGuest, unavailable},
        {"guest passwords are case-sensitive", QStringLiteral("Hello"), 1, listedGuest, std::nullopt},
        {"the empty password is no guest password unless listed", QStringLiteral(""), 1, listedGuest, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GuestLoginPolicy::refusal(c.password, c.outPathLen, c.settings), c.refusal);
    }
}

// Reduces entries to their command texts in the same order, so a table can list expected results
// without repeating the descriptions.
QStringList commandsOf(const QList<RepeaterCommand> &entries) {
    QStringList commands;
    for (const RepeaterCommand &entry : entries)
        commands << entry.command;
    return commands;
}

TEST(RepeaterCommandTest, TheHelpListIsSortedByCodeUnits) {
    const QList<RepeaterCommand> &all = RepeaterCommand::all();
    // Fatal on a mismatch, because first and last may not be called on an empty list.
    ASSERT_EQ(all.size(), 36);
    EXPECT_EQ(all.first().command, QStringLiteral("advert"));
    EXPECT_EQ(all.last().command, QStringLiteral("ver"));
    // Strictly less rules out duplicates as well as wrong order. The loop starts at 1 because each
    // entry is compared with the one before it.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].command, all[i].command);
    // A command sorts before a longer one that begins with it, so get tx precedes get txdelay.
    EXPECT_LT(
        all.indexOf(
            RepeaterCommand{QStringLiteral("get tx"), QStringLiteral("Get the repeaters transmit power. (dBm)")}),
        all.indexOf(RepeaterCommand{QStringLiteral("get txdelay"), QStringLiteral("Get the repeaters TX delay.")}));
}

// A search keeps the list's order and finds the text anywhere inside an entry, not only at its
// start: tx also finds get direct.txdelay.
TEST(RepeaterCommandTest, SearchIgnoresCaseInCommandAndDescription) {
    struct Case {
        const char *text;
        QStringList expected;
    };
    // The command advert does not contain flood advert, so that row can only match through the
    // description.
    const Case cases[] = {
        {"tx",
         {QStringLiteral("get direct.txdelay"), QStringLiteral("get tx"), QStringLiteral("get txdelay"),
          QStringLiteral("set direct.txdelay <value>"), QStringLiteral("set tx <value>"),
          QStringLiteral("set txdelay <value>")}},
        {"TX",
         {QStringLiteral("get direct.txdelay"), QStringLiteral("get tx"), QStringLiteral("get txdelay"),
          QStringLiteral("set direct.txdelay <value>"), QStringLiteral("set tx <value>"),
          QStringLiteral("set txdelay <value>")}},
        {"password",
         {QStringLiteral("get guest.password"), QStringLiteral("password <value>"),
          QStringLiteral("set guest.password <value>")}},
        {"NAME", {QStringLiteral("get name"), QStringLiteral("set name <value>")}},
        {"OTA", {QStringLiteral("start ota")}},
        {"flood advert", {QStringLiteral("advert")}},
        {"nothing like this", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(commandsOf(RepeaterCommand::search(RepeaterCommand::all(), QString::fromUtf8(c.text))), c.expected);
    }
    // An empty search text filters nothing and returns the full list.
    EXPECT_EQ(RepeaterCommand::search(RepeaterCommand::all(), QString()), RepeaterCommand::all());
}

// The first setCommandText comes before any action is installed and has to return without calling
// one. After install, the text reaches the action unchanged, placeholders included.
TEST(CommandLineControllerTest, DoesNothingUntilACommandLineInstallsItsAction) {
    CommandLineController controller;
    controller.setCommandText(QStringLiteral("ignored"));
    QString received;
    controller.install([&](const QString &text) { received = text; });
    controller.setCommandText(QStringLiteral("set repeat <on|off>"));
    EXPECT_EQ(received, QStringLiteral("set repeat <on|off>"));
}

} // namespace
