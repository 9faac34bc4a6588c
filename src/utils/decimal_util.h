#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Numbers as text for people and files, and decimal units as whole numbers.
class DecimalUtil {
public:
    DecimalUtil() = delete;

    // The shortest text that reads back as the same number, in plain decimal
    // notation with at least one digit after the point for whole numbers:
    // 6.0, 5.25, -0.75, 100000.0, 0.0001. Magnitudes below one millionth
    // take the exponent form, without a plus sign or leading zeros: 1e-7,
    // 1.5e-7.
    static QString shortestText(double value);

    // `value` x 1000 and x 1000000 to the nearest whole number, so that a
    // decimal that binary cannot hold exactly keeps its last unit: 0.0003 is
    // 300 millionths, 512.002 is 512002 thousandths. Throw
    // std::invalid_argument for a value that is not finite or a result
    // beyond 2^53.
    static int64_t nearestThousandths(double value);
    static int64_t nearestMillionths(double value);

    static constexpr double maxLatitude = 90;
    static constexpr double maxLongitude = 180;
    // Degrees as the nearest whole micro-degree. Throws std::invalid_argument
    // for a value that is not finite or lies beyond -limit..limit.
    static int64_t toMicroDegrees(double degrees, double limit);

    // ⌊text × 10^digits⌋ worked out on the decimal text itself, so that
    // 128.003 MHz is 128003 kHz (a binary double gives 128002). The text is
    // an optional sign, digits and at most one point, with at least one
    // digit ("5.", ".5", "-0.25"), blanks around it ignored; none for any
    // other text. A magnitude beyond 64 bits gives the nearest 64-bit value.
    static std::optional<int64_t> floorScaled(const QString &text, int digits);
};
