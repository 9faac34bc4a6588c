#include "screens/onboard/onboard_fixture.h"

#include "database/database.h"
#include "manager/database_manager.h"
#include "screens/settings/notification_settings_screen_state.h"
#include "screens/settings/position_settings_screen_state.h"
#include "screens/settings/telemetry_settings_screen_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::runUntil;

namespace {

constexpr int kSetOtherParams = 38;
constexpr int kDeviceQuery = 22;
constexpr int kGetCustomVars = 40;
constexpr int kSetCustomVar = 41;
constexpr int kLocalCommandLine = 66;
// Only stops a test that has already failed.
constexpr auto kGiveUp = 20s;

// The radio's answer to "get custom variables".
QByteArray customVarsReply(const char *text) { return QByteArray(1, char(21)) + QByteArray(text); }

class RadioSettingsScreensTest : public OnboardFixture {
protected:
    // Makes the state and waits for its first load to end.
    template <typename State> std::unique_ptr<State> openLoaded() {
        auto screen = std::make_unique<State>(typename State::Args{});
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(runUntil([&] { return !screen->loading() && screen->isIdle(); }, kGiveUp));
        return screen;
    }
    template <typename State> void waitIdle(State &screen) {
        ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }, kGiveUp));
    }
    // The commands the radio's own command line received, without their
    // sequence prefix.
    QStringList commandLines() const {
        QStringList commands;
        for (const QByteArray &frame : sent(kLocalCommandLine)) {
            QByteArray body = frame.mid(1);
            body.truncate(body.indexOf('\0'));
            commands.append(QString::fromUtf8(body.mid(body.indexOf('|') + 1)));
        }
        return commands;
    }
};

// Only the exact reply "on" ticks the buzzer; a reply saying "unknown" in
// any case, or none at all, hides its row.
TEST_F(RadioSettingsScreensTest, TheBuzzerShowsWhatTheRadioAnswers) {
    struct Case {
        const char *reply;
        std::optional<bool> shown;
    };
    const Case cases[] = {
        {"on", true},
        {"off", false},
        {"On", false},
        {"1", false},
        {"Unknown command", std::nullopt},
        {"Error: UNKNOWN setting", std::nullopt},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.reply);
        radio.state().localCliReplies.insert(QStringLiteral("get buzzer"), QString::fromUtf8(entry.reply));
        auto screen = openLoaded<NotificationSettingsScreenState>();
        EXPECT_EQ(screen->buzzer(), entry.shown);
    }
    EXPECT_EQ(commandLines(), QStringList(std::size(cases), QStringLiteral("get buzzer")));

    // A refusal: no row, and nothing said.
    radio.state().localCliErrors.insert(QStringLiteral("get buzzer"), 6);
    auto screen = openLoaded<NotificationSettingsScreenState>();
    EXPECT_FALSE(screen->buzzerKnown());
    EXPECT_TRUE(presenter.messageBars.empty());
}

// The choice shows at once, is sent, and the radio's value is read back.
TEST_F(RadioSettingsScreensTest, SwitchingTheBuzzerSendsItThenReadsItBack) {
    radio.state().localCliValues.insert(QStringLiteral("buzzer"), QStringLiteral("off"));
    auto screen = openLoaded<NotificationSettingsScreenState>();
    ASSERT_EQ(screen->buzzer(), false);
    radio.clearReceivedFrames();

    screen->setBuzzerOn(true);
    EXPECT_EQ(screen->buzzer(), true);
    waitIdle(*screen);
    EXPECT_EQ(commandLines(), QStringList({QStringLiteral("set buzzer on"), QStringLiteral("get buzzer")}));
    EXPECT_EQ(screen->buzzer(), true);
    EXPECT_EQ(radio.state().localCliValues.value(QStringLiteral("buzzer")), QStringLiteral("on"));
    EXPECT_TRUE(presenter.messageBars.empty());

    // Refused: the error, and the radio's value read back.
    radio.clearReceivedFrames();
    radio.state().localCliErrors.insert(QStringLiteral("set buzzer off"), 6);
    screen->setBuzzerOn(false);
    waitIdle(*screen);
    EXPECT_EQ(commandLines(), QStringList({QStringLiteral("set buzzer off"), QStringLiteral("get buzzer")}));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(screen->buzzer(), true);
}

// A radio that does not answer: the first load ends at the request's
// time-out, with the row hidden and nothing said.
TEST_F(RadioSettingsScreensTest, ASilentRadioLeavesTheBuzzerHidden) {
    expectNoMoreAnswers();
    radio.setSilent(true);
    auto screen = openLoaded<NotificationSettingsScreenState>();
    EXPECT_FALSE(screen->buzzerKnown());
    EXPECT_TRUE(presenter.messageBars.empty());
}

