#include "api/response/v1/suggested_radio_setting.h"
#include "exceptions/custom_exception.h"
#include "io/buffer_reader.h"
#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
#include "screens/remote/command_line_controller.h"
#include "screens/remote/guest_login_policy.h"
#include "screens/remote/level_gate.h"
#include "screens/remote/neighbours_reply.h"
#include "screens/remote/owner_info_text.h"
#include "screens/remote/radio_preset_check.h"
#include "screens/remote/radio_settings_reply.h"
#include "screens/remote/repeater_command.h"
#include "screens/remote/status_row_presenter.h"
#include "screens/remote/unexpected_response_exception.h"
#include "support/shown_language.h"

#include <gtest/gtest.h>

namespace {

QString valueOf(const QList<StatusRow> &rows, const QString &title) {
    for (const StatusRow &row : rows)
        if (row.title == title) return row.value;
    return QStringLiteral("<no row>");
}

bool hasRow(const QList<StatusRow> &rows, const QString &title) {
    return std::any_of(rows.begin(), rows.end(), [&](const StatusRow &row) { return row.title == title; });
}

TEST(StatusRowPresenterTest, BatteryIsAWholePercentOfTheRangeAndTwoDecimalVolts) {
    const std::pair<int, const char *> cases[] = {
        {3000, "0% / 3.00v"},  {2900, "0% / 2.90v"},  {3700, "58% / 3.70v"},  {3600, "50% / 3.60v"},
        {3348, "29% / 3.35v"}, {4199, "99% / 4.20v"}, {4200, "100% / 4.20v"}, {4250, "100% / 4.25v"},
        {0, "0% / 0.00v"},     {3012, "1% / 3.01v"},
    };
    for (const auto &[milliVolts, text] : cases) {
        SCOPED_TRACE(milliVolts);
        EXPECT_EQ(StatusRowPresenter::batteryText(milliVolts), QString::fromUtf8(text));
    }
}

TEST(StatusRowPresenterTest, NoiseFloorAndSnrTexts) {
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(31), "???");
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(-112), "-112dB");
    EXPECT_EQ(StatusRowPresenter::noiseFloorText(30), "30dB");
    const std::pair<int, const char *> snr[] = {{-38, "-9.5"}, {22, "5.5"}, {-40, "-10.0"},
                                                {0, "0.0"},    {1, "0.3"},  {-1, "-0.3"}};
    for (const auto &[quarters, text] : snr) {
        SCOPED_TRACE(quarters);
        EXPECT_EQ(StatusRowPresenter::snrText(quarters), QString::fromUtf8(text));
    }
}

RepeaterStats repeaterStats() {
    RepeaterStats stats;
    stats.batteryMilliVolts = 3700;
    stats.txQueueLength = 2;
    stats.noiseFloor = -112;
    stats.lastRssi = -80;
    stats.packetsReceived = 100;
    stats.packetsSent = 50;
    stats.txAirTimeSeconds = 3661;
    stats.upTimeSeconds = 90061;
    stats.sentFlood = 30;
    stats.sentDirect = 20;
    stats.receivedFlood = 60;
    stats.receivedDirect = 40;
    stats.debugFlags = 7;
    stats.lastSnr = -38;
    stats.directDuplicates = 3;
    stats.floodDuplicates = 4;
    return stats;
}

