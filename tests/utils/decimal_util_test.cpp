/*
 * Checks how doubles become decimal text and how numbers become whole thousandths, millionths or
 * other decimal units. Fixed tables pin down the notation and the rounding, while random values
 * and a sweep over coordinates test properties: the text reads back to the same double, and a
 * scaled value survives the round trip. Rounding to the nearest unit works on a double, whereas
 * cutting down works on the text itself. Bad input throws in the former and yields no value in the
 * latter.
 */
#include "utils/decimal_util.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

TEST(DecimalUtil, ShortestTextWritesPlainDecimalsAndTheExponentOnlyBelowOneMillionth) {
    struct Case {
        double value;
        const char *text;
    };
    // Whole numbers keep a ".0", and large ones are written out in full instead of with an
    // exponent. One millionth itself is still plain, "0.000001"; the exponent starts below it, as
    // in "1e-7".
    const Case cases[] = {
        {100000.0, "100000.0"},
        {0.0001, "0.0001"},
        {1e-7, "1e-7"},
        {45.0, "45.0"},
        {-1.5, "-1.5"},
        {0.0, "0.0"},
        {7.8, "7.8"},
        {31.25, "31.25"},
        {869.525, "869.525"},
        {0.0000001, "1e-7"},
        {0.00000015, "1.5e-7"},
        {0.000001, "0.000001"},
        {-2.5e-9, "-2.5e-9"},
        {1e-300, "1e-300"},
        {1e21, "1000000000000000000000.0"},
        {-36.848461, "-36.848461"},
        {123456789.125, "123456789.125"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecimalUtil::shortestText(c.value).toStdString(), c.text) << c.value;
}

// Significant digits of a plain or exponent text: "0.00015" and "1.5e-7" have 2.
int significantDigits(const std::string &text) {
    std::string digits;
    // Stopping at the 'e' leaves the exponent's digits out; in a text without one, find returns
    // npos and substr takes everything.
    for (const char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9') digits += c;
    const auto first = digits.find_first_not_of('0');
    // Zero has no digit other than 0 and counts as one digit, so that "0.0" and "0e+00" compare
    // equal.
    if (first == std::string::npos) return 1;
    const auto last = digits.find_last_not_of('0');
    // Leading and trailing zeros do not count: "0.00015" collects "000015", whose first and last
    // nonzero digits are at 4 and 5, which gives 2.
    return int(last - first + 1);
}

TEST(DecimalUtil, ShortestTextOfRandomDoublesReadsBackAndHasNoSpareDigit) {
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> exponents(-12, 12);
    std::uniform_real_distribution<double> mantissas(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        // Every other value is any bit pattern, the rest lie near everyday magnitudes.
        double value = i % 2 ? std::bit_cast<double>(random()) : mantissas(random) * std::pow(10.0, exponents(random));
        // Arbitrary bit patterns include infinities and NaN, which have no decimal text to read
        // back.
        if (!std::isfinite(value)) continue;
        const std::string text = DecimalUtil::shortestText(value).toStdString();
        ASSERT_EQ(std::stod(text), value) << text;
        ASSERT_EQ(text.find('+'), std::string::npos) << text;
        const bool exponent = text.find('e') != std::string::npos;
        // Zero is also below the limit but is written "0.0", hence the separate test for it.
        ASSERT_EQ(exponent, value != 0 && std::fabs(value) < 1e-6) << text;
        if (!exponent) {
            ASSERT_NE(text.find('.'), std::string::npos) << text;
        }
        // The standard library's shortest scientific form has the fewest
        // digits any text that reads back can have. Plain notation of larger
        // values needs every digit before the point anyway.
        if (std::fabs(value) >= 1e15) continue;
        char shortest[64];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
        // to_chars writes no terminating NUL, so the string is built from the returned end
        // pointer.
        ASSERT_EQ(significantDigits(text), significantDigits(std::string(shortest, end))) << text;
    }
}

TEST(DecimalUtil, ScalesToTheNearestWholeUnit) {
    struct Case {
        double value;
        int64_t thousandths;
        int64_t millionths;
    };
    // Halves and more go to the nearer unit instead of being cut: -41.2866 is -41286.6 thousandths
    // and gives -41287, while 0.0000004 is 0.4 millionths and gives 0.
    const Case cases[] = {
        {0.0003, 0, 300},
        {512.002, 512002, 512002000},
        {128.003, 128003, 128003000},
        {869.525, 869525, 869525000},
        {250, 250000, 250000000},
        {62.5, 62500, 62500000},
        {-41.2866, -41287, -41286600},
        {0.0000004, 0, 0},
        {174.776201, 174776, 174776201},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecimalUtil::nearestThousandths(c.value), c.thousandths) << c.value;
        EXPECT_EQ(DecimalUtil::nearestMillionths(c.value), c.millionths) << c.value;
    }
}

// The sweep covers -180 to 180 degrees in steps of 7919 micro-degrees, about 45,000 values. The
// step is not a multiple of 2 or 5, so the last decimal runs through all ten digits.
TEST(DecimalUtil, EverySixDecimalCoordinateSurvivesTheRoundTrip) {
    // Through the text a screen or file holds and back to micro-degrees.
    for (int64_t micro = -180000000; micro <= 180000000; micro += 7919) {
        const double degrees = double(micro) / 1000000;
        ASSERT_EQ(DecimalUtil::nearestMillionths(degrees), micro);
        ASSERT_EQ(DecimalUtil::nearestMillionths(DecimalUtil::shortestText(degrees).toDouble()), micro);
    }
}

TEST(DecimalUtil, ScalingRefusesWhatHasNoWholeUnit) {
    // 1e300 is finite, but scaled it lies far outside the range of int64_t, so it is refused like
    // NaN and the infinities.
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_THROW(DecimalUtil::nearestMillionths(value), std::invalid_argument) << value;
        EXPECT_THROW(DecimalUtil::nearestThousandths(value), std::invalid_argument) << value;
    }
}

} // namespace

// Worked out on the text: no binary rounding, and down towards minus
// infinity for negative values.
TEST(DecimalUtil, FloorScaledCutsTheDecimalTextDown) {
    struct Case {
        const char *text;
        int digits;
        std::optional<int64_t> expected;
    };
    // A nonzero digit cut from a negative number moves it down one unit: "-45.1234567" at 6 digits
    // gives -45123457, and "-0.0000001" gives -1, but cutting only zeros changes nothing. Missing
    // digits are filled up, so "62.5" at 3 is 62500. Numbers too large for int64_t stop at its
    // limits instead of failing. Exponents, commas and digits other than ASCII give no value.
    const Case cases[] = {
        {"128.003", 3, 128003},
        {"869.525", 3, 869525},
        {"62.5", 3, 62500},
        {"45.123456789", 6, 45123456},
        {"-45.1234567", 6, -45123457},
        {"-45.123456", 6, -45123456},
        {"-0.0000001", 6, -1},
        {"-0.0000000", 6, 0},
        {"5.", 3, 5000},
        {".5", 3, 500},
        {"+7", 0, 7},
        {" 12 ", 0, 12},
        {"99999999999999999999", 0, std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999", 3, std::numeric_limits<int64_t>::min()},
        {"", 3, std::nullopt},
        {"-", 3, std::nullopt},
        {".", 3, std::nullopt},
        {"1.2.3", 3, std::nullopt},
        {"1-2", 3, std::nullopt},
        {"1e3", 3, std::nullopt},
        {"12,5", 3, std::nullopt},
        {"١٢", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecimalUtil::floorScaled(QString::fromUtf8(c.text), c.digits), c.expected) << c.text;
    }
}
