// Sprite textures' mip chains on the CPU, and the two levels a point sprite of a given size
// samples: linear within a level, linear between the two levels around the sprite's level of
// detail, edges clamped. A sprite's level of detail is fixed by its size, so the levels are
// chosen once per sprite.
//
// A texture holds one image or several of the same size sampled together (the snow's three
// specks), as planes of floats: one plane per grey opaque image (the strand and snow sprites),
// four (blue, green, red, alpha) per image otherwise.
#pragma once

#include "render/software/pixel_target.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace driftglow::render {

class SpriteTexture {
public:
    // An image's levels: level 0 first, each level half the one before, square powers of two.
    using Levels = std::vector<PixelTarget>;

    // At most this many images are sampled together.
    static constexpr unsigned kMaxImages = 3;

    SpriteTexture() = default;
    explicit SpriteTexture(const Levels& levels) : SpriteTexture(std::vector<Levels>{levels}) {}
    // Images whose levels are not square or differ in size, or more than kMaxImages of them,
    // cannot be sampled together: the texture is then empty.
    explicit SpriteTexture(const std::vector<Levels>& images);

    bool empty() const { return levels_.empty(); }
    // Whether every image is grey and opaque, one plane each; otherwise four planes an image.
    bool grey() const { return grey_; }
    unsigned images() const { return images_; }
    unsigned channels() const { return grey_ ? 1 : 4; }

    // Floats past a level's last plane that may be read (and ignored).
    static constexpr std::size_t kPadding = 32;

    // One level: images() * channels() planes of `size` x `size` floats, image after image,
    // channel after channel (blue, green, red, alpha), rows top first; then kPadding floats.
    struct Level {
        unsigned size = 0;
        std::vector<float> values;
    };

    // The levels a sprite samples whose texture coordinates advance `step` a pixel (one over its
    // width in pixels), and the weight of the far (smaller) one.
    struct LevelPair {
        const Level* near = nullptr;
        const Level* far = nullptr;
        float blend = 0;
    };
    // Both null when the texture is empty.
    LevelPair forSprite(float step) const {
        LevelPair pair;
        if (levels_.empty()) return pair;
        // The level of detail: texels per pixel across the sprite, as a power of two. Mesa's
        // sampler takes half the logarithm of its square, piecewise linear between powers of two:
        // the square's exponent plus its mantissa's fraction, read from its bits.
        const float texelsPerPixel = static_cast<float>(levels_.front().size) * step;
        const auto bits = std::bit_cast<std::uint32_t>(texelsPerPixel * texelsPerPixel);
        const auto exponent = static_cast<int>(bits >> 23) - 127;
        const float fraction = static_cast<float>(bits & 0x7FFFFFu) * 0x1p-23f;
        const float lod = 0.5f * (static_cast<float>(exponent) + fraction);
        const float clamped = std::clamp(lod, 0.0f, static_cast<float>(levels_.size() - 1));
        const auto near = static_cast<std::size_t>(clamped);
        pair.near = &levels_[near];
        pair.far = &levels_[std::min(near + 1, levels_.size() - 1)];
        pair.blend = clamped - static_cast<float>(near);
        return pair;
    }

private:
    unsigned images_ = 0;
    bool grey_ = false;
    std::vector<Level> levels_;
};

}  // namespace driftglow::render
