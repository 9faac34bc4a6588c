#include "screens/onboard/onboard_fixture.h"

#include "screens/settings/wifi_settings_screen_state.h"
#include "support/log_capture.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

constexpr int runCliCommandCode = 66;
constexpr int rebootCode = 19;
// Only stops a test that has already failed.
constexpr auto kWifiGiveUp = 20s;

class WifiSettingsTest : public OnboardFixture {
protected:
    // The status timer ticks only when a test fires it.
    std::unique_ptr<WifiSettingsScreenState> openLoaded(std::chrono::milliseconds statusInterval = 1h) {
        auto screen = std::make_unique<WifiSettingsScreenState>(WifiSettingsScreenState::Args{statusInterval});
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(runUntil([&] { return !screen->loading() && screen->isIdle(); }, kWifiGiveUp));
        return screen;
    }
    static void tick(WifiSettingsScreenState &screen) { QMetaObject::invokeMethod(&screen.statusTimer(), "timeout"); }
    // The command-line texts the radio received, in order.
    QStringList commands() const {
        QStringList texts;
        for (const QByteArray &frame : sent(runCliCommandCode)) {
            QByteArray body = frame.mid(1);
            if (const auto end = body.indexOf('\0'); end >= 0) body.truncate(end);
            const QString text = QString::fromUtf8(body);
            texts.append(text.mid(text.indexOf(QLatin1Char('|')) + 1));
        }
        return texts;
    }
    QStringList setCommands() const { return commands().filter(QRegularExpression(QStringLiteral("^set "))); }
    QStringList bars() const {
        QStringList texts;
        for (const auto &bar : presenter.messageBars)
            texts.append(bar.title + QStringLiteral(" | ") + bar.message);
        return texts;
    }
    void setVariables(const QString &enabled, const QString &ssid, const QString &password) {
        radio.state().localCliValues = {{QStringLiteral("wifi.enabled"), enabled},
                                        {QStringLiteral("wifi.ssid"), ssid},
                                        {QStringLiteral("wifi.pwd"), password},
                                        {QStringLiteral("wifi.status"), QStringLiteral("Connected")},
                                        {QStringLiteral("wifi.ip"), QStringLiteral("10.0.0.7")}};
    }
};

// What each answer to the switch's read shows; "unknown" in any case means
// the radio has no Wi-Fi.
TEST_F(WifiSettingsTest, TheSettingsShowAsTheRadioAnswers) {
    struct Case {
        const char *enabled;
        bool supported;
        bool ticked;
    };
    const Case cases[] = {
        {"on", true, true},
        {"1", true, true},
        {"off", true, false},
        {"0", true, false},
        {"On", true, false},
        {"UNKNOWN", false, false},
        {"Unknown command", false, false},
        {"Error: unKnown var", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.enabled);
        setVariables(QString::fromLatin1(c.enabled), QStringLiteral("Valley Net"), QStringLiteral("two words"));
        auto screen = openLoaded();
        EXPECT_EQ(screen->supported(), c.supported);
        EXPECT_EQ(screen->wifiEnabled(), c.ticked);
        if (c.supported) {
            EXPECT_EQ(screen->ssid(), QStringLiteral("Valley Net"));
            EXPECT_EQ(screen->password(), QStringLiteral("two words"));
        }
        // The status is read after the settings, supported or not.
        EXPECT_EQ(screen->status(), QStringLiteral("Connected"));
        EXPECT_EQ(screen->ipAddress(), QStringLiteral("10.0.0.7"));
    }
    EXPECT_EQ(commands().mid(0, 5), (QStringList{QStringLiteral("get wifi.enabled"), QStringLiteral("get wifi.ssid"),
                                                 QStringLiteral("get wifi.pwd"), QStringLiteral("get wifi.status"),
                                                 QStringLiteral("get wifi.ip")}));

    // "(not set)" is an empty name.
    setVariables(QStringLiteral("1"), QStringLiteral("(not set)"), QString());
    EXPECT_EQ(openLoaded()->ssid(), QStringLiteral(""));

    // A refused read: its error, and the screen says the radio has no Wi-Fi.
    radio.state().localCliErrors.insert(QStringLiteral("get wifi.ssid"), 6);
    auto screen = openLoaded();
    EXPECT_FALSE(screen->supported());
    ASSERT_FALSE(presenter.messageBars.empty());
    EXPECT_EQ(presenter.messageBars.back().title, QStringLiteral("Failed to fetch device variables!"));
}

