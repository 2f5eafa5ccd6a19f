// Sprite textures' mip chains on the CPU, sampled as the GPU samples a point sprite: linear
// within a level, linear between the two levels around the sprite's level of detail, edges
// clamped. A sprite's level of detail is fixed by its size, so a sampler is set up once per
// sprite and then read at each covered pixel.
//
// A texture holds one image or several of the same size sampled together (the snow's three
// specks), as planes of floats per texel: one plane per grey opaque image (the strand and snow
// sprites), four (blue, green, red, alpha) per image otherwise.
#pragma once

#include "render/software/pixel_target.h"

#include <algorithm>
#include <cmath>
#include <vector>

class SpriteTexture {
public:
    // An image's levels: level 0 first, each level half the one before, square powers of two.
    using Levels = std::vector<PixelTarget>;

    SpriteTexture() = default;
    explicit SpriteTexture(const Levels& levels) : SpriteTexture(std::vector<Levels>{levels}) {}
    // Images whose levels are not square or differ in size cannot be sampled together: the
    // texture is then empty.
    explicit SpriteTexture(const std::vector<Levels>& images);

    bool empty() const { return levels_.empty(); }
    // Whether every image is grey and opaque, one plane each; otherwise four planes an image.
    bool grey() const { return grey_; }

    // A sprite's samples are handed out in tiles of up to kTileColumns x kTileRows, packed row
    // after row: tile[p][j * columns + i] is plane p of the sample in row j, column i of a tile
    // `columns` wide. A vector of 16 floats past the samples may be read.
    static constexpr int kTileColumns = 32, kTileRows = 16;
    template <unsigned Planes>
    using Tile = float[Planes][kTileColumns * kTileRows + 16];

    // Sampling of one sprite of `pixels` size: the level pair and the weight between them.
    class Sampler {
    public:
        // The samples at texture coordinates (s0 + i step, t0 + j step) for i < columns, j < rows,
        // a tile at a time: visit(firstColumn, firstRow, tileColumns, tileRows, tile) with the
        // texture's `Planes` planes. Coordinates run across the sprite from (0, 0) at the top left
        // to (1, 1) at the bottom right. The filter's weights along each axis are worked out once.
        template <unsigned Planes, typename Visit>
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
        std::vector<float> values;  // `planes_` a texel, rows top first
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
        return {static_cast<unsigned>(std::clamp(first, 0, last)),
                static_cast<unsigned>(std::clamp(first + 1, 0, last)), u - whole};
    }
    // The bilinear samples of every plane of a level with `Planes` planes.
    template <unsigned Planes>
    static void bilinear(const Level& level, AxisTap x, AxisTap y, float (&out)[Planes]) {
        const float* top = level.values.data() + static_cast<std::size_t>(y.first) * level.size * Planes;
        const float* bottom = level.values.data() + static_cast<std::size_t>(y.second) * level.size * Planes;
        const float *t00 = top + x.first * Planes, *t10 = top + x.second * Planes;
        const float *t01 = bottom + x.first * Planes, *t11 = bottom + x.second * Planes;
        for (unsigned p = 0; p < Planes; ++p) {
            const float upper = t00[p] + (t10[p] - t00[p]) * x.share;
            const float lower = t01[p] + (t11[p] - t01[p]) * x.share;
            out[p] = upper + (lower - upper) * y.share;
        }
    }

    unsigned planes_ = 0;
    bool grey_ = false;
    std::vector<Level> levels_;
};

template <unsigned Planes, typename Visit>
void SpriteTexture::Sampler::grid(float s0, float t0, float step, int columns, int rows, Visit&& visit) const {
    Tile<Planes> tile;
    const bool sampled = texture_ != nullptr && !texture_->levels_.empty() && texture_->planes_ == Planes;
    const Level* nearLevel = sampled ? &texture_->levels_[near_] : nullptr;
    const Level* farLevel = sampled ? &texture_->levels_[far_] : nullptr;
    AxisTap nearColumns[kTileColumns], farColumns[kTileColumns], nearRows[kTileRows], farRows[kTileRows];
    for (int tileRow = 0; tileRow < rows; tileRow += kTileRows) {
        const int tileRows = std::min(kTileRows, rows - tileRow);
        for (int j = 0; sampled && j < tileRows; ++j) {
            const float t = t0 + static_cast<float>(tileRow + j) * step;
            nearRows[j] = axisTap(*nearLevel, t);
            farRows[j] = axisTap(*farLevel, t);
        }
        for (int tileColumn = 0; tileColumn < columns; tileColumn += kTileColumns) {
            const int tileColumns = std::min(kTileColumns, columns - tileColumn);
            for (int i = 0; sampled && i < tileColumns; ++i) {
                const float s = s0 + static_cast<float>(tileColumn + i) * step;
                nearColumns[i] = axisTap(*nearLevel, s);
                farColumns[i] = axisTap(*farLevel, s);
            }
            for (int j = 0; j < tileRows; ++j) {
                for (int i = 0; i < tileColumns; ++i) {
                    float sample[Planes] = {};
                    if (sampled) bilinear(*nearLevel, nearColumns[i], nearRows[j], sample);
                    if (sampled && blend_ != 0.0f) {
                        float far[Planes];
                        bilinear(*farLevel, farColumns[i], farRows[j], far);
                        for (unsigned p = 0; p < Planes; ++p) sample[p] += (far[p] - sample[p]) * blend_;
                    }
                    for (unsigned p = 0; p < Planes; ++p) tile[p][j * tileColumns + i] = sample[p];
                }
            }
            visit(tileColumn, tileRow, tileColumns, tileRows, tile);
        }
    }
}