// The "gps" variable among the radio's: its value, none without it, and a
// reply that does not read fails the load, which then asks for newer firmware.
TEST_F(RadioSettingsScreensTest, TheGpsShowsTheRadiosVariable) {
    struct Case {
        const char *reply;
        bool read;
        std::optional<QString> gps;
    };
    const Case cases[] = {
        {"gps:1,foo:bar", true, QStringLiteral("1")},
        {"foo:bar,gps:0", true, QStringLiteral("0")},
        {"gps:2", true, QStringLiteral("2")},
        {"", true, std::nullopt},
        {"foo:bar", true, std::nullopt},
        {"gps", false, std::nullopt},
        {"foo:bar,gps", false, std::nullopt},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.reply);
        presenter.messageBars.clear();
        radio.setReplies(kGetCustomVars, {customVarsReply(entry.reply)});
        auto screen = openLoaded<PositionSettingsScreenState>();
        EXPECT_EQ(screen->variablesRead(), entry.read);
        EXPECT_EQ(screen->gps(), entry.gps);
        if (entry.read) {
            EXPECT_TRUE(presenter.messageBars.empty());
        } else {
            ASSERT_EQ(presenter.messageBars.size(), 1u);
            EXPECT_EQ(presenter.messageBars.front().title, QStringLiteral("Failed to fetch device variables!"));
        }
    }
    EXPECT_EQ(PositionSettingsScreenState::updateText(),
              QStringLiteral("Please update to v1.6.0+ companion firmware to access this feature."));
}

// The chosen value goes as "gps:" and the value, then the variables are read
// again; a refusal keeps the choice and reads nothing.
TEST_F(RadioSettingsScreensTest, SavingTheGpsSendsTheChosenValue) {
    radio.state().customVars = {{QStringLiteral("gps"), QStringLiteral("1")},
                                {QStringLiteral("foo"), QStringLiteral("bar")}};
    auto screen = openLoaded<PositionSettingsScreenState>();
    screen->chooseGps(QStringLiteral("0"));
    EXPECT_EQ(screen->gps(), QStringLiteral("0"));
    EXPECT_TRUE(sent(kSetCustomVar).isEmpty());
    screen->save();
    EXPECT_TRUE(screen->isBusy());
    // A second press while the first save runs is ignored.
    screen->save();
    waitIdle(*screen);
    ASSERT_EQ(sent(kSetCustomVar).size(), 1);
    EXPECT_EQ(sent(kSetCustomVar).first().toHex(' '), "29 67 70 73 3a 30");
    EXPECT_EQ(radio.state().customVars.first().second, QStringLiteral("0"));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().message, QStringLiteral("Settings Saved!"));
    EXPECT_EQ(sent(kGetCustomVars).size(), 2);
    EXPECT_FALSE(screen->isBusy());

    radio.setReplies(kSetCustomVar, {QByteArray::fromHex("0106")});
    presenter.messageBars.clear();
    screen->chooseGps(QStringLiteral("1"));
    screen->save();
    waitIdle(*screen);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(screen->gps(), QStringLiteral("1"));
    EXPECT_EQ(sent(kGetCustomVars).size(), 2);
    EXPECT_FALSE(screen->isBusy());
}

// Without a GPS the save sends nothing and still says it saved.
TEST_F(RadioSettingsScreensTest, SavingWithoutAGpsSendsNothing) {
    auto screen = openLoaded<PositionSettingsScreenState>();
    ASSERT_TRUE(screen->variablesRead());
    ASSERT_FALSE(screen->gpsSupported());
    screen->chooseGps(QStringLiteral("1"));
    EXPECT_FALSE(screen->gps());
    screen->save();
    waitIdle(*screen);
    EXPECT_TRUE(sent(kSetCustomVar).isEmpty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().message, QStringLiteral("Settings Saved!"));
}

