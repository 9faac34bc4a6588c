/*
 * Builds a set of role colours from one seed by fixing hue and chroma for each palette and varying
 * the lightness. toLch reads the seed, fromSeed sets up the palettes, and each role asks tone for
 * its colour. tone goes from lightness, chroma and hue through XYZ to linear sRGB, lowers the
 * chroma until the colour fits and packs it as ARGB. No state is kept between calls.
 */
#include "utils/colour_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
// D65 white point.
constexpr double whiteX = 0.95047, whiteY = 1.0, whiteZ = 1.08883;

// Undoes the sRGB transfer curve for a channel in 0..1, as the matrices and luminance weights hold
// only for linear light. A stored 0.5 is about 0.214 linear.
double linearise(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double delinearise(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double labF(double t) {
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    // Near black a straight line replaces the cube root, whose slope grows without bound towards
    // zero; the two meet at epsilon.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labFInverse(double f) {
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double cubed = f * f * f;
    // The limit applies to the cube, the value being recovered, so the switch falls at the same
    // point as in labF.
    return cubed > epsilon ? cubed : (116.0 * f - 16.0) / kappa;
}

// Linear sRGB of a CIELAB colour; channels may fall outside 0..1.
std::array<double, 3> linearRgbFromLch(double lightness, double chroma, double hueDegrees) {
    const double hue = hueDegrees * std::numbers::pi / 180.0;
    const double a = chroma * std::cos(hue), b = chroma * std::sin(hue);
    // Lightness 100 gives fy = 1, the white point; lightness 0 gives 16/116, which labFInverse
    // maps to 0.
    const double fy = (lightness + 16.0) / 116.0;
    const double x = whiteX * labFInverse(fy + a / 500.0);
    const double y = whiteY * labFInverse(fy);
    const double z = whiteZ * labFInverse(fy - b / 200.0);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const std::array<double, 3> &rgb) {
    // Absorbs rounding at the edges of the range; argbFromLinear clamps whatever this lets
    // through.
    constexpr double slack = 1e-9;
    return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= -slack && c <= 1.0 + slack; });
}

uint32_t argbFromLinear(const std::array<double, 3> &rgb) {
    uint32_t argb = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const double value = std::clamp(delinearise(std::clamp(rgb[i], 0.0, 1.0)), 0.0, 1.0);
        // The shifts are 16, 8 and 0 for red, green and blue; the top byte is already set to
        // opaque.
        argb |= uint32_t(std::lround(value * 255.0)) << (16 - 8 * i);
    }
    return argb;
}

double relativeLuminance(uint32_t argb) {
    const double r = linearise(((argb >> 16) & 0xFF) / 255.0);
    const double g = linearise(((argb >> 8) & 0xFF) / 255.0);
    const double b = linearise((argb & 0xFF) / 255.0);
    return 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
}

struct Palette {
    double hue, chroma;
    uint32_t operator()(double t) const { return ColourScheme::tone(hue, chroma, t); }
};
} // namespace

uint32_t ColourScheme::tone(double hueDegrees, double chroma, double tone) {
    tone = std::clamp(tone, 0.0, 100.0);
    // The largest chroma at this lightness and hue that sRGB can show.
    double low = 0.0, high = std::max(chroma, 0.0);
    // Too strong a chroma is bisected. `high` stays a value that does not fit and `low` the
    // largest that did, or 0. Forty halvings bring a chroma of 84 to within about 1e-10, far finer
    // than an 8-bit channel shows.
    if (!inGamut(linearRgbFromLch(tone, high, hueDegrees))) {
        for (int step = 0; step < 40; ++step) {
            const double middle = (low + high) / 2.0;
            if (inGamut(linearRgbFromLch(tone, middle, hueDegrees)))
                low = middle;
            else
                high = middle;
        }
        // Takes the side known to fit. At tones 0 and 100 the chroma shrinks to practically
        // nothing, so every palette ends in black and white there.
        high = low;
    }
    return argbFromLinear(linearRgbFromLch(tone, high, hueDegrees));
}

