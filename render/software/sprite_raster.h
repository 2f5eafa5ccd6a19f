// Point sprites rasterised on the CPU as Mesa's rasteriser draws them: a square around the
// point's centre as many whole pixels wide as its size rounded half down (at least one), its
// edges snapped to 1/256 pixel, covering the pixels whose centres lie inside (left and top edges
// included); texture coordinates run from (0, 0) at the top-left corner to (1, 1) at the
// bottom-right one.
//
// Each draw call handles the rows [rowBegin, rowEnd) of its target, so bands of one target can
// be drawn at the same time, each keeping the sprites' order.
#pragma once

#include "render/software/pixel_target.h"
#include "render/software/sprite_texture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace driftglow::render {

// The pixels a sprite covers, [x0, x1) x [y0, y1) (may reach outside the target), and the texture
// coordinates at the centre of pixel (x0, y0) with their step per pixel (1 / the drawn size).
struct Footprint {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    float s0 = 0, t0 = 0, step = 0;
};

// A sprite centred at (x, y) pixels from the target's top-left corner, `size` pixels wide.
Footprint footprintOf(float x, float y, float size);

// A strand sprite: the flat square of the mask and the texture of the glow.
struct StrandSprite {
    Footprint footprint;
    std::uint32_t depth = 0;  // 24-bit depth of the sprite's centre
    std::uint8_t fade = 0;    // the distance fade, the mask's value in all four channels
};

// A snow particle: the three speck textures weighted by its phase, dimmed by its fade.
struct SnowSprite {
    Footprint footprint;
    float fade = 0;
    float weights[3] = {};
};

// The strand mask and its depth buffer in one word a pixel: the depth in the upper 24 bits, the
// mask's value (the same in all four channels) in the low 8. Cleared to kClearMask.
constexpr std::uint32_t kClearMask = 0xFFFFFFu << 8;
// Each sprite writes its fade and depth where its depth is at most the stored one (later sprites
// win ties).
void drawStrandMask(std::span<const StrandSprite> sprites, PixelTarget& maskAndDepth, unsigned rowBegin,
                    unsigned rowEnd);
// The mask as the GPU's target holds it: the value in all four channels.
PixelTarget strandMaskPixels(const PixelTarget& maskAndDepth);
// The strand glow: every sprite adds its tinted texture (blue doubled, red at 0.8), saturating.
void drawStrandGlow(std::span<const StrandSprite> sprites, const SpriteTexture& texture, PixelTarget& target,
                    unsigned rowBegin, unsigned rowEnd);
// The snow: every particle adds its weighted specks times its fade, saturating. `specks` holds
// the three speck images sampled together.
void drawSnow(std::span<const SnowSprite> sprites, const SpriteTexture& specks, PixelTarget& target, unsigned rowBegin,
              unsigned rowEnd);

// An 8-bit channel value of a colour in 0..1, rounded as the GPU stores it.
inline std::uint32_t toByte(float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}

}  // namespace driftglow::render
