// Coverage, depth test and additive blending of point sprites on the CPU.
#include "render/software/sprite_raster.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubpixels = 256;

int snap(float pixels) { return static_cast<int>(std::lrint(pixels * kSubpixels)); }

// Pixels i with i * 256 in [edge, edge + width), edge and width in subpixels.
int firstPixel(int edge) { return (edge + kSubpixels - 1) >> 8; }

// Four 8-bit channels added, each saturating at 255: the halves' sums in 9 bits, every overflow
// widened into a full byte mask.
std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t evenSums = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    const std::uint32_t oddSums = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    const std::uint32_t even = (evenSums | ((evenSums & 0x01000100u) * 0xFFu >> 8)) & 0x00FF00FFu;
    const std::uint32_t odd = (oddSums | ((oddSums & 0x01000100u) * 0xFFu >> 8)) & 0x00FF00FFu;
    return even | odd << 8;
}

std::uint32_t pack(const Colour& colour) {
    return toByte(colour[0]) | toByte(colour[1]) << 8 | toByte(colour[2]) << 16 | toByte(colour[3]) << 24;
}

// The part of a footprint inside the target and the band, with the texture coordinates at its
// first pixel.
struct Clipped {
    int x0, x1, y0, y1;
    float s0, t0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clipped clip(const Footprint& footprint, const PixelTarget& target, unsigned rowBegin, unsigned rowEnd) {
    Clipped c{std::max(footprint.x0, 0), std::min(footprint.x1, static_cast<int>(target.width)),
              std::max(footprint.y0, static_cast<int>(rowBegin)), std::min(footprint.y1, static_cast<int>(rowEnd)), 0, 0};
    c.s0 = footprint.s0 + static_cast<float>(c.x0 - footprint.x0) * footprint.step;
    c.t0 = footprint.t0 + static_cast<float>(c.y0 - footprint.y0) * footprint.step;
    return c;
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
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        for (int y = c.y0; y < c.y1; ++y) {
            std::uint32_t* row = target.row(static_cast<unsigned>(y));
            std::uint32_t* depths = depth.data() + static_cast<std::size_t>(y) * target.width;
            for (int x = c.x0; x < c.x1; ++x) {
                if (sprite.depth > depths[x]) continue;
                depths[x] = sprite.depth;
                row[x] = sprite.maskColour;
            }
        }
    }
}

void drawStrandGlow(std::span<const StrandSprite> sprites, const SpriteTexture& texture, PixelTarget& target,
                    unsigned rowBegin, unsigned rowEnd) {
    constexpr Colour kTint{2.0f, 1.0f, 0.8f, 1.0f};
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        const float step = sprite.footprint.step;
        texture.forSprite(1.0f / step).grid(c.s0, c.t0, step, c.x1 - c.x0, c.y1 - c.y0, [&](int i, int j, Colour colour) {
            for (unsigned k = 0; k < 4; ++k) colour[k] *= kTint[k];
            std::uint32_t& pixel = target.row(static_cast<unsigned>(c.y0 + j))[c.x0 + i];
            pixel = addSaturated(pixel, pack(colour));
        });
    }
}

void drawSnow(std::span<const SnowSprite> sprites, const SpriteTexture (&specks)[3], PixelTarget& target,
              unsigned rowBegin, unsigned rowEnd) {
    std::vector<Colour> sums;
    for (const SnowSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        const int columns = c.x1 - c.x0, rows = c.y1 - c.y0;
        const float step = sprite.footprint.step;
        sums.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Colour{});
        for (unsigned k = 0; k < 3; ++k) {
            const float weight = sprite.weights[k] * sprite.fade;
            specks[k].forSprite(1.0f / step).grid(c.s0, c.t0, step, columns, rows, [&](int i, int j, const Colour& speck) {
                Colour& sum = sums[static_cast<std::size_t>(j) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(i)];
                for (unsigned channel = 0; channel < 4; ++channel) sum[channel] += speck[channel] * weight;
            });
        }
        for (int j = 0; j < rows; ++j) {
            std::uint32_t* row = target.row(static_cast<unsigned>(c.y0 + j)) + c.x0;
            for (int i = 0; i < columns; ++i) {
                row[i] = addSaturated(row[i], pack(sums[static_cast<std::size_t>(j) * static_cast<std::size_t>(columns) +
                                                        static_cast<std::size_t>(i)]));
            }
        }
    }
}
