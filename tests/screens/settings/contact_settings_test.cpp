#include "screens/onboard/onboard_fixture.h"

#include "screens/settings/contact_settings_screen_state.h"
#include "utils/later_turn.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

constexpr int appStartCode = 1;
constexpr int setOtherParamsCode = 38;
constexpr int setAutoAddConfigCode = 58;
constexpr int getAutoAddConfigCode = 59;
// Only stops a test that has already failed.
constexpr auto kContactsGiveUp = 20s;

class ContactSettingsTest : public OnboardFixture {
protected:
    std::unique_ptr<ContactSettingsScreenState> openLoaded() {
        auto screen = std::make_unique<ContactSettingsScreenState>(ContactSettingsScreenState::Args{});
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(runUntil([&] { return !screen->loading() && screen->isIdle(); }, kContactsGiveUp));
        return screen;
    }
    void saveAndWait(ContactSettingsScreenState &screen) {
        screen.save();
        ASSERT_TRUE(runUntil([&] { return screen.isIdle(); }, kContactsGiveUp));
        EXPECT_FALSE(screen.isBusy());
    }
    // The settings commands the radio received, in order, as hex.
    QStringList settingsFrames() const {
        QStringList frames;
        for (const QByteArray &frame : radio.receivedFrames()) {
            const int code = uint8_t(frame.at(0));
            if (code == setOtherParamsCode || code == setAutoAddConfigCode)
                frames.append(QString::fromLatin1(frame.toHex(' ')));
        }
        return frames;
    }
    QStringList bars() const {
        QStringList texts;
        for (const auto &bar : presenter.messageBars)
            texts.append(bar.title + QStringLiteral(" | ") + bar.message);
        return texts;
    }
};

// The rows the radio's answers give: its manual-add setting inverted, and,
// when it has the auto-add command, the types, the overwrite flag and the
// hop limit (stored as the limit + 1, 0 for none).
TEST_F(ContactSettingsTest, TheFormShowsWhatTheRadioHolds) {
    struct Case {
        const char *name;
        int manualAdd;
        std::optional<FakeRadioState::AutoAdd> autoAdd;
        bool autoAddAll, hasConfig, chat, repeater, roomServer, sensor, overwrite, hasMaxHops;
        const char *maxHopsText;
    };
    const Case cases[] = {
        {"no auto-add command", 0, std::nullopt, true, false, false, false, false, false, false, false, ""},
        {"limit 2", 1, FakeRadioState::AutoAdd{0x05, 3}, false, true, false, true, false, false, true, true, "2"},
        {"no limit", 1, FakeRadioState::AutoAdd{0x1a, 0}, false, true, true, false, true, true, false, true, ""},
        {"limit 63", 0, FakeRadioState::AutoAdd{0x02, 64}, true, true, true, false, false, false, false, true, "63"},
        {"no hop byte", 1, FakeRadioState::AutoAdd{0x10, std::nullopt}, false, true, false, false, false, true, false,
         false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        radio.state().manualAddContacts = c.manualAdd;
        radio.state().autoAdd = c.autoAdd;
        auto screen = openLoaded();
        EXPECT_EQ(screen->autoAddAll(), c.autoAddAll);
        EXPECT_EQ(screen->hasAutoAddConfig(), c.hasConfig);
        EXPECT_EQ(screen->autoAddChat(), c.chat);
        EXPECT_EQ(screen->autoAddRepeater(), c.repeater);
        EXPECT_EQ(screen->autoAddRoomServer(), c.roomServer);
        EXPECT_EQ(screen->autoAddSensor(), c.sensor);
        EXPECT_EQ(screen->overwriteOldest(), c.overwrite);
        EXPECT_EQ(screen->hasMaxHops(), c.hasMaxHops);
        EXPECT_EQ(screen->maxHopsText(), QString::fromLatin1(c.maxHopsText));
    }
    // Only digits reach the field, six at most.
    auto screen = openLoaded();
    screen->setMaxHopsText(QStringLiteral("1a2-34567"));
    EXPECT_EQ(screen->maxHopsText(), QStringLiteral("123456"));
    EXPECT_TRUE(presenter.messageBars.empty());
}

// The save sends the manual-add setting, then the configuration with the hop
// limit + 1; a limit out of range sends nothing.
TEST_F(ContactSettingsTest, ASaveSendsTheManualAddSettingThenTheConfiguration) {
    radio.state().manualAddContacts = 1;
    radio.state().telemetryModes = 0x12;
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x05, 3};
    auto screen = openLoaded();
    ASSERT_EQ(screen->maxHopsText(), QStringLiteral("2"));
    const qsizetype selfReads = sent(appStartCode).size();
    saveAndWait(*screen);
    EXPECT_EQ(settingsFrames(), (QStringList{QStringLiteral("26 01 12 00 00"), QStringLiteral("3a 05 03")}));
    EXPECT_EQ(bars(), QStringList{QStringLiteral("Success | Settings Saved!")});
    // Read back.
    EXPECT_EQ(sent(appStartCode).size(), selfReads + 2);
    EXPECT_EQ(sent(getAutoAddConfigCode).size(), 2);

    struct Case {
        const char *text;
        const char *sentHops; // none: refused
    };
    const Case cases[] = {{"63", "40"},    {"0", "01"},      {"", "00"},
                          {"64", nullptr}, {"100", nullptr}, {"000064", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        presenter.messageBars.clear();
        radio.clearReceivedFrames();
        screen->setMaxHopsText(QString::fromLatin1(c.text));
        saveAndWait(*screen);
        if (c.sentHops) {
            EXPECT_EQ(settingsFrames(), (QStringList{QStringLiteral("26 01 12 00 00"),
                                                     QStringLiteral("3a 05 ") + QString::fromUtf8(c.sentHops)}));
        } else {
            roundTrip();
            EXPECT_TRUE(settingsFrames().isEmpty());
            EXPECT_EQ(bars(), QStringList{QStringLiteral("Error | Auto Add Max Hops must be between 0-63")});
        }
    }

    // Every type off, "Auto Add All" chosen: manual-add 0, and the flags as they are.
    radio.clearReceivedFrames();
    screen->setMaxHopsText(QString());
    screen->setAutoAddAll(true);
    screen->setAutoAddRepeater(false);
    screen->setAutoAddChat(true);
    saveAndWait(*screen);
    EXPECT_EQ(settingsFrames(), (QStringList{QStringLiteral("26 00 12 00 00"), QStringLiteral("3a 03 00")}));
    EXPECT_EQ(radio.state().manualAddContacts, 0);
}

// A radio without the auto-add command: the single switch, and only the
// manual-add setting is sent.
TEST_F(ContactSettingsTest, WithoutTheAutoAddCommandOnlyTheManualAddSettingIsSent) {
    radio.state().manualAddContacts = 0;
    radio.state().autoAdd.reset();
    auto screen = openLoaded();
    EXPECT_FALSE(screen->hasAutoAddConfig());
    EXPECT_TRUE(presenter.messageBars.empty());
    screen->setAutoAddAll(false);
    saveAndWait(*screen);
    EXPECT_EQ(settingsFrames(), QStringList{QStringLiteral("26 01 00 00 00")});
    EXPECT_EQ(bars(), QStringList{QStringLiteral("Success | Settings Saved!")});
    EXPECT_FALSE(screen->autoAddAll());
}

// A refused command: its error, nothing after it, no read-back.
TEST_F(ContactSettingsTest, ARefusedCommandStopsTheSave) {
    radio.state().autoAdd = FakeRadioState::AutoAdd{0x05, 3};
    auto screen = openLoaded();
    radio.setReplies(setOtherParamsCode, {QByteArray::fromHex("0106")});
    const qsizetype configReads = sent(getAutoAddConfigCode).size();
    saveAndWait(*screen);
    roundTrip();
    EXPECT_TRUE(sent(setAutoAddConfigCode).isEmpty());
    EXPECT_EQ(sent(getAutoAddConfigCode).size(), configReads);
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars.front().kind, DialogPresenter::MessageBarKind::Error);

    // A radio that does not answer its self information: the error, titled.
    presenter.messageBars.clear();
    radio.ignore(appStartCode);
    expectNoMoreAnswers();
    auto silent = openLoaded();
    ASSERT_FALSE(presenter.messageBars.empty());
    EXPECT_EQ(presenter.messageBars.front().title, QStringLiteral("Failed to fetch device info"));
}

