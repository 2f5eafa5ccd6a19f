// Coverage, depth test and additive blending of point sprites on the CPU.
#include "render/software/sprite_raster.h"

#include "render/software/sprite_tiles.h"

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

std::uint32_t pack(float blue, float green, float red, float alpha) {
    return toByte(blue) | toByte(green) << 8 | toByte(red) << 16 | toByte(alpha) << 24;
}

std::uint32_t* pixelAt(PixelTarget& target, int x, int y) { return target.row(static_cast<unsigned>(y)) + x; }

// Adds colour(k) to the pixels of a tile at (x, y), k counting the tile's pixels row after row,
// saturating.
template <typename Colour>
void addTile(PixelTarget& target, int x, int y, int columns, int rows, Colour&& colour) {
    for (int j = 0; j < rows; ++j) {
        std::uint32_t* row = pixelAt(target, x, y + j);
        for (int i = 0; i < columns; ++i) row[i] = addSaturated(row[i], colour(j * columns + i));
    }
}

static_assert(SpriteTexture::kTileColumns * SpriteTexture::kTileRows <= static_cast<int>(kMaxGreyTile));

// The part of a footprint inside the target and the band, with the texture coordinates at its
// first pixel.
struct Clipped {
    int x0, x1, y0, y1;
    float s0, t0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clipped clip(const Footprint& footprint, const PixelTarget& target, unsigned rowBegin, unsigned rowEnd) {
    Clipped c{std::max(footprint.x0, 0),
              std::min(footprint.x1, static_cast<int>(target.width)),
              std::max(footprint.y0, static_cast<int>(rowBegin)),
              std::min(footprint.y1, static_cast<int>(rowEnd)),
              0,
              0};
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
    // The tint: blue doubled, red at 0.8.
    constexpr float kTint[4] = {2.0f, 1.0f, 0.8f, 1.0f};
    for (const StrandSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        const float step = sprite.footprint.step;
        const SpriteTexture::Sampler sampler = texture.forSprite(1.0f / step);
        const int columns = c.x1 - c.x0, rows = c.y1 - c.y0;
        if (texture.grey()) {
            sampler.grid<1>(c.s0, c.t0, step, columns, rows,
                            [&](int i0, int j0, int tileColumns, int tileRows, const SpriteTexture::Tile<1>& tile) {
                                const GreyTile grey{{tile[0]}, {1.0f}, 1, {kTint[0], kTint[1], kTint[2]}, kTint[3]};
                                addGreyTile(grey, static_cast<std::size_t>(tileColumns),
                                            static_cast<std::size_t>(tileRows), pixelAt(target, c.x0 + i0, c.y0 + j0),
                                            target.width);
                            });
        } else {
            sampler.grid<4>(c.s0, c.t0, step, columns, rows,
                            [&](int i0, int j0, int tileColumns, int tileRows, const SpriteTexture::Tile<4>& tile) {
                                addTile(target, c.x0 + i0, c.y0 + j0, tileColumns, tileRows, [&](int k) {
                                    return pack(tile[0][k] * kTint[0], tile[1][k] * kTint[1], tile[2][k] * kTint[2],
                                                tile[3][k] * kTint[3]);
                                });
                            });
        }
    }
}

void drawSnow(std::span<const SnowSprite> sprites, const SpriteTexture& specks, PixelTarget& target, unsigned rowBegin,
              unsigned rowEnd) {
    for (const SnowSprite& sprite : sprites) {
        if (missesBand(sprite.footprint, rowBegin, rowEnd)) continue;
        const Clipped c = clip(sprite.footprint, target, rowBegin, rowEnd);
        if (c.empty()) continue;
        const float weights[3] = {sprite.weights[0] * sprite.fade, sprite.weights[1] * sprite.fade,
                                  sprite.weights[2] * sprite.fade};
        const float step = sprite.footprint.step;
        const SpriteTexture::Sampler sampler = specks.forSprite(1.0f / step);
        const int columns = c.x1 - c.x0, rows = c.y1 - c.y0;
        if (specks.grey()) {
            // Grey opaque specks: one sum for blue, green and red, and the weights' sum for alpha.
            sampler.grid<3>(c.s0, c.t0, step, columns, rows,
                            [&](int i0, int j0, int tileColumns, int tileRows, const SpriteTexture::Tile<3>& tile) {
                                const GreyTile grey{{tile[0], tile[1], tile[2]},
                                                    {weights[0], weights[1], weights[2]},
                                                    3,
                                                    {1.0f, 1.0f, 1.0f},
                                                    weights[0] + weights[1] + weights[2]};
                                addGreyTile(grey, static_cast<std::size_t>(tileColumns),
                                            static_cast<std::size_t>(tileRows), pixelAt(target, c.x0 + i0, c.y0 + j0),
                                            target.width);
                            });
        } else {
            sampler.grid<12>(c.s0, c.t0, step, columns, rows,
                             [&](int i0, int j0, int tileColumns, int tileRows, const SpriteTexture::Tile<12>& tile) {
                                 addTile(target, c.x0 + i0, c.y0 + j0, tileColumns, tileRows, [&](int k) {
                                     float sums[4];
                                     for (unsigned channel = 0; channel < 4; ++channel) {
                                         sums[channel] = tile[channel][k] * weights[0] +
                                                         tile[4 + channel][k] * weights[1] +
                                                         tile[8 + channel][k] * weights[2];
                                     }
                                     return pack(sums[0], sums[1], sums[2], sums[3]);
                                 });
                             });
        }
    }
}
