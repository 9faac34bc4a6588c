// The noise floor (its window of readings, the polling against the fake
// radio and the firmware gate) and the repeater health (the offline rule,
// counts, filter and kept choices).
#include "tools_fixture.h"

#include "preferences.h"
#include "preferences/int_preference.h"
#include "preferences/string_preference.h"
#include "screens/tools/noise_floor_screen_state.h"
#include "screens/tools/noise_window.h"
#include "screens/tools/repeater_health_screen_state.h"

#include <QSignalSpy>

using testing_support::await;
using testing_support::runUntil;
using namespace std::chrono_literals;

namespace {

// Checks the rules on plain values first, then whole screen states against the fixture's fake
// radio and database. Replies set in `radio.state()` reach a state through its own requests and
// end up in its samples and heading, while contacts written to the store come back as counts and
// rows. The states work asynchronously, so a test waits with `runUntil` before it compares. Kept
// choices are proved by opening a second state, which has to find them again.
TEST(NoiseWindows, TheFirstReadingFillsTheWindowThenItHolds201) {
    QList<int> samples;
    NoiseWindow::add(samples, -110);
    EXPECT_EQ(samples, QList<int>(200, -110));
    NoiseWindow::add(samples, -100);
    ASSERT_EQ(samples.size(), 201);
    EXPECT_EQ(samples.last(), -100);
    NoiseWindow::add(samples, -95);
    ASSERT_EQ(samples.size(), 201);
    // With 201 readings held, adding -95 pushed one -110 out at the front, so positions 199 and
    // 200 hold the last two readings in order of arrival.
    EXPECT_EQ(samples.mid(199), QList<int>({-100, -95}));
}

class NoiseFloorTest : public ToolsTest {};

TEST_F(NoiseFloorTest, PollsTheRadioAndShowsTheLatestReading) {
    radio.state().noiseFloors = {-110, -100, -95};
    NoiseFloorScreenState state({.interval = 1ms});
    EXPECT_EQ(state.heading(), QStringLiteral("No Readings"));
    // A size of 201 means two readings have come: the first fills 200 places, the second adds one.
    ASSERT_TRUE(runUntil([&] { return state.samples().size() == 201; }));
    EXPECT_EQ(state.samples().first(), -110);
    // The heading shows the newest reading, whichever of them it is.
    for (const int reading : {-100, -95, -110}) {
        // The loop expects -110 again after -95, so the three replies have to come round. No event
        // loop runs between this wait and the heading check, so a 1 ms poll cannot change the
        // reading in between.
        ASSERT_TRUE(runUntil([&] { return state.samples().last() == reading; })) << reading;
        EXPECT_EQ(state.heading(), QString::number(reading) + QStringLiteral("dB"));
    }
    ASSERT_TRUE(runUntil([&] { return radio.receivedFrames(56).size() >= 4; }));
    EXPECT_EQ(state.samples().size(), 201);
    EXPECT_EQ(radio.receivedFrames(56).first(), QByteArray::fromHex("3801"));
    EXPECT_EQ(state.labelColour(-100), QColor::fromRgba(0xFF2E7D32));
    EXPECT_EQ(state.labelColour(-95), QColor::fromRgba(0xFFEF6C00));
}

TEST_F(NoiseFloorTest, NoTickSendsWhileARequestIsOut) {
    // An unanswered request stays out, so the five ticks below pass with it pending; a state that
    // sent on each tick would show more than one frame.
    radio.ignore(56);
    NoiseFloorScreenState state({.interval = 1ms});
    ASSERT_TRUE(runUntil([&] { return state.pollTimer().isActive(); }));
    QSignalSpy ticks(&state.pollTimer(), &QTimer::timeout);
    ASSERT_TRUE(runUntil([&] { return ticks.size() >= 5; }));
    EXPECT_EQ(radio.receivedFrames(56).size(), 1);
}

TEST_F(NoiseFloorTest, OldFirmwareGetsTheNoticeAndNoRequest) {
    radio.state().firmwareProtocolVersion = 7;
    NoiseFloorScreenState state({.interval = 1ms});
    ASSERT_TRUE(runUntil([&] { return !state.supported(); }));
    EXPECT_FALSE(state.pollTimer().isActive());
    EXPECT_TRUE(radio.receivedFrames(56).isEmpty());
}

TEST(RepeaterHealthRule, OfflineOnlyWhenHeardLongerAgoThanTheLimit) {
    const int64_t now = 1'760'000'000;
    // An age equal to the limit still counts as online; one second more, 43201 s, is offline. A
    // last-heard time of 0 gives an age of 1,760,000,000 s, far beyond the largest limit tried
    // here.
    EXPECT_FALSE(RepeaterHealthScreenState::isOffline(now - 43200, now, 43200));
    EXPECT_TRUE(RepeaterHealthScreenState::isOffline(now - 43201, now, 43200));
    EXPECT_TRUE(RepeaterHealthScreenState::isOffline(0, now, 259200));
}

class RepeaterHealthTest : public ToolsTest {
protected:
    std::unique_ptr<RepeaterHealthScreenState> open() {
        auto state = std::make_unique<RepeaterHealthScreenState>(RepeaterHealthScreenState::Args{});
        EXPECT_TRUE(runUntil([&] { return state->isLoaded(); }));
        return state;
    }
    QStringList titles(RepeaterHealthScreenState &state) {
        auto *model = static_cast<KeyedRowListModel *>(state.repeaters());
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->value(row, "title").toString());
        return values;
    }
};