class TelemetrySettingsTest : public RadioSettingsScreensTest {
protected:
    void TearDown() override {
        database.reset();
        if (folder) {
            await(DatabaseManager::resetForTesting());
            Database::setDocumentsDirectoryOverride({});
        }
        RadioSettingsScreensTest::TearDown();
    }
    // A current database holding one contact per flags byte.
    void storeContacts(const QList<int> &flags) {
        folder = std::make_unique<QTemporaryDir>();
        Database::setDocumentsDirectoryOverride(folder->path());
        await(DatabaseManager::setCurrentDatabase(QString(64, QLatin1Char('e'))));
        database = DatabaseManager::currentDatabase();
        for (qsizetype i = 0; i < flags.size(); ++i) {
            ContactResponse contact;
            contact.publicKey = QByteArray(32, char(0x40 + i));
            contact.type = 1;
            contact.flags = uint8_t(flags.at(i));
            contact.advName = QStringLiteral("Contact %1").arg(i);
            contact.outPath = QByteArray(64, '\0');
            await(database->upsertContact(contact));
        }
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::shared_ptr<Database> database;
};

// The byte's three pairs of bits, and the contacts holding each permission.
TEST_F(TelemetrySettingsTest, TheModesAndCountsShowTheRadioAndTheStore) {
    storeContacts({0x02, 0x06, 0x0f, 0x01, 0x08});
    struct Case {
        int byte, base, location, environment;
    };
    // The top two bits are not shown.
    for (const Case &entry : {Case{0x19, 1, 2, 1}, Case{0xd9, 1, 2, 1}, Case{0x2a, 2, 2, 2}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(entry.byte);
        radio.state().telemetryModes = entry.byte;
        auto screen = openLoaded<TelemetrySettingsScreenState>();
        EXPECT_TRUE(screen->supported());
        EXPECT_EQ(screen->baseMode(), entry.base);
        EXPECT_EQ(screen->locationMode(), entry.location);
        EXPECT_EQ(screen->environmentMode(), entry.environment);
    }
    auto screen = openLoaded<TelemetrySettingsScreenState>();
    EXPECT_EQ(screen->baseContacts(), 3);
    EXPECT_EQ(screen->locationContacts(), 2);
    EXPECT_EQ(screen->environmentContacts(), 2);
    EXPECT_EQ(screen->baseContactsText(),
              QStringLiteral("3 contacts have the telemetry request permission\nTelemetry requests will "
                             "be allowed from contacts with permission."));
    EXPECT_TRUE(presenter.messageBars.empty());
}

// Without a store every count is 0, in its plural form.
TEST_F(TelemetrySettingsTest, WithoutAStoreTheCountsAreZero) {
    auto screen = openLoaded<TelemetrySettingsScreenState>();
    EXPECT_EQ(screen->environmentContacts(), 0);
    EXPECT_TRUE(screen->environmentContactsText().startsWith(
        QStringLiteral("0 contacts have the environment sensors permission")))
        << screen->environmentContactsText().toStdString();
}

// The three modes go in one byte, base | location << 2 | environment << 4,
// beside the radio's other values; then everything is read again.
TEST_F(TelemetrySettingsTest, SavingSendsTheThreeModesInOneByte) {
    radio.state().telemetryModes = 0xc0;
    radio.state().manualAddContacts = 1;
    radio.state().advertLocationPolicy = 1;
    radio.state().multiAcks = 1;
    auto screen = openLoaded<TelemetrySettingsScreenState>();
    screen->setBaseMode(2);
    screen->setLocationMode(0);
    screen->setEnvironmentMode(1);
    screen->setEnvironmentMode(3);
    EXPECT_EQ(screen->environmentMode(), 1);
    EXPECT_TRUE(sent(kSetOtherParams).isEmpty());
    const qsizetype readsBefore = sent(kDeviceQuery).size();
    screen->save();
    waitIdle(*screen);
    ASSERT_EQ(sent(kSetOtherParams).size(), 1);
    EXPECT_EQ(sent(kSetOtherParams).first().toHex(' '), "26 01 12 01 01");
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().message, QStringLiteral("Settings Saved!"));
    EXPECT_EQ(sent(kDeviceQuery).size(), readsBefore + 1);

    // Refused: the error, the choice kept, nothing read again.
    radio.setReplies(kSetOtherParams, {QByteArray::fromHex("0106")});
    presenter.messageBars.clear();
    screen->setBaseMode(0);
    screen->save();
    waitIdle(*screen);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Error);
    EXPECT_EQ(screen->baseMode(), 0);
    EXPECT_EQ(sent(kDeviceQuery).size(), readsBefore + 1);
}

// Protocol version 4, or device information that cannot be read: the update
// state, the latter with its error.
TEST_F(TelemetrySettingsTest, OlderOrUnreadableRadiosAskForAnUpdate) {
    radio.state().firmwareProtocolVersion = 4;
    auto older = openLoaded<TelemetrySettingsScreenState>();
    EXPECT_FALSE(older->supported());
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_EQ(TelemetrySettingsScreenState::updateText(),
              QStringLiteral("Please update to v1.6.0+ companion firmware to access this feature."));

    radio.state().firmwareProtocolVersion = 5;
    radio.setReplies(kDeviceQuery, {QByteArray::fromHex("0106")});
    auto unreadable = openLoaded<TelemetrySettingsScreenState>();
    EXPECT_FALSE(unreadable->supported());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().title, QStringLiteral("Failed to fetch device info"));
}

} // namespace