// The save sends the texts as typed, in order, then offers the reboot; the
// banner stays until the user reboots, and the screen stays open. Neither the
// name nor the password reaches the debug log.
TEST_F(WifiSettingsTest, ASaveSendsTheTypedTextsThenOffersTheReboot) {
    setVariables(QStringLiteral("0"), QStringLiteral("(not set)"), QString());
    radio.state().localCliReplies.insert(QStringLiteral("get wifi.ssid"), QStringLiteral("(not set)"));
    LogCapture log;
    auto screen = openLoaded();
    ASSERT_TRUE(screen->supported());
    screen->setWifiEnabled(true);
    screen->setPassword(QStringLiteral("my pass"));
    presenter.confirmAnswers = {false};
    screen->save();
    EXPECT_TRUE(screen->isBusy());
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(setCommands(), (QStringList{QStringLiteral("set wifi.ssid "), QStringLiteral("set wifi.pwd my pass"),
                                          QStringLiteral("set wifi.enabled 1")}));
    // The form shows what the radio holds now.
    EXPECT_EQ(commands().mid(commands().indexOf(QLatin1String("set wifi.enabled 1")) + 1, 3),
              (QStringList{QStringLiteral("get wifi.enabled"), QStringLiteral("get wifi.ssid"),
                           QStringLiteral("get wifi.pwd")}));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations.front().title, QStringLiteral("Settings Saved!"));
    EXPECT_EQ(presenter.confirmations.front().message,
              QStringLiteral("Please reboot your Trellune device for changes to take effect."));
    EXPECT_EQ(presenter.confirmations.front().confirmButtonText, QStringLiteral("Reboot"));
    // Declined: nothing more is sent and the banner stays.
    EXPECT_TRUE(screen->rebootNeeded());
    roundTrip();
    EXPECT_TRUE(sent(rebootCode).isEmpty());

    // Blanks go as typed.
    screen->setSsid(QStringLiteral(" Valley Net "));
    screen->setPassword(QStringLiteral("s3cret  words"));
    presenter.confirmAnswers = {true};
    screen->save();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
    EXPECT_EQ(setCommands().mid(3),
              (QStringList{QStringLiteral("set wifi.ssid  Valley Net "), QStringLiteral("set wifi.pwd s3cret  words"),
                           QStringLiteral("set wifi.enabled 1")}));
    ASSERT_EQ(sent(rebootCode).size(), 1);
    EXPECT_FALSE(screen->rebootNeeded());
    EXPECT_TRUE(navigator.pushed.empty());
    EXPECT_TRUE(ConnectionManager::isConnected());

    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("my pass"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Valley"))) << line.toStdString();
    }
    EXPECT_FALSE(log.lines().isEmpty());
}

// A refused command: its error, the banner all the same, no later command
// and no question.
TEST_F(WifiSettingsTest, AFailedSaveShowsItsErrorAndTheBanner) {
    setVariables(QStringLiteral("1"), QStringLiteral("Valley Net"), QStringLiteral("old"));
    auto screen = openLoaded();
    screen->setPassword(QStringLiteral("new"));
    radio.state().localCliErrors.insert(QStringLiteral("set wifi.pwd new"), 6);
    presenter.confirmAnswers = {true};
    screen->save();
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
    EXPECT_EQ(setCommands(),
              (QStringList{QStringLiteral("set wifi.ssid Valley Net"), QStringLiteral("set wifi.pwd new")}));
    EXPECT_TRUE(screen->rebootNeeded());
    EXPECT_FALSE(screen->isBusy());
    EXPECT_TRUE(presenter.confirmations.empty());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Error);
}

