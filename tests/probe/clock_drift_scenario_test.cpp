/*
 * Starts a fake radio from a scenario file and talks to it over TCP with one probe run per
 * operation. The clock is set before it is read, so the reading shows that setting it does not
 * remove the lag.
 */
#include "probe_runner.h"
#include "support/fake_radio_process.h"

#include <QDateTime>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// The clock-drift sample: the radio's clock runs 90 s behind the computer's
// and keeps doing so when the connect sequence sets it; it plays its tune.
TEST(ClockDriftScenario, TheRadiosClockStaysNinetySecondsBehind) {
    FakeRadioProcess radio;
    ASSERT_TRUE(radio.start(QStringLiteral(TRELLUNE_SCENARIOS_DIR "/clock-drift.json")))
        << radio.standardError().toStdString();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(radio.port());
    const auto run = [&](QStringList operation) {
        const ProbeRun result = runProbe(QStringList{QStringLiteral("tcp"), address} + operation);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // A probe that printed nothing gives a null value, so the comparison fails instead of
        // front() being called on an empty vector.
        return result.lines.empty() ? json() : result.lines.front();
    };

    EXPECT_EQ(run({QStringLiteral("setDeviceTime"), QString::number(QDateTime::currentSecsSinceEpoch())}),
              json({{"result", nullptr}}));
    // The computer's time is taken on both sides of the reading because seconds may pass during
    // the run: with 1000 before and 1002 after, a radio time from 910 to 912 passes.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const json answer = run({QStringLiteral("getDeviceTime")});
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    const qint64 radioTime = answer["result"]["time"].get<qint64>();
    EXPECT_GE(radioTime, before - 90);
    EXPECT_LE(radioTime, after - 90);

    EXPECT_EQ(run({QStringLiteral("playRtttl")}), json({{"result", nullptr}}));
}

} // namespace