TEST_F(RepeaterHealthTest, CountsFiltersAndKeepsTheChoices) {
    const uint32_t nowSeconds = uint32_t(now / 1000);
    // Bravo sits exactly on the 43200 s limit and Alpha one second past it, so the counts below
    // hold only while the state takes its time from the fixture's `now`. Types 1 and 3 further
    // down must not be counted.
    addContact(key("\x01"), QStringLiteral("bravo"), 2, nowSeconds - 43200);
    addContact(key("\x02"), QStringLiteral("Alpha"), 2, nowSeconds - 43201);
    addContact(key("\x03"), QStringLiteral("Charlie"), 2, 0);
    addContact(key("\x04"), QStringLiteral("Walker"), 1, nowSeconds);
    addContact(key("\x05"), QStringLiteral("Room"), 3, nowSeconds);
    auto state = open();
    ASSERT_TRUE(runUntil([&] { return state->allLabel() == QStringLiteral("All(3)"); }));
    EXPECT_EQ(state->onlineLabel(), QStringLiteral("Online(1)"));
    EXPECT_EQ(state->offlineLabel(), QStringLiteral("Offline(2)"));
    // The order ignores case: by character code, "bravo" would come after "Charlie".
    EXPECT_EQ(titles(*state),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("bravo"), QStringLiteral("Charlie")}));

    state->setFilterBy(QStringLiteral("offline"));
    EXPECT_EQ(titles(*state), QStringList({QStringLiteral("Alpha"), QStringLiteral("Charlie")}));
    // Alpha's age of 43201 s is within the new limit, so it leaves the offline list at once, and
    // Charlie with its time of 0 stays.
    state->setOfflineAfter(86400);
    EXPECT_EQ(titles(*state), QStringList({QStringLiteral("Charlie")}));
    EXPECT_EQ(state->allLabel(), QStringLiteral("All(3)"));
    // The choices are saved asynchronously; a second state opened before that ends could read the
    // old ones.
    ASSERT_TRUE(runUntil([&] { return state->isIdle(); }));

    auto reopened = open();
    EXPECT_EQ(reopened->filter(), QStringLiteral("offline"));
    EXPECT_EQ(reopened->offlineAfter(), 86400);
    EXPECT_EQ(await(Preferences::repeaterHealthToolFilterBy().get()).value_or(QString()), QStringLiteral("offline"));
}

// The fixture takes this answer at the end of its SetUp and drops the database and the connection,
// so `open()` must still reach its loaded state with no store behind it.
class RepeaterHealthWithoutStoreTest : public RepeaterHealthTest {
    bool withoutRadio() const override { return true; }
};

TEST_F(RepeaterHealthWithoutStoreTest, ShowsZeroCountsAndNothing) {
    auto state = open();
    EXPECT_EQ(state->allLabel(), QStringLiteral("All(0)"));
    EXPECT_EQ(state->onlineLabel(), QStringLiteral("Online(0)"));
    EXPECT_EQ(state->offlineLabel(), QStringLiteral("Offline(0)"));
    EXPECT_EQ(state->shownCount(), 0);
}

} // namespace
