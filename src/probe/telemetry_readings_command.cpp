/*
 * Decodes sensor data given as hex and prints the resulting readings as one JSON line, in the
 * order fromTelemetry yields them.
 */
#include "probe/telemetry_readings_command.h"

#include "io/buffer_reader.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "screens/telemetry/telemetry_reading.h"
#include "telemetry/cayenne_lpp.h"

// HEX: the sensor data of a telemetry answer; the readings a dashboard card
// shows for it.
int runTelemetryReadingsCommand(const QStringList &args) {
    // A wrong argument count becomes an empty optional too, so it shares the usage path with bad
    // hex.
    const auto data = args.size() == 1 ? hexArgument(args[0]) : std::nullopt;
    if (!data) return probeUsage(telemetryReadingsCommand);
    try {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const TelemetryReading &reading : TelemetryReading::fromTelemetry(CayenneLpp::parse(*data))) {
            nlohmann::ordered_json entry{{"channel", reading.channel},
                                         {"label", reading.label.toStdString()},
                                         {"value", reading.value.toStdString()}};
            if (reading.secondary) entry["secondary"] = reading.secondary->toStdString();
            list.push_back(std::move(entry));
        }
        // Printed only after the whole loop, so a RangeError yields just the error line and never
        // a partial list.
        printOrderedJsonLine({{"result", list}});
    } catch (const RangeError &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
