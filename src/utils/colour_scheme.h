#pragma once

#include <cstdint>

// A Material colour scheme generated from one seed colour: tonal palettes of
// the seed's hue at fixed chromas, each role taking the tone its brightness
// gives it. Tones are CIELAB lightness (0 black, 100 white); colours are
// 32-bit ARGB values, opaque.
struct ColourScheme {
    uint32_t primary, onPrimary, primaryContainer, onPrimaryContainer;
    uint32_t secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    uint32_t tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    uint32_t error, onError, errorContainer, onErrorContainer;
    uint32_t background, onBackground;
    uint32_t surface, onSurface, surfaceVariant, onSurfaceVariant;
    uint32_t outline, outlineVariant;
    uint32_t inverseSurface, onInverseSurface, inversePrimary;
    uint32_t shadow, scrim;

    static ColourScheme fromSeed(uint32_t seedArgb, bool dark);

    // The colour of the seed's hue at CIELAB lightness `tone` (0..100) with the
    // largest chroma up to `chroma` that sRGB can show.
    static uint32_t tone(double hueDegrees, double chroma, double tone);
    // CIELAB lightness, chroma and hue (degrees) of a colour.
    struct Lch {
        double lightness, chroma, hue;
    };
    static Lch toLch(uint32_t argb);
    // WCAG contrast ratio of two colours (1 to 21).
    static double contrastRatio(uint32_t first, uint32_t second);
};