// The connection deleted after one of its answers to the save's first command
// (the manual-add setting reads the self information, then writes), before
// the code waiting for that answer resumes: what comes next finds no radio,
// and the save ends with that failure instead of reaching the deleted
// connection.
TEST_F(ContactSettingsTest, ARadioGoneWhileTheSaveWaitsEndsTheSave) {
    struct Case {
        const char *name;
        int answers;
    };
    const Case cases[] = {{"self information", 1}, {"written", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!connection) {
            connection = std::make_unique<TCPConnection>(false, radio.host(), radio.port());
            connection->setRequestTimeouts(testing_support::answeredTimeouts());
            testing_support::await(connection->connect());
            ConnectionManager::setCurrentConnection(connection.get());
        }
        presenter.messageBars.clear();
        radio.state().autoAdd = FakeRadioState::AutoAdd{0x05, 3};
        auto screen = openLoaded();
        radio.clearReceivedFrames();
        // Posted as the answer arrives: it runs on the turn before the waiting code resumes.
        auto answers = std::make_shared<int>(0);
        connection->on(std::string("rx"), [this, answers, c](const std::any &) {
            if (++*answers == c.answers) LaterTurn::post([this] { connection.reset(); });
        });
        screen->save();
        ASSERT_TRUE(runUntil([&] { return !connection && screen->isIdle(); }, kContactsGiveUp));
        EXPECT_FALSE(screen->isBusy());
        EXPECT_EQ(sent(setOtherParamsCode).size(), c.answers - 1);
        EXPECT_TRUE(sent(setAutoAddConfigCode).isEmpty());
        EXPECT_TRUE(sent(getAutoAddConfigCode).isEmpty());
        EXPECT_EQ(bars(), QStringList{QStringLiteral("Error | Device is not connected")});
    }
}

} // namespace
