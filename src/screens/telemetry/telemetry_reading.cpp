/*
 * Turns decoded sensor data into labelled readings, as text ready to show. fromTelemetry goes
 * through the channels in ascending order and asks for one numeric type after another; each type
 * found adds a reading with its own colour, icon, translated label and format, so the order of the
 * checks is the order of the readings. The tab's groupsFor relies on the readings of one channel
 * lying side by side. toVariant then packs a reading into the map that the cards' groups hold.
 */
#include "telemetry_reading.h"

#include "r.h"
#include "screens/contacts/telemetry_card.h"
#include "utils/decimal_util.h"

#include <algorithm>

namespace {
// The palette of the tiles, by kind.
constexpr QRgb kGreen = 0xFF4CAF50;
// Written as 0xAARRGGBB with full alpha. QColor::fromRgb ignores the alpha byte, so a translucent
// value put here would still come out opaque.
constexpr QRgb kDeepOrange = 0xFFFF5722;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kPurple = 0xFF9C27B0;
constexpr QRgb kAmber700 = 0xFFFFA000;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kTeal = 0xFF009688;
constexpr QRgb kBlueGrey = 0xFF607D8B;
constexpr QRgb kIndigo = 0xFF3F51B5;
constexpr QRgb kCyan700 = 0xFF0097A7;
constexpr QRgb kPink = 0xFFE91E63;
constexpr QRgb kRed = 0xFFF44336;

constexpr double kFeetPerMetre = 3.28084;

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }
QString whole(int64_t value) { return QString::number(value); }
// Rounded to whole feet: 100 m is 328.084 and gives "328ft".
QString feet(double metres) { return fixed(metres * kFeetPerMetre, 0) + QStringLiteral("ft"); }

} // namespace

QVariantMap TelemetryReading::toVariant() const {
    // A missing secondary becomes an empty string, so the entry is in the map either way.
    return {{QStringLiteral("channel"), channel}, {QStringLiteral("icon"), icon},
            {QStringLiteral("colour"), colour},   {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},     {QStringLiteral("secondary"), secondary.value_or(QString())}};
}