TEST(StatusRowPresenterTest, RepeaterRowsInOrderWithUnknownOptionalFields) {
    const QList<StatusRow> rows = StatusRowPresenter::repeaterRows(repeaterStats(), std::nullopt);
    QStringList titles;
    for (const StatusRow &row : rows)
        titles << row.title;
    EXPECT_EQ(titles, (QStringList{"Battery", "Uptime", "Total Airtime", "Last RSSI", "Last SNR", "Noise Floor",
                                   "Packets Sent", "Packets Received", "Duplicate Packets Seen",
                                   "Received Packet Errors", "Queue Length", "Debug Flags"}));
    EXPECT_EQ(valueOf(rows, "Battery"), "58% / 3.70v");
    EXPECT_EQ(valueOf(rows, "Uptime"), "1 day 1h 1m 1s");
    EXPECT_EQ(valueOf(rows, "Total Airtime"), "TX: 0 days 1h 1m 1s\nRX: ???");
    EXPECT_EQ(valueOf(rows, "Last RSSI"), "-80");
    EXPECT_EQ(valueOf(rows, "Last SNR"), "-9.5");
    EXPECT_EQ(valueOf(rows, "Noise Floor"), "-112dB");
    EXPECT_EQ(valueOf(rows, "Packets Sent"), "Total: 50, Flood: 30, Direct: 20");
    EXPECT_EQ(valueOf(rows, "Packets Received"), "Total: 100, Flood: 60, Direct: 40");
    EXPECT_EQ(valueOf(rows, "Duplicate Packets Seen"), "Flood: 4, Direct: 3");
    EXPECT_EQ(valueOf(rows, "Received Packet Errors"), "???");
    EXPECT_EQ(valueOf(rows, "Queue Length"), "TX Queue: 2");
    EXPECT_EQ(valueOf(rows, "Debug Flags"), "7");
}

TEST(StatusRowPresenterTest, RepeaterReceiveAirtimeZeroIsUnknownAndTheClockRowFollowsTheBattery) {
    RepeaterStats stats = repeaterStats();
    stats.rxAirTimeSeconds = 0;
    stats.receiveErrors = 0;
    QList<StatusRow> rows = StatusRowPresenter::repeaterRows(stats, 1700000000);
    EXPECT_EQ(valueOf(rows, "Total Airtime"), "TX: 0 days 1h 1m 1s\nRX: ???");
    EXPECT_EQ(valueOf(rows, "Received Packet Errors"), "0");
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[1].title, "Clock • At Login");
    EXPECT_TRUE(rows[1].clockHelp);

    stats.rxAirTimeSeconds = 61;
    rows = StatusRowPresenter::repeaterRows(stats, std::nullopt);
    EXPECT_EQ(valueOf(rows, "Total Airtime"), "TX: 0 days 1h 1m 1s\nRX: 0 days 0h 1m 1s");
    EXPECT_FALSE(hasRow(rows, "Clock • At Login"));
}

TEST(StatusRowPresenterTest, RoomRowsFromDecodedStatusBytes) {
    QByteArray bytes;
    auto u16 = [&](int v) { bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    u16(4250), u16(1), u16(31), u16(-70 & 0xffff), u32(10), u32(9), u32(60), u32(120);
    u32(5), u32(4), u32(6), u32(4), u16(0), u16(22), u16(1), u16(2), u16(12), u16(34);
    BufferReader reader(bytes);
    const QList<StatusRow> rows = StatusRowPresenter::roomRows(RoomStats::decode(reader));
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.first().value, "100% / 4.25v");
    EXPECT_EQ(valueOf(rows, "Total Airtime"), "0 days 0h 1m 0s");
    EXPECT_EQ(valueOf(rows, "Noise Floor"), "???");
    EXPECT_EQ(valueOf(rows, "Last RSSI"), "-70");
    EXPECT_EQ(valueOf(rows, "Last SNR"), "5.5");
    EXPECT_EQ(valueOf(rows, "Packets Sent"), "Total: 9, Flood: 5, Direct: 4");
    EXPECT_EQ(valueOf(rows, "Messages Posted"), "12");
    EXPECT_EQ(rows.last().title, "Messages Pushed");
    EXPECT_EQ(rows.last().value, "34");
}

