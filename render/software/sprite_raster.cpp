// Coverage, depth test and additive blending of point sprites on the CPU.
#include "render/software/sprite_raster.h"

#include "render/frame_look.h"
#include "render/software/sprite_pixels.h"

#include <algorithm>
#include <cmath>

namespace driftglow::render {

namespace {

// Draws point sprites into packed 32-bit pixels, either as flat squares or as textured ones. Each
// draw call walks its sprites in the order given, skips those off its rows, clips the footprint to
// the target and band, and hands the first pixel's address, the pitch and the clipped size to a
// pixel routine. Clipping moves the texture coordinates along with the corner, so a sprite cut by
// a band edge continues seamlessly in the next band.
constexpr int kSubpixels = 256;

int snap(float pixels) { return static_cast<int>(std::lrint(pixels * kSubpixels)); }

// Pixels i with i * 256 in [edge, edge + width), edge and width in subpixels.
int firstPixel(int edge) { return (edge + kSubpixels - 1) >> 8; }

// The part of a footprint inside the target and the band, with the texture coordinates at its
// first pixel.
struct Clipped {
    int x0, x1, y0, y1;
    float s0, t0;
    // Must be checked before columns() or rows(): a footprint wholly outside leaves x0 above x1 or
    // y0 above y1, and the unsigned difference would wrap to a huge count.
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    unsigned columns() const { return static_cast<unsigned>(x1 - x0); }
    unsigned rows() const { return static_cast<unsigned>(y1 - y0); }
};

// Rows are limited by the band alone, so rowEnd must not exceed the target's height.
Clipped clip(const Footprint& footprint, const PixelTarget& target, unsigned rowBegin, unsigned rowEnd) {
    Clipped c{std::max(footprint.x0, 0),
              std::min(footprint.x1, static_cast<int>(target.width)),
              std::max(footprint.y0, static_cast<int>(rowBegin)),
              std::min(footprint.y1, static_cast<int>(rowEnd)),
              0,
              0};
    // Skipped pixels still advance the coordinates: with x0 = -3 and a step of 0.25, drawing
    // starts at column 0 with s0 raised by 0.75.
    c.s0 = footprint.s0 + static_cast<float>(c.x0 - footprint.x0) * footprint.step;
    c.t0 = footprint.t0 + static_cast<float>(c.y0 - footprint.y0) * footprint.step;
    return c;
}

std::size_t offsetOf(const PixelTarget& target, const Clipped& c) {
    return static_cast<std::size_t>(c.y0) * target.width + static_cast<std::size_t>(c.x0);
}

// Pixels from the sprite's first column to the end of its row, at least columns() because x1 is
// clamped to the width.
std::size_t roomOf(const PixelTarget& target, const Clipped& c) {
    return target.width - static_cast<std::size_t>(c.x0);
}

// The sprite's level pair and its clipped part's texture coordinates and size.
void place(TexturedSprite& textured, const Footprint& footprint, const Clipped& c) {
    // The level pair depends on the whole sprite's step, not the clipped size, so all bands sample
    // the same levels.
    textured.levels = textured.texture->forSprite(footprint.step);
    textured.s0 = c.s0;
    textured.t0 = c.t0;
    textured.step = footprint.step;
    textured.columns = c.columns();
    textured.rows = c.rows();
}

bool missesBand(const Footprint& footprint, unsigned rowBegin, unsigned rowEnd) {
    // Both ranges are half-open, so a sprite with y1 equal to rowBegin has no row here.
    return footprint.y1 <= static_cast<int>(rowBegin) || footprint.y0 >= static_cast<int>(rowEnd);
}

}  // namespace

Footprint footprintOf(float x, float y, float size) {
    // The rasteriser draws points a whole number of pixels wide, the size rounded half down.
    const int width = std::max(kSubpixels, snap(size));
    // Pixel centres sit at half-pixels: pixel i covers centre i + 0.5.
    const int left = snap(x - 0.5f) - width / 2;
    const int top = snap(y - 0.5f) - width / 2;
    Footprint footprint;
    // For x = 10 and size 4, width is 1024 and left is 2432 - 512 = 1920, giving x0 = 8 and x1 =
    // 12; step is 0.25 and s0 = 0.5 + (8 - 9.5) * 0.25 = 0.125, the centre of the first of four
    // pixels.
    footprint.x0 = firstPixel(left);
    footprint.x1 = firstPixel(left + width);
    footprint.y0 = firstPixel(top);
    footprint.y1 = firstPixel(top + width);
    footprint.step = static_cast<float>(kSubpixels) / static_cast<float>(width);
    footprint.s0 = 0.5f + (static_cast<float>(footprint.x0) - (x - 0.5f)) * footprint.step;
    footprint.t0 = 0.5f + (static_cast<float>(footprint.y0) - (y - 0.5f)) * footprint.step;
    return footprint;
}

void drawStrandMask(std::span<const StrandSprite> sprites, PixelTarget& maskAndDepth, unsigned rowBegin,
                    unsigned rowEnd) {
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, maskAndDepth, rowBegin, rowEnd);
        if (c.empty()) continue;
        writeFlatSprite({sprite.fade, sprite.depth, c.columns(), c.rows()},
                        maskAndDepth.pixels.data() + offsetOf(maskAndDepth, c), maskAndDepth.width,
                        roomOf(maskAndDepth, c));
    }
}

PixelTarget strandMaskPixels(const PixelTarget& maskAndDepth) {
    PixelTarget mask;
    mask.resize(maskAndDepth.width, maskAndDepth.height);
    std::transform(maskAndDepth.pixels.begin(), maskAndDepth.pixels.end(), mask.pixels.begin(),
                   [](std::uint32_t word) { return (word & 0xFFu) * 0x01010101u; });
    return mask;
}

void drawStrandGlow(std::span<const StrandSprite> sprites, const SpriteTexture& texture, PixelTarget& target,
                    unsigned rowBegin, unsigned rowEnd) {
    // An empty texture yields null levels, so nothing may be sampled from it.
    if (texture.empty()) return;
    constexpr std::array<float, 4> kTint = inPixelOrder(kStrandSpriteTint);
    TexturedSprite textured{&texture, {}, {1.0f}, {kTint[0], kTint[1], kTint[2], kTint[3]}};
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        place(textured, sprite.footprint, c);
        addTexturedSprite(textured, target.pixels.data() + offsetOf(target, c), target.width, roomOf(target, c));
    }
}

void drawSnow(std::span<const SnowSprite> sprites, const SpriteTexture& specks, PixelTarget& target, unsigned rowBegin,
              unsigned rowEnd) {
    if (specks.empty()) return;
    TexturedSprite textured{&specks, {}, {}, {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const SnowSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        // Overwritten for each sprite, as `textured` is reused: weights 0.25, 0.5, 0.25 at fade
        // 0.8 become 0.2, 0.4, 0.2.
        for (unsigned k = 0; k < SpriteTexture::kMaxImages; ++k) textured.weights[k] = sprite.weights[k] * sprite.fade;
        place(textured, sprite.footprint, c);
        addTexturedSprite(textured, target.pixels.data() + offsetOf(target, c), target.width, roomOf(target, c));
    }
}

}  // namespace driftglow::render
