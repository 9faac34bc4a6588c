/*
 * Runs the probe's telemetry-readings command on hex sensor data and checks its printed line and
 * exit code. Well-formed and truncated data both exit with 0, the latter with an error in the
 * output line, while wrong arguments exit with 2.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

namespace {

TEST(TelemetryReadingsCommand, PrintsTheCardsReadingsInChannelOrder) {
    struct Case {
        const char *hex;
        QByteArray output;
    };
    // In the first row 0x0177 is 375, shown as 3.75v, 0x00d7 is 215, shown as 21.5°C, and 0x8e is
    // 142 half percents, shown as 71.0%.
    const Case cases[] = {
        // Battery, temperature and humidity of a sensor.
        {"01740177026700d702688e", R"({"result":[{"channel":1,"label":"Battery","value":"62%","secondary":"3.75v"},)"
                                   R"({"channel":2,"label":"Temperature","value":"21.5°C","secondary":"71°F"},)"
                                   R"({"channel":2,"label":"Relative Humidity","value":"71.0%"}]})"},
        // 4.02 V is 4020 mV, not 4019: 85 %. A second voltage on the channel is not shown.
        {"0174019201740190", R"({"result":[{"channel":1,"label":"Battery","value":"85%","secondary":"4.02v"}]})"},
        // Channel 1 before channel 3 whatever the data's order; a voltage off channel 1 is no battery.
        {"037401680182000003e8", R"({"result":[{"channel":1,"label":"Distance","value":"1.0m","secondary":"3ft"},)"
                                 R"({"channel":3,"label":"Voltage","value":"3.60v"}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        const auto run = runProbe({QStringLiteral("telemetry-readings"), QString::fromUtf8(c.hex)});
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.rawLines.size(), 1);
        // Comparing raw bytes also pins key order and number format, which comparing parsed JSON
        // would miss.
        EXPECT_EQ(run.rawLines[0], c.output);
    }
}

TEST(TelemetryReadingsCommand, ReportsTruncatedDataAndRefusesBadUsage) {
    // The voltage needs two bytes after 0174 and gets one.
    const auto run = runProbe({QStringLiteral("telemetry-readings"), QStringLiteral("0174ff")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].contains("error"));
    // No data, a digit that is not hex, and one argument too many.
    const QStringList bad[] = {{QStringLiteral("telemetry-readings")},
                               {QStringLiteral("telemetry-readings"), QStringLiteral("0g")},
                               {QStringLiteral("telemetry-readings"), QStringLiteral("00"), QStringLiteral("01")}};
    for (const auto &args : bad) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(runProbe(args).exitCode, 2);
    }
}

} // namespace