TEST(RadioSettingsReplyTest, ReadsFourPartsWithThreeDecimalFrequency) {
    struct Case {
        const char *reply;
        RadioSettingsReply expected;
    };
    const Case cases[] = {
        {"869.525,250,11,5", {"869.525", 250.0, 11, 5}},
        {"869.5,62.5,9,8", {"869.500", 62.5, 9, 8}},
        {" 869.5 , 203.125 ,12, 7", {"869.500", 203.125, 12, 7}},
        {"910,125,13,5", {"910.000", 125.0, 13, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(RadioSettingsReply::read(QString::fromUtf8(c.reply)), c.expected);
    }
}

TEST(RadioSettingsReplyTest, RefusesOtherFormsWithTheirTexts) {
    struct Case {
        const char *reply;
        bool unexpectedResponse;
        const char *message;
    };
    const Case cases[] = {
        {"869.525,250,11", true, "Radio settings could not be parsed."},
        {"Error: unknown command", true, "Radio settings could not be parsed."},
        {"869.525,250,11,5,1", true, "Radio settings could not be parsed."},
        {"abc,250,11,5", false, "Not a number: abc"},
        {"869.525,250,11.5,5", false, "Not a number: 11.5"},
        {"869.525,wide,11,5", false, "Not a number: wide"},
        {"inf,250,11,5", false, "Not a number: inf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        try {
            RadioSettingsReply::read(QString::fromUtf8(c.reply));
            ADD_FAILURE() << "read";
        } catch (const UnexpectedResponseException &error) {
            EXPECT_TRUE(c.unexpectedResponse);
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        } catch (const CustomException &error) {
            EXPECT_FALSE(c.unexpectedResponse);
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        }
    }
    // The refusal reads in the language shown.
    const testing_support::ShownLanguage german("de");
    try {
        RadioSettingsReply::read(QStringLiteral("abc,250,11,5"));
        ADD_FAILURE() << "read";
    } catch (const CustomException &error) {
        EXPECT_EQ(error.message, QStringLiteral("Keine Zahl: abc"));
    }
}

TEST(RadioSettingsReplyTest, SetCommandKeepsTheTypedFrequencyAndWritesTheShortestBandwidth) {
    EXPECT_EQ(RadioSettingsReply::setCommand("869.525", 250.0, 11, 5), "set radio 869.525,250.0,11,5");
    EXPECT_EQ(RadioSettingsReply::setCommand("869.5", 62.5, 9, 8), "set radio 869.5,62.5,9,8");
    EXPECT_EQ(RadioSettingsReply::setCommand("915", 203.125, 7, 5), "set radio 915,203.125,7,5");
    EXPECT_EQ(RadioSettingsReply::setCommand("915", 7.8, 12, 8), "set radio 915,7.8,12,8");
}

TEST(NeighboursReplyTest, ReadsEntriesAndSkipsMalformedLines) {
    const NeighboursReply reply =
        NeighboursReply::read("a1b2c3d4:120:-24\na1b2c3d4:1000000000:40\nzz:1:2\na1b2\n:120:4\nabc:1:1\n"
                              "A1B2:999999999:4:extra\nffee:x:1");
    ASSERT_EQ(reply.kind, NeighboursReply::Kind::List);
    ASSERT_EQ(reply.neighbours.size(), 3);
    EXPECT_EQ(reply.neighbours[0], (NeighbourInfo{QByteArray::fromHex("a1b2c3d4"), std::nullopt, 120, -6.0}));
    EXPECT_EQ(reply.neighbours[1], (NeighbourInfo{QByteArray::fromHex("a1b2c3d4"), 1000000000, std::nullopt, 10.0}));
    EXPECT_EQ(reply.neighbours[2], (NeighbourInfo{QByteArray::fromHex("a1b2"), std::nullopt, 999999999, 1.0}));
}

TEST(NeighboursReplyTest, UnknownAndNoneInAnyCase) {
    const std::pair<const char *, NeighboursReply::Kind> cases[] = {
        {"Unknown command", NeighboursReply::Kind::NotSupported},
        {"UNKNOWN", NeighboursReply::Kind::NotSupported},
        {"-NONE-", NeighboursReply::Kind::Empty},
        {"-none-", NeighboursReply::Kind::Empty},
        {"", NeighboursReply::Kind::List},
    };
    for (const auto &[text, kind] : cases) {
        SCOPED_TRACE(text);
        const NeighboursReply reply = NeighboursReply::read(QString::fromUtf8(text));
        EXPECT_EQ(reply.kind, kind);
        EXPECT_TRUE(reply.neighbours.isEmpty());
    }
}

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

TEST(OwnerInfoTextTest, FailureRepliesAreTheNodesErrorForms) {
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
        EXPECT_EQ(OwnerInfoText::isFailureReply(QString::fromUtf8(reply)), failure);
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
