/*
 * Turns doubles into short text and decimal amounts into scaled integers. shortestText() picks the
 * fixed or exponent form by magnitude and tidies what std::to_chars wrote. Integers come about in
 * two ways: nearestScaled() multiplies a double and rounds it, while floorScaled() works digit by
 * digit on text and so meets no binary rounding.
 */
#include "utils/decimal_util.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
constexpr double kExponentBelow = 1e-6;

QString toChars(double value, std::chars_format format) {
    // Wide enough for the fixed form of the largest double.
    std::array<char, 400> buffer{};
    // Without a precision, std::to_chars writes the fewest digits that read back as the same
    // value. It adds no NUL, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// "1.5e-07" as "1.5e-7".
QString compactExponent(const QString &scientific) {
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    if (e < 0) return scientific;
    QString mantissa = scientific.left(e);
    QString exponent = scientific.mid(e + 1);
    QString sign;
    if (exponent.startsWith(QLatin1Char('-'))) sign = QStringLiteral("-");
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('e') + sign + exponent;
}

// The value times `scale`, to the nearest whole number (halves away from
// zero). The product is off by an ulp at most, which only matters at halves.
int64_t nearestScaled(double value, double scale) {
    if (!std::isfinite(value)) throw std::invalid_argument("not a finite number");
    const double scaled = value * scale;
    // Tested before rounding: from 2^53 on, doubles skip whole numbers, and llround has no valid
    // result for far larger ones.
    if (std::fabs(scaled) >= 9007199254740992.0) throw std::invalid_argument("number out of range");
    return std::llround(scaled);
}
} // namespace

QString DecimalUtil::shortestText(double value) {
    // Returned early, or "inf" and "nan" would get ".0" appended below.
    if (!std::isfinite(value)) return toChars(value, std::chars_format::general);
    // Zero is left out so that it reads 0.0 instead of taking the exponent form.
    if (value != 0 && std::fabs(value) < kExponentBelow)
        return compactExponent(toChars(value, std::chars_format::scientific));
    QString text = toChars(value, std::chars_format::fixed);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

int64_t DecimalUtil::nearestThousandths(double value) { return nearestScaled(value, 1e3); }

int64_t DecimalUtil::nearestMillionths(double value) { return nearestScaled(value, 1e6); }

std::optional<int64_t> DecimalUtil::floorScaled(const QString &text, int digits) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == u'-' || trimmed[at] == u'+')) negative = trimmed[at++] == u'-';
    QString whole;
    QString fraction;
    bool point = false;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed[at];
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            (point ? fraction : whole).append(c);
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    // The scaled whole part, and whether anything below one unit is cut off.
    const QString scaled = whole + fraction.left(digits).leftJustified(digits, u'0');
    // For "45.1234567" and 6 digits, `scaled` is 45123456 and `rest` is 7.
    const QString rest = fraction.mid(digits);
    const bool cutOff = std::any_of(rest.begin(), rest.end(), [](QChar c) { return c != u'0'; });
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    int64_t magnitude = 0;
    for (const QChar c : scaled) {
        const int digit = c.unicode() - u'0';
        // Asks whether magnitude * 10 + digit would pass the limit without computing it, since
        // signed overflow is undefined.
        if (magnitude > (largest - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : largest;
        magnitude = magnitude * 10 + digit;
    }
    // Dropping digits already rounds a positive number down; only a negative one needs a further
    // step. Even at the largest magnitude that step just reaches the int64_t minimum.
    if (!negative) return magnitude;
    // Towards minus infinity: -45.1234567 is -45123457 millionths.
    return cutOff ? -magnitude - 1 : -magnitude;
}

int64_t DecimalUtil::toMicroDegrees(double degrees, double limit) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > limit) throw std::invalid_argument("coordinate out of range");
    return nearestMillionths(degrees);
}
