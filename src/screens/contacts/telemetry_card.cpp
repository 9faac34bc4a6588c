/*
 * Turns the readings of one telemetry channel into display cards with a localised label, a
 * formatted value and an icon name. forChannel asks the telemetry for one type after another and
 * appends a card for each reading present, so the sequence of its statements is the order of the
 * cards. Voltage and current are held on to because the power card uses them too. The battery
 * helpers serve the radio's own channel, and toVariant turns a finished card into a keyed map.
 */
#include "telemetry_card.h"

#include "r.h"
#include "utils/decimal_util.h"

#include <algorithm>
#include <cmath>

namespace {
// Plain decimal notation, padded or rounded to the given number of decimals: 3.7 with 2 gives
// 3.70.
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }
QString plain(double value) { return DecimalUtil::shortestText(value); }

// Leaves the position fields at their defaults; forChannel fills them for the position card alone.
TelemetryCard card(int type, QString label, QString value, const char *icon) {
    TelemetryCard result;
    result.type = type;
    result.label = std::move(label);
    result.value = std::move(value);
    result.icon = QString::fromLatin1(icon);
    return result;
}

// The metres come already formatted because the callers differ (shortest decimal for a distance,
// whole number for an altitude); the value serves only the conversion. With 100 the product is
// 328.084, shown as "100m / 328ft".
QString metresAndFeet(const QString &metres, double value) {
    return metres + QStringLiteral("m / ") + fixed(value * 3.28084, 0) + QStringLiteral("ft");
}

// The types shown as a whole number without a unit, in card order after the
// named ones.
struct PlainIntegerType {
    int type;
    // The getter instead of the text: forChannel calls it on its own strings object when the
    // reading is present.
    const QString &(AppLocalizations::*label)() const;
    // Joined to the number without a space; an empty text adds nothing.
    const char *unit;
    const char *icon;
};
} // namespace

// The position keys are there for other cards too, with their default values, so isPosition has to
// be read before them.
QVariantMap TelemetryCard::toVariant() const {
    return {{QStringLiteral("type"), type},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("isPosition"), isPosition},
            {QStringLiteral("copyText"), copyText},
            {QStringLiteral("hasMap"), hasMap},
            {QStringLiteral("latitude"), latitude},
            {QStringLiteral("longitude"), longitude}};
}

int TelemetryCard::batteryPercentage(double volts) {
    // To the nearest millivolt: 4.02 V is 4019.99... mV as a double.
    const int64_t millivolts = std::llround(volts * 1000);
    // The two limits leave 3001 to 4199 mV for the formula below, which then gives 0 to 99.
    if (millivolts <= 3000) return 0;
    if (millivolts >= 4200) return 100;
    // Multiplied before dividing, because the integer division would otherwise give 0. For 3.7 V,
    // 700 mV above the lower limit, 70000 / 1200 gives 58.
    return int((millivolts - 3000) * 100 / 1200);
}

QString TelemetryCard::batteryIcon(int percentage) {
    // Tested from the top down, so the first limit reached decides: 58 misses 60 and gets
    // battery_4_bar. A new step has to keep this descending order.
    if (percentage >= 90) return QStringLiteral("battery_full");
    if (percentage >= 80) return QStringLiteral("battery_6_bar");
    if (percentage >= 60) return QStringLiteral("battery_5_bar");
    if (percentage >= 50) return QStringLiteral("battery_4_bar");
    if (percentage >= 30) return QStringLiteral("battery_3_bar");
    if (percentage >= 20) return QStringLiteral("battery_2_bar");
    if (percentage >= 15) return QStringLiteral("battery_1_bar");
    return QStringLiteral("battery_0_bar");
}

std::vector<int> TelemetryCard::sortedChannels(const CayenneLppTelemetry &telemetry) {
    std::vector<int> channels = telemetry.getChannels();
    std::sort(channels.begin(), channels.end());
    return channels;
}