// A control character would end or split the command line: the save is
// refused before anything is sent.
TEST_F(WifiSettingsTest, AControlCharacterRefusesTheSave) {
    setVariables(QStringLiteral("1"), QStringLiteral("Valley Net"), QStringLiteral("old"));
    auto screen = openLoaded();
    const QString net = QStringLiteral("Valley Net");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Valley\nNet"), QStringLiteral("old")},
        {net, QStringLiteral("pass\rset wifi.enabled 0")},
        {QStringLiteral("Valley\tNet"), QStringLiteral("old")},
        {net, QStringLiteral("del") + QChar(0x7f)},
        {QStringLiteral("Valley") + QChar(0) + QStringLiteral("Net"), QStringLiteral("old")},
    };
    for (const auto &[ssid, password] : cases) {
        SCOPED_TRACE((ssid + QStringLiteral(" / ") + password).toStdString());
        presenter.messageBars.clear();
        screen->setSsid(ssid);
        screen->setPassword(password);
        screen->save();
        ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
        EXPECT_EQ(bars(), QStringList{QStringLiteral("Error | Invalid Characters")});
        EXPECT_FALSE(screen->isBusy());
    }
    roundTrip();
    EXPECT_TRUE(setCommands().isEmpty());
    EXPECT_FALSE(screen->rebootNeeded());
}

// One status read at a time: a tick while the last read waits sends nothing;
// a closed screen reads no more.
TEST_F(WifiSettingsTest, TheStatusIsReadOneAtATime) {
    setVariables(QStringLiteral("1"), QStringLiteral("Valley Net"), QStringLiteral("old"));
    auto screen = openLoaded();
    EXPECT_TRUE(screen->statusTimer().isActive());
    EXPECT_EQ(screen->statusTimer().interval(), 3600000);
    radio.state().localCliValues.insert(QStringLiteral("wifi.status"), QStringLiteral("Connecting\nAttempt 2"));
    tick(*screen);
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
    EXPECT_EQ(screen->status(), QStringLiteral("Connecting\nAttempt 2"));
    EXPECT_EQ(commands().count(QLatin1String("get wifi.status")), 2);

    // A silent radio: the first tick's read waits, the next ticks send nothing.
    radio.ignore(runCliCommandCode);
    RequestTimeouts timeouts = testing_support::answeredTimeouts();
    timeouts.radioDefault = 3s;
    connection->setRequestTimeouts(timeouts);
    tick(*screen);
    tick(*screen);
    ASSERT_TRUE(runUntil([&] { return commands().count(QLatin1String("get wifi.status")) == 3; }, kWifiGiveUp));
    tick(*screen);
    tick(*screen);
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
    EXPECT_EQ(commands().count(QLatin1String("get wifi.status")), 3);
    // The read failed quietly; the texts stay.
    EXPECT_EQ(screen->status(), QStringLiteral("Connecting\nAttempt 2"));
    EXPECT_TRUE(presenter.messageBars.empty());
    // Once it has ended, the next tick reads again.
    tick(*screen);
    ASSERT_TRUE(runUntil([&] { return commands().count(QLatin1String("get wifi.status")) == 4; }, kWifiGiveUp));
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }, kWifiGiveUp));
}

// The real timer reads every interval, and a closed screen's reads stop.
TEST_F(WifiSettingsTest, TheTimerReadsUntilTheScreenCloses) {
    setVariables(QStringLiteral("1"), QStringLiteral("Valley Net"), QStringLiteral("old"));
    auto screen = openLoaded(20ms);
    ASSERT_TRUE(runUntil([&] { return commands().count(QLatin1String("get wifi.status")) >= 3; }, kWifiGiveUp));
    screen.reset();
    roundTrip();
    const qsizetype reads = commands().count(QLatin1String("get wifi.status"));
    // As long as several ticks of the same interval.
    QTimer clock;
    clock.setInterval(20ms);
    QSignalSpy ticks(&clock, &QTimer::timeout);
    clock.start();
    ASSERT_TRUE(runUntil([&] { return ticks.count() >= 5; }, kWifiGiveUp));
    roundTrip();
    EXPECT_EQ(commands().count(QLatin1String("get wifi.status")), reads);
}

} // namespace
