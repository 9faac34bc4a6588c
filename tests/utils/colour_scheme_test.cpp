/*
 * Checks the colours derived from one seed: single tones first, then the roles of the light and
 * dark schemes, and last the contrast measure on known pairs. Colours are numbers of the form
 * 0xAARRGGBB; toLch turns them back into lightness, chroma and hue, so the tests compare what is
 * seen and not exact channel values.
 */
#include "utils/colour_scheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr uint32_t seed = 0xFF1F2937;

// Hue is an angle, so the shorter way round counts: 350 and 10 lie 340 apart by subtraction, and
// min(340, 20) gives 20. The result lies between 0 and 180.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}
} // namespace

TEST(ColourScheme, ToneIsTheLightnessAskedForWithTheSeedsHueWhereSrgbAllows) {
    const double seedHue = ColourScheme::toLch(seed).hue;
    for (const double tone : {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 80.0, 90.0, 95.0, 99.0, 100.0}) {
        // A chroma of 120 is more than sRGB can show at many tones. The colour may then come out
        // duller, but its lightness must stay as asked.
        for (const double chroma : {0.0, 4.0, 16.0, 36.0, 120.0}) {
            const ColourScheme::Lch lch = ColourScheme::toLch(ColourScheme::tone(seedHue, chroma, tone));
            // One step of 8-bit rounding moves lightness by well under 1.
            EXPECT_NEAR(lch.lightness, tone, 0.6) << tone << " " << chroma;
            // Only an upper bound, since chroma may be reduced to fit; the extra 1 leaves room for
            // rounding.
            EXPECT_LE(lch.chroma, chroma + 1.0) << tone << " " << chroma;
            // Close to grey, one step of rounding in a channel can turn the hue a long way, so hue
            // is compared only for colours with enough chroma.
            if (lch.chroma > 12.0) {
                EXPECT_LT(hueDistance(lch.hue, seedHue), 4.0) << tone << " " << chroma;
            }
        }
    }
    // Out-of-range tones are clamped, never wrapped.
    EXPECT_EQ(ColourScheme::tone(seedHue, 36, -5), 0xFF000000u);
    EXPECT_EQ(ColourScheme::tone(seedHue, 36, 150), 0xFFFFFFFFu);
}

TEST(ColourScheme, RolesAreReadableOnTheirBackgroundsInBothBrightnesses) {
    for (const bool dark : {false, true}) {
        const ColourScheme scheme = ColourScheme::fromSeed(seed, dark);
        const struct {
            const char *name;
            uint32_t foreground, background;
        } pairs[] = {
            {"primary", scheme.onPrimary, scheme.primary},
            {"primary container", scheme.onPrimaryContainer, scheme.primaryContainer},
            {"secondary", scheme.onSecondary, scheme.secondary},
            {"tertiary", scheme.onTertiary, scheme.tertiary},
            {"error", scheme.onError, scheme.error},
            {"surface", scheme.onSurface, scheme.surface},
            {"background", scheme.onBackground, scheme.background},
            {"surface variant", scheme.onSurfaceVariant, scheme.surfaceVariant},
            {"inverse", scheme.onInverseSurface, scheme.inverseSurface},
        };
        for (const auto &pair : pairs) {
            // 4.5 is the minimum contrast that WCAG level AA sets for normal text. The 3.0 asked
            // of the primary against the surface is its minimum for large text and controls.
            EXPECT_GE(ColourScheme::contrastRatio(pair.foreground, pair.background), 4.5)
                << pair.name << (dark ? " dark" : " light");
        }
        // The primary stands out from the surface it sits on.
        EXPECT_GE(ColourScheme::contrastRatio(scheme.primary, scheme.surface), 3.0) << dark;
    }
}

TEST(ColourScheme, DarkSchemeSwapsLightAndDarkRoles) {
    const ColourScheme light = ColourScheme::fromSeed(seed, false);
    const ColourScheme dark = ColourScheme::fromSeed(seed, true);
    EXPECT_GT(ColourScheme::toLch(light.surface).lightness, 90);
    EXPECT_LT(ColourScheme::toLch(dark.surface).lightness, 15);
    // The primary sits at tone 40 in the light scheme and at 80 in the dark one, with the same
    // allowance for 8-bit rounding as in the tone test.
    EXPECT_NEAR(ColourScheme::toLch(light.primary).lightness, 40, 0.6);
    EXPECT_NEAR(ColourScheme::toLch(dark.primary).lightness, 80, 0.6);
    // Compared exactly: the light scheme's inverse primary is the very colour that the dark scheme
    // uses as its primary.
    EXPECT_EQ(light.inversePrimary, dark.primary);
    // The seed's slate blue: a primary with real colour, of the seed's hue.
    EXPECT_GT(ColourScheme::toLch(light.primary).chroma, 20);
    EXPECT_LT(hueDistance(ColourScheme::toLch(light.primary).hue, ColourScheme::toLch(seed).hue), 4.0);
}

TEST(ColourScheme, ContrastRatioOfKnownPairs) {
    // Black on white is the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and a colour on itself
    // gives 1. The grey 0x767676 on white lies just above the 4.5 used for the roles.
    EXPECT_NEAR(ColourScheme::contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-4);
    EXPECT_NEAR(ColourScheme::contrastRatio(0xFF777777, 0xFF777777), 1.0, 1e-9);
    EXPECT_NEAR(ColourScheme::contrastRatio(0xFFFFFFFF, 0xFF767676), 4.54, 0.01);
}
