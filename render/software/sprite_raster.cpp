// Coverage, depth test and additive blending of point sprites on the CPU.
#include "render/software/sprite_raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubpixels = 256;

int snap(float pixels) { return static_cast<int>(std::lrint(pixels * kSubpixels)); }

// Pixels i with i * 256 in [edge, edge + width), edge and width in subpixels.
int firstPixel(int edge) { return (edge + kSubpixels - 1) >> 8; }

std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
        out |= std::min(sum, 0xFFu) << shift;
    }
    return out;
}

std::uint32_t pack(const Colour& colour) {
    return toByte(colour[0]) | toByte(colour[1]) << 8 | toByte(colour[2]) << 16 | toByte(colour[3]) << 24;
}

// Calls paint(pixel, s, t) for each pixel of the footprint inside the target and the band.
template <typename Paint>
void cover(const Footprint& footprint, PixelTarget& target, unsigned rowBegin, unsigned rowEnd, Paint&& paint) {
    const int x0 = std::max(footprint.x0, 0), x1 = std::min(footprint.x1, static_cast<int>(target.width));
    const int y0 = std::max(footprint.y0, static_cast<int>(rowBegin));
    const int y1 = std::min(footprint.y1, static_cast<int>(rowEnd));
    for (int y = y0; y < y1; ++y) {
        const float t = footprint.t0 + static_cast<float>(y - footprint.y0) * footprint.step;
        std::uint32_t* row = target.row(static_cast<unsigned>(y));
        for (int x = x0; x < x1; ++x) {
            const float s = footprint.s0 + static_cast<float>(x - footprint.x0) * footprint.step;
            paint(row[x], static_cast<std::size_t>(y) * target.width + static_cast<std::size_t>(x), s, t);
        }
    }
}

bool missesBand(const Footprint& footprint, unsigned rowBegin, unsigned rowEnd) {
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
    footprint.x0 = firstPixel(left);
    footprint.x1 = firstPixel(left + width);
    footprint.y0 = firstPixel(top);
    footprint.y1 = firstPixel(top + width);
    footprint.step = static_cast<float>(kSubpixels) / static_cast<float>(width);
    footprint.s0 = 0.5f + (static_cast<float>(footprint.x0) - (x - 0.5f)) * footprint.step;
    footprint.t0 = 0.5f + (static_cast<float>(footprint.y0) - (y - 0.5f)) * footprint.step;
    return footprint;
}

void drawStrandMask(std::span<const StrandSprite> sprites, PixelTarget& target, std::vector<std::uint32_t>& depth,
                    unsigned rowBegin, unsigned rowEnd) {
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        cover(sprite.footprint, target, rowBegin, rowEnd, [&](std::uint32_t& pixel, std::size_t index, float, float) {
            if (sprite.depth > depth[index]) return;
            depth[index] = sprite.depth;
            pixel = sprite.maskColour;
        });
    }
}

void drawStrandGlow(std::span<const StrandSprite> sprites, const SpriteTexture& texture, PixelTarget& target,
                    unsigned rowBegin, unsigned rowEnd) {
    constexpr Colour kTint{2.0f, 1.0f, 0.8f, 1.0f};
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const SpriteTexture::Sampler sampler = texture.forSprite(1.0f / sprite.footprint.step);
        cover(sprite.footprint, target, rowBegin, rowEnd, [&](std::uint32_t& pixel, std::size_t, float s, float t) {
            Colour colour = sampler.at(s, t);
            for (unsigned c = 0; c < 4; ++c) colour[c] *= kTint[c];
            pixel = addSaturated(pixel, pack(colour));
        });
    }
}

void drawSnow(std::span<const SnowSprite> sprites, const SpriteTexture (&specks)[3], PixelTarget& target,
              unsigned rowBegin, unsigned rowEnd) {
    for (const SnowSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const float size = 1.0f / sprite.footprint.step;
        const SpriteTexture::Sampler samplers[3] = {specks[0].forSprite(size), specks[1].forSprite(size),
                                                    specks[2].forSprite(size)};
        cover(sprite.footprint, target, rowBegin, rowEnd, [&](std::uint32_t& pixel, std::size_t, float s, float t) {
            Colour colour{};
            for (unsigned k = 0; k < 3; ++k) {
                const Colour speck = samplers[k].at(s, t);
                for (unsigned c = 0; c < 4; ++c) colour[c] += speck[c] * sprite.weights[k];
            }
            for (float& channel : colour) channel *= sprite.fade;
            pixel = addSaturated(pixel, pack(colour));
        });
    }
}
