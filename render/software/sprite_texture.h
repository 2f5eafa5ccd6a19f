// A sprite texture's mip chain on the CPU, sampled as the GPU samples a point sprite: linear
// within a level, linear between the two levels around the sprite's level of detail, edges
// clamped. A sprite's level of detail is fixed by its size, so a sampler is set up once per
// sprite and then read at each covered pixel. Grey opaque textures (the strand and snow
// sprites) keep one channel, a quarter of the work.
#pragma once

#include "render/software/pixel_target.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Four channels in 0..1, in the pixel's byte order (blue, green, red, alpha).
using Colour = std::array<float, 4>;

class SpriteTexture {
public:
    SpriteTexture() = default;
    // Level 0 first, each level half the one before; levels must be square powers of two.
    explicit SpriteTexture(const std::vector<PixelTarget>& levels);

    bool empty() const { return levels_.empty(); }

    // Sampling of one sprite of `pixels` size: the level pair and the weight between them.
    class Sampler {
    public:
        // The samples at texture coordinates (s0 + i step, t0 + j step) for i < columns, j < rows,
        // row by row: visit(i, j, colour). Coordinates run across the sprite from (0, 0) at the
        // top left to (1, 1) at the bottom right. The filter's weights along each axis are worked
        // out once.
        template <typename Visit>
        void grid(float s0, float t0, float step, int columns, int rows, Visit&& visit) const;

    private:
        friend class SpriteTexture;
        const SpriteTexture* texture_ = nullptr;
        unsigned near_ = 0, far_ = 0;
        float blend_ = 0;  // weight of the far (smaller) level
    };
    Sampler forSprite(float pixels) const;

private:
    struct Level {
        unsigned size;
        std::vector<float> values;  // `channels_` a texel, rows top first
    };
    // Along one axis of a level: the two texels a coordinate falls between and the second's share.
    struct AxisTap {
        unsigned first, second;
        float share;
    };
    static AxisTap axisTap(const Level& level, float coordinate) {
        const float u = coordinate * static_cast<float>(level.size) - 0.5f;
        const float whole = std::floor(u);
        const int last = static_cast<int>(level.size) - 1;
        const int first = static_cast<int>(whole);
        return {static_cast<unsigned>(std::clamp(first, 0, last)), static_cast<unsigned>(std::clamp(first + 1, 0, last)),
                u - whole};
    }
    // The bilinear sample of channel c of a level with `channels` channels.
    static float bilinear(const Level& level, unsigned channels, unsigned c, AxisTap x, AxisTap y) {
        const float* values = level.values.data();
        const auto texel = [&](unsigned column, unsigned row) {
            return values[(static_cast<std::size_t>(row) * level.size + column) * channels + c];
        };
        const float t00 = texel(x.first, y.first), t10 = texel(x.second, y.first);
        const float t01 = texel(x.first, y.second), t11 = texel(x.second, y.second);
        const float top = t00 + (t10 - t00) * x.share;
        const float bottom = t01 + (t11 - t01) * x.share;
        return top + (bottom - top) * y.share;
    }

    unsigned channels_ = 4;  // 1 for grey opaque textures
    std::vector<Level> levels_;
};

template <typename Visit>
void SpriteTexture::Sampler::grid(float s0, float t0, float step, int columns, int rows, Visit&& visit) const {
    if (texture_ == nullptr || texture_->levels_.empty()) {
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) visit(i, j, Colour{});
        }
        return;
    }
    // The axes' taps are kept on the stack, for tiles of up to kTile x kTile samples.
    constexpr int kTile = 32;
    const Level& nearLevel = texture_->levels_[near_];
    const Level& farLevel = texture_->levels_[far_];
    const unsigned channels = texture_->channels_;
    AxisTap nearColumns[kTile], farColumns[kTile], nearRows[kTile], farRows[kTile];
    for (int tileRow = 0; tileRow < rows; tileRow += kTile) {
        const int tileRows = std::min(kTile, rows - tileRow);
        for (int j = 0; j < tileRows; ++j) {
            const float t = t0 + static_cast<float>(tileRow + j) * step;
            nearRows[j] = axisTap(nearLevel, t);
            farRows[j] = axisTap(farLevel, t);
        }
        for (int tileColumn = 0; tileColumn < columns; tileColumn += kTile) {
            const int tileColumns = std::min(kTile, columns - tileColumn);
            for (int i = 0; i < tileColumns; ++i) {
                const float s = s0 + static_cast<float>(tileColumn + i) * step;
                nearColumns[i] = axisTap(nearLevel, s);
                farColumns[i] = axisTap(farLevel, s);
            }
            for (int j = 0; j < tileRows; ++j) {
                for (int i = 0; i < tileColumns; ++i) {
                    float a[4];
                    for (unsigned c = 0; c < channels; ++c) {
                        a[c] = bilinear(nearLevel, channels, c, nearColumns[i], nearRows[j]);
                        if (blend_ != 0.0f) {
                            a[c] += (bilinear(farLevel, channels, c, farColumns[i], farRows[j]) - a[c]) * blend_;
                        }
                    }
                    visit(tileColumn + i, tileRow + j,
                          channels == 1 ? Colour{a[0], a[0], a[0], 1.0f} : Colour{a[0], a[1], a[2], a[3]});
                }
            }
        }
    }
}
