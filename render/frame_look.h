// The constants that give a frame its look: the glow blur, the background gradient, the strand
// tints and the colour the bodies fade to. Each is written here only: the effects take them as
// parameters (effect_look.h sets them) and the CPU frame reads them from here.
#pragma once

#include <array>

namespace driftglow::render {

// A colour in the effects' order: red, green, blue, alpha, each 0..1 (or more for a tint).
struct LookColour {
    float red, green, blue, alpha;
};

// The same colour in the order of the CPU frame's pixels: blue, green, red, alpha.
constexpr std::array<float, 4> inPixelOrder(const LookColour& colour) {
    return {colour.blue, colour.green, colour.red, colour.alpha};
}

// One side of the glow blur takes three taps at one, two and three steps from a pixel (not the
// pixel itself), weighted by `weights`; the blur runs towards both sides, first along x, then
// along y. Steps are fractions of the target's width and height, so the glow's reach is the same
// share of the screen at every resolution.
struct GlowBlur {
    float weights[3];
    float horizontalStep;
    float verticalStep;
};
inline constexpr GlowBlur kGlowBlur{{0.5f, 0.25f, 0.125f}, 0.003f, 0.002f};

// The background gradient at the top and at the bottom of the screen, before the light setting
// scales it: light blue above, dark blue below.
inline constexpr LookColour kGradientTop{0.1f, 0.5f, 0.8f, 1.0f};
inline constexpr LookColour kGradientBottom{0.0f, 0.1f, 0.3f, 1.0f};

// Where the layers merge, the strand glow masked by the strand squares is tinted by this: less
// red and green.
inline constexpr LookColour kStrandGlowTint{0.8f, 0.8f, 1.0f, 1.0f};

// The strand sprite's texture is tinted by this and clamped to 1: blue doubled, red at 0.8.
inline constexpr LookColour kStrandSpriteTint{0.8f, 1.0f, 2.0f, 1.0f};

// The colour the rim-lit bodies fade towards where they face the viewer or lie far away.
inline constexpr LookColour kBodyFadeColour{0.265625f, 0.3984375f, 0.53125f, 1.0f};

}  // namespace driftglow::render
