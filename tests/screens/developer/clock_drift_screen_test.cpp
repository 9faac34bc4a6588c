#include "screens/onboard/onboard_fixture.h"

#include "screens/developer/clock_drift_screen_state.h"
#include "support/fake_radio_frames.h"
#include "utils/time_util.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::runUntil;

namespace {

TEST(ClockDriftText, SaysWhichClockIsAheadAndByHowMuch) {
    struct Case {
        int64_t app, companion;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, "No Drift"},
        {1000, 1000, "No Drift"},
        {1000, 999, "App Ahead: 1 second"},
        {1000, 998, "App Ahead: 2 seconds"},
        {1000, 1003, "Companion Ahead: 3 seconds"},
        {998, 999, "Companion Ahead: 1 second"},
        // Beyond 32 bits: the difference is worked out in 64.
        {4294967296 + 5, 0, "App Ahead: 4294967301 seconds"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClockDriftScreenState::driftText(c.app, c.companion), QString::fromUtf8(c.text))
            << c.app << " " << c.companion;
}

class ClockDriftTest : public OnboardFixture {
protected:
    void SetUp() override {
        OnboardFixture::SetUp();
        TimeUtil::setTimeZoneForTesting(QTimeZone::utc());
        TimeUtil::setUse24HourFormatForTesting(true);
        TimeUtil::setClockForTesting([] { return int64_t(1000) * 1000 + 400; });
    }
    void TearDown() override {
        TimeUtil::setClockForTesting({});
        TimeUtil::setUse24HourFormatForTesting(std::nullopt);
        TimeUtil::setTimeZoneForTesting(std::nullopt);
        OnboardFixture::TearDown();
    }
    std::unique_ptr<ClockDriftScreenState> open(std::chrono::milliseconds interval = 1s) {
        auto screen = std::make_unique<ClockDriftScreenState>(ClockDriftScreenState::Args{});
        screen->setRefreshInterval(interval);
        return screen;
    }
};

// Before an answer both clocks show the epoch; the answer shows both clocks
// and the drift.
TEST_F(ClockDriftTest, ShowsTheEpochUntilTheRadioAnswersThenBothClocks) {
    radio.state().time = 998;
    auto screen = open();
    EXPECT_EQ(screen->appClockText(), QStringLiteral("01/January/1970 0:00:00\n0"));
    EXPECT_EQ(screen->companionClockText(), QStringLiteral("01/January/1970 0:00:00\n0"));
    EXPECT_EQ(screen->driftText(), QStringLiteral("No Drift"));
    ASSERT_TRUE(runUntil([&] { return screen->companionSeconds() == 998; }));
    EXPECT_EQ(screen->appClockText(), QStringLiteral("01/January/1970 0:16:40\n1000"));
    EXPECT_EQ(screen->companionClockText(), QStringLiteral("01/January/1970 0:16:38\n998"));
    EXPECT_EQ(screen->driftText(), QStringLiteral("App Ahead: 2 seconds"));

    // Each tick asks again.
    radio.state().time = 1003;
    screen->setRefreshInterval(10ms);
    ASSERT_TRUE(runUntil([&] { return screen->driftText() == QStringLiteral("Companion Ahead: 3 seconds"); }));
    EXPECT_TRUE(presenter.messageBars.empty());
}

// A refused request and no radio at all keep the last values and say nothing.
TEST_F(ClockDriftTest, FailuresKeepTheLastValuesSilently) {
    radio.state().time = 999;
    auto screen = open(10ms);
    ASSERT_TRUE(runUntil([&] { return screen->companionSeconds() == 999; }));
    radio.setReplies(5, {FakeRadioFrames::error(1)});
    radio.state().time = 990;
    const qsizetype before = sent(5).size();
    ASSERT_TRUE(runUntil([&] { return sent(5).size() >= before + 3; }));
    EXPECT_EQ(screen->companionSeconds(), 999);

    ConnectionManager::resetForTesting();
    testing_support::processEvents();
    const qsizetype refused = sent(5).size();
    auto withoutRadio = open(10ms);
    ASSERT_TRUE(runUntil([&] { return !withoutRadio->refreshing() && !screen->refreshing(); }));
    EXPECT_EQ(withoutRadio->companionSeconds(), 0);
    EXPECT_EQ(screen->companionSeconds(), 999);
    roundTrip();
    EXPECT_EQ(sent(5).size(), refused);
    EXPECT_TRUE(presenter.messageBars.empty());
}

// An unanswered request holds back every tick until the request layer gives
// up on it; then the ticks ask again. Nothing is asked after closing.
TEST_F(ClockDriftTest, AnUnansweredRequestHoldsBackTheTicksUntilItsBound) {
    radio.ignore(5);
    expectNoMoreAnswers();
    QElapsedTimer waited;
    waited.start();
    auto screen = open(10ms);
    ASSERT_TRUE(runUntil([&] { return sent(5).size() == 1; }));
    ASSERT_TRUE(screen->refreshing());
    // Many ticks passed while it waited; none asked: the second request comes
    // only once the first has been given up on after its bound (300 ms, which
    // a coarse timer may end up to 5 % early). The tick that follows the
    // bound can come in the same turn of the event loop, so the request's end
    // is not seen on its own.
    ASSERT_TRUE(runUntil([&] { return sent(5).size() == 2; }));
    EXPECT_GE(waited.elapsed(), 280);

    radio.resetHandler(5);
    connection->setRequestTimeouts(testing_support::answeredTimeouts());
    radio.state().time = 1000;
    ASSERT_TRUE(runUntil(
        [&] { return screen->driftText() == QStringLiteral("No Drift") && screen->companionSeconds() == 1000; }));
    screen.reset();
    // A request written just before the close reaches the radio after it.
    roundTrip();
    const qsizetype asked = sent(5).size();
    roundTrip();
    roundTrip();
    EXPECT_EQ(sent(5).size(), asked);
}

} // namespace