std::vector<TelemetryReading> TelemetryReading::fromTelemetry(const CayenneLppTelemetry &telemetry) {
    const AppLocalizations &strings = R::strings();
    std::vector<TelemetryReading> readings;
    std::vector<int> channels = telemetry.getChannels();
    std::sort(channels.begin(), channels.end());
    for (const int channel : channels) {
        const auto add = [&](QRgb colour, const char *icon, QString label, QString value,
                             std::optional<QString> secondary = std::nullopt) {
            readings.push_back({channel, QString::fromLatin1(icon), QColor::fromRgb(colour), std::move(label),
                                std::move(value), std::move(secondary)});
        };
        // Both give an optional, and the checks below test whether it holds something, not whether
        // the number is non-zero: 0 lux still gets its reading. Type numbers 0 and 1 are types
        // like the others.
        const auto real = [&](int type) { return telemetry.getValue<double>(channel, type); };
        const auto integer = [&](int type) { return telemetry.getValue<int64_t>(channel, type); };

        if (const std::optional<double> volts = real(116)) {
            // On selfChannel the voltage becomes a battery reading, with the percentage as value
            // and the volts in small type; on other channels the volts are the value.
            if (channel == TelemetryCard::selfChannel) {
                const int percentage = TelemetryCard::batteryPercentage(*volts);
                add(kGreen, "", strings.battery(), whole(percentage) + QLatin1Char('%'),
                    fixed(*volts, 2) + QLatin1Char('v'));
                // The icon depends on the percentage, so it replaces the empty one on the reading
                // that add has just pushed.
                readings.back().icon = TelemetryCard::batteryIcon(percentage);
            } else {
                add(kGreen, "battery_full", strings.voltage(), fixed(*volts, 2) + QLatin1Char('v'));
            }
        }
        // 21.5 gives "21.5°C" and, from 21.5 * 1.8 + 32 = 70.7, "71°F".
        if (const std::optional<double> celsius = real(103))
            add(kDeepOrange, "thermostat", strings.temperature(), fixed(*celsius, 1) + QStringLiteral("°C"),
                fixed(*celsius * 1.8 + 32, 0) + QStringLiteral("°F"));
        if (const std::optional<double> humidity = real(104))
            add(kBlue, "water_drop", strings.relative_humidity(), fixed(*humidity, 1) + QLatin1Char('%'));
        // The unit goes into secondary here, so it shows in small type after the number: 1013
        // gives "1013.0" and "hPa".
        if (const std::optional<double> pressure = real(115))
            add(kPurple, "speed", strings.barometric_pressure(), fixed(*pressure, 1), QStringLiteral("hPa"));
        if (const std::optional<int64_t> lux = integer(101))
            add(kAmber700, "light_mode", strings.luminosity(), whole(*lux), QStringLiteral("lux"));
        // Three decimals keep milliamperes visible: 0.05 gives "0.050A".
        if (const std::optional<double> current = real(117))
            add(kOrange, "bolt", strings.current(), fixed(*current, 3) + QLatin1Char('A'));
        if (const std::optional<int64_t> power = integer(128))
            add(kOrange, "power", strings.power(), whole(*power) + QLatin1Char('W'));
        if (const std::optional<double> energy = real(131))
            add(kOrange, "bolt", strings.energy(), DecimalUtil::shortestText(*energy), QStringLiteral("kWh"));
        if (const std::optional<int64_t> percentage = integer(120))
            add(kTeal, "percent", strings.percentage(), whole(*percentage) + QLatin1Char('%'));
        if (const std::optional<int64_t> concentration = integer(125))
            add(kBlueGrey, "air", strings.concentration(), whole(*concentration));
        if (const std::optional<double> metres = real(130))
            add(kIndigo, "straighten", strings.distance(), DecimalUtil::shortestText(*metres) + QLatin1Char('m'),
                feet(*metres));
        if (const std::optional<int64_t> altitude = integer(121))
            add(kIndigo, "height", strings.altitude(), whole(*altitude) + QLatin1Char('m'), feet(double(*altitude)));
        if (const std::optional<int64_t> direction = integer(132))
            add(kIndigo, "explore", strings.direction(), whole(*direction) + QStringLiteral("°"));
        if (const std::optional<int64_t> frequency = integer(118))
            add(kCyan700, "equalizer", strings.frequency(), whole(*frequency), QStringLiteral("Hz"));
        if (const std::optional<int64_t> presence = integer(102))
            add(kPink, "event_seat", strings.presence(), whole(*presence));
        // The label's trailing underscore is there because switch is a C++ keyword.
        if (const std::optional<int64_t> state = integer(142))
            add(kTeal, "toggle_on", strings.switch_(), whole(*state));
        if (const std::optional<int64_t> input = integer(0))
            add(kBlueGrey, "input", strings.digital_input(), whole(*input));
        if (const std::optional<int64_t> output = integer(1))
            add(kBlueGrey, "output", strings.digital_output(), whole(*output));
        if (const std::optional<double> input = real(2))
            add(kBlueGrey, "input", strings.analog_input(), DecimalUtil::shortestText(*input));
        if (const std::optional<double> output = real(3))
            add(kBlueGrey, "output", strings.analog_output(), DecimalUtil::shortestText(*output));
        if (const std::optional<int64_t> generic = integer(100))
            add(kBlueGrey, "sensors", strings.generic_sensor(), whole(*generic));
        // Shown as the bare number, without turning it into a date.
        if (const std::optional<int64_t> time = integer(133))
            add(kBlueGrey, "schedule", strings.unix_time(), whole(*time));
        // A position has its own getter and makes one reading from two numbers, with four decimals
        // each: 1.5 and -2.25 give "1.5000, -2.2500".
        if (const std::optional<LatLonAlt> gps = telemetry.getGps(channel))
            add(kRed, "location_on", strings.position(),
                fixed(gps->latitude, 4) + QStringLiteral(", ") + fixed(gps->longitude, 4));
    }
    return readings;
}