std::vector<TelemetryCard> TelemetryCard::forChannel(const CayenneLppTelemetry &telemetry, int channel) {
    const auto &strings = R::strings();
    std::vector<TelemetryCard> cards;
    // An empty optional means that the type gets no card. The lambda chosen fixes the formatting:
    // whole numbers are printed as they are, doubles go through fixed or plain.
    const auto integer = [&](int type) { return telemetry.getValue<int64_t>(channel, type); };
    const auto real = [&](int type) { return telemetry.getValue<double>(channel, type); };

    const std::optional<double> voltage = real(116);
    if (voltage) {
        // On the radio's own channel the voltage is read as a battery's. 4.02 V becomes 4020 mV,
        // 1020 * 100 / 1200 = 85, and so "85% / 4.02v" with battery_6_bar. On another channel the
        // same reading is a bare voltage.
        if (channel == selfChannel) {
            const int percentage = batteryPercentage(*voltage);
            cards.push_back(
                card(116, strings.battery(),
                     QString::number(percentage) + QStringLiteral("% / ") + fixed(*voltage, 2) + QStringLiteral("v"),
                     "battery_full"));
            // Replaces the fixed icon passed above, as card() takes a literal and the gauge
            // depends on the charge.
            cards.back().icon = batteryIcon(percentage);
        } else {
            cards.push_back(card(116, strings.voltage(), fixed(*voltage, 2) + QStringLiteral("v"), "battery_full"));
        }
    }
    // Declared outside its own condition, like the voltage, so that the power card can test both.
    const std::optional<double> current = real(117);
    if (current) cards.push_back(card(117, strings.current(), fixed(*current, 3) + QStringLiteral("A"), "bolt"));
    if (const std::optional<int64_t> power = integer(128)) {
        QString text = QString::number(*power) + QStringLiteral("W");
        // With both factors at hand their product is shown next to the reported power when it
        // differs: 12 W reported at 3.7 V and 3.2 A reads "12W (11.840W)". For 4 V and 3 A the
        // product equals the report and is left out.
        if (voltage && current) {
            const double product = *voltage * *current;
            if (product != double(*power)) text += QStringLiteral(" (") + fixed(product, 3) + QStringLiteral("W)");
        }
        cards.push_back(card(128, strings.power(), text, "power"));
    }
    if (const std::optional<double> distance = real(130))
        cards.push_back(card(130, strings.distance(), metresAndFeet(plain(*distance), *distance), "info"));
    if (const std::optional<double> energy = real(131))
        cards.push_back(card(131, strings.energy(), plain(*energy) + QStringLiteral("kWh"), "bolt"));
    if (const std::optional<int64_t> direction = integer(132))
        cards.push_back(card(132, strings.direction(), QString::number(*direction) + QStringLiteral("°"), "info"));
    if (const std::optional<int64_t> time = integer(133))
        cards.push_back(card(133, strings.unix_time(), QString::number(*time), "schedule"));
    if (const std::optional<int64_t> percentage = integer(120))
        cards.push_back(card(120, strings.percentage(), QString::number(*percentage) + QStringLiteral("%"), "percent"));
    // Celsius keeps one decimal and Fahrenheit none: 20.5 gives 68.9, shown as "20.5°C / 69°F".
    if (const std::optional<double> celsius = real(103))
        cards.push_back(
            card(103, strings.temperature(),
                 fixed(*celsius, 1) + QStringLiteral("°C / ") + fixed(*celsius * 1.8 + 32, 0) + QStringLiteral("°F"),
                 "thermostat"));
    if (const std::optional<double> humidity = real(104))
        cards.push_back(
            card(104, strings.relative_humidity(), fixed(*humidity, 1) + QStringLiteral("%"), "water_drop"));
    if (const std::optional<double> pressure = real(115))
        cards.push_back(card(115, strings.barometric_pressure(), fixed(*pressure, 1) + QStringLiteral("hPa"), "speed"));
    if (const std::optional<int64_t> lux = integer(101))
        cards.push_back(card(101, strings.luminosity(), QString::number(*lux) + QStringLiteral(" lux"), "light_mode"));
    if (const std::optional<int64_t> input = integer(0))
        cards.push_back(card(0, strings.digital_input(), QString::number(*input), "info"));
    if (const std::optional<int64_t> output = integer(1))
        cards.push_back(card(1, strings.digital_output(), QString::number(*output), "info"));
    if (const std::optional<double> input = real(2))
        cards.push_back(card(2, strings.analog_input(), plain(*input), "info"));
    if (const std::optional<double> output = real(3))
        cards.push_back(card(3, strings.analog_output(), plain(*output), "info"));
    // The order of this table is the order of the cards; a further type of whole number needs only
    // an entry here.
    const PlainIntegerType integers[] = {
        {100, &AppLocalizations::generic_sensor, "", "info"}, {125, &AppLocalizations::concentration, "", "info"},
        {118, &AppLocalizations::frequency, "Hz", "info"},    {102, &AppLocalizations::presence, "", "info"},
        {142, &AppLocalizations::switch_, "", "toggle_on"},
    };
    for (const PlainIntegerType &entry : integers) {
        if (const std::optional<int64_t> value = integer(entry.type))
            cards.push_back(card(entry.type, (strings.*entry.label)(),
                                 QString::number(*value) + QString::fromLatin1(entry.unit), entry.icon));
    }
    if (const std::optional<int64_t> altitude = integer(121))
        cards.push_back(
            card(121, strings.altitude(), metresAndFeet(QString::number(*altitude), double(*altitude)), "height"));
    if (const std::optional<LatLonAlt> gps = telemetry.getGps(channel)) {
        // Kept apart from the shown text, because the copy button takes the coordinates alone,
        // without the altitude line.
        const QString position = plain(gps->latitude) + QStringLiteral(", ") + plain(gps->longitude);
        QString text = position;
        // An altitude of exactly 0 adds no line.
        if (gps->altitude != 0)
            text += QStringLiteral("\n") + strings.altitude() + QStringLiteral(": ") + plain(gps->altitude) +
                    QStringLiteral("m");
        TelemetryCard gpsCard = card(CayenneLppTelemetry::gpsType, strings.position(), text, "location_on");
        gpsCard.isPosition = true;
        gpsCard.copyText = position;
        gpsCard.hasMap = gps->latitude != 0 && gps->longitude != 0;
        gpsCard.latitude = gps->latitude;
        gpsCard.longitude = gps->longitude;
        cards.push_back(gpsCard);
    }
    return cards;
}