ColourScheme::Lch ColourScheme::toLch(uint32_t argb) {
    const double r = linearise(((argb >> 16) & 0xFF) / 255.0);
    const double g = linearise(((argb >> 8) & 0xFF) / 255.0);
    const double b = linearise((argb & 0xFF) / 255.0);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / whiteX), fy = labF(y / whiteY), fz = labF(z / whiteZ);
    const double lightness = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    double hue = std::atan2(bb, a) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees; -30 becomes 330.
    if (hue < 0) hue += 360.0;
    return {lightness, std::hypot(a, bb), hue};
}

double ColourScheme::contrastRatio(uint32_t first, uint32_t second) {
    const double one = relativeLuminance(first), two = relativeLuminance(second);
    // The lighter colour goes on top, so the argument order does not matter. Black and white give
    // 1.05 / 0.05 = 21.
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

ColourScheme ColourScheme::fromSeed(uint32_t seedArgb, bool dark) {
    const double hue = toLch(seedArgb).hue;
    // A muted seed still gives a visible primary; the other palettes are fixed.
    const Palette primary{hue, std::max(toLch(seedArgb).chroma, 36.0)};
    const Palette secondary{hue, 16.0};
    // Wraps past a full turn: a seed hue of 330 gives 390, hence 30.
    const Palette tertiary{std::fmod(hue + 60.0, 360.0), 24.0};
    const Palette error{25.0, 84.0};
    const Palette neutral{hue, 4.0};
    const Palette neutralVariant{hue, 8.0};

    // Tones of a role: light, dark.
    const auto pick = [dark](const Palette &palette, double light, double darkTone) {
        return palette(dark ? darkTone : light);
    };
    ColourScheme scheme{};
    // A role and its "on" partner take tones far apart so that text stays readable: 40 under 100
    // in the light scheme, 80 under 20 in the dark one. Changing one tone means checking its
    // partner.
    scheme.primary = pick(primary, 40, 80);
    scheme.onPrimary = pick(primary, 100, 20);
    scheme.primaryContainer = pick(primary, 90, 30);
    scheme.onPrimaryContainer = pick(primary, 10, 90);
    scheme.secondary = pick(secondary, 40, 80);
    scheme.onSecondary = pick(secondary, 100, 20);
    scheme.secondaryContainer = pick(secondary, 90, 30);
    scheme.onSecondaryContainer = pick(secondary, 10, 90);
    scheme.tertiary = pick(tertiary, 40, 80);
    scheme.onTertiary = pick(tertiary, 100, 20);
    scheme.tertiaryContainer = pick(tertiary, 90, 30);
    scheme.onTertiaryContainer = pick(tertiary, 10, 90);
    scheme.error = pick(error, 40, 80);
    scheme.onError = pick(error, 100, 20);
    scheme.errorContainer = pick(error, 90, 30);
    scheme.onErrorContainer = pick(error, 10, 90);
    scheme.background = pick(neutral, 99, 10);
    scheme.onBackground = pick(neutral, 10, 90);
    scheme.surface = pick(neutral, 99, 10);
    scheme.onSurface = pick(neutral, 10, 90);
    scheme.surfaceVariant = pick(neutralVariant, 90, 30);
    scheme.onSurfaceVariant = pick(neutralVariant, 30, 80);
    scheme.outline = pick(neutralVariant, 50, 60);
    scheme.outlineVariant = pick(neutralVariant, 80, 30);
    scheme.inverseSurface = pick(neutral, 20, 90);
    scheme.onInverseSurface = pick(neutral, 95, 20);
    // The tones of `primary` swapped between the schemes, to match the inverted surface it is
    // drawn on.
    scheme.inversePrimary = pick(primary, 80, 40);
    // Tone 0 is black in both schemes, so there is nothing to pick.
    scheme.shadow = neutral(0);
    scheme.scrim = neutral(0);
    return scheme;
}
