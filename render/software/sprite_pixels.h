// The sprite raster's per-pixel work in SIMD (Google Highway): a textured sprite sampled and
// added to a target, saturating, and a flat sprite written where it passes the depth test.
#pragma once

#include "render/software/sprite_texture.h"

#include <cstddef>
#include <cstdint>

namespace driftglow::render {

// A sprite's texture samples over `columns` x `rows` pixels, the first at texture coordinates
// (s0, t0), each further pixel `step` along. Per pixel and channel: the trilinear sample of each
// image times its weight, summed, times the channel's tint (blue, green, red, alpha), rounded to
// 8 bits as the GPU stores it. A grey texture's sum is the blue, green and red samples, and its
// alpha sample is 1.
struct TexturedSprite {
    const SpriteTexture* texture = nullptr;
    SpriteTexture::LevelPair levels;
    float weights[SpriteTexture::kMaxImages] = {};
    float tint[4] = {};
    float s0 = 0, t0 = 0, step = 0;
    unsigned columns = 0, rows = 0;
};

// Adds the sprite's samples to the pixels at `pixels`, rows `pitch` pixels apart, each channel
// saturating at 255. `room`: the pixels from `pixels` to the end of its row (at least `columns`);
// the rows are the caller's alone.
void addTexturedSprite(const TexturedSprite& sprite, std::uint32_t* pixels, std::size_t pitch, std::size_t room);

// A flat sprite of one 8-bit value and depth over `columns` x `rows` words that hold a depth in
// their upper 24 bits and a value in the low 8: where its depth is at most the stored one, it
// writes both (later sprites win ties).
struct FlatSprite {
    std::uint8_t value = 0;
    std::uint32_t depth = 0;  // 24 bits
    unsigned columns = 0, rows = 0;
};

// `room` as for addTexturedSprite.
void writeFlatSprite(const FlatSprite& sprite, std::uint32_t* words, std::size_t pitch, std::size_t room);

}  // namespace driftglow::render
