// A sprite texture's mip chain on the CPU, sampled as the GPU samples a point sprite: linear
// within a level, linear between the two levels around the sprite's level of detail, edges
// clamped. A sprite's level of detail is fixed by its size, so a sampler is set up once per
// sprite and then read at each covered pixel. Grey opaque textures (the strand and snow
// sprites) keep one channel, a quarter of the work.
#pragma once

#include "render/software/pixel_target.h"

#include <algorithm>
#include <array>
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
        // Texture coordinates across the sprite, (0, 0) top left to (1, 1) bottom right.
        Colour at(float s, float t) const;
        // The samples at s0 + i step, t0 + j step for i < columns, j < rows, row by row:
        // visit(i, j, colour). The filter's weights along each axis are worked out once.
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
    static AxisTap axisTap(const Level& level, float coordinate);
    // The bilinear sample of a level: channels_ values into out.
    void bilinear(const Level& level, AxisTap x, AxisTap y, float* out) const;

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
                    float a[4], b[4];
                    texture_->bilinear(nearLevel, nearColumns[i], nearRows[j], a);
                    if (blend_ != 0.0f) {
                        texture_->bilinear(farLevel, farColumns[i], farRows[j], b);
                        for (unsigned c = 0; c < channels; ++c) a[c] += (b[c] - a[c]) * blend_;
                    }
                    visit(tileColumn + i, tileRow + j,
                          channels == 1 ? Colour{a[0], a[0], a[0], 1.0f} : Colour{a[0], a[1], a[2], a[3]});
                }
            }
        }
    }
}
