// A sprite texture's mip chain on the CPU, sampled as the GPU samples a point sprite: linear
// within a level, linear between the two levels around the sprite's level of detail, edges
// clamped. A sprite's level of detail is fixed by its size, so a sampler is set up once per
// sprite and then read at each covered pixel.
#pragma once

#include "render/software/pixel_target.h"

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
        std::vector<Colour> texels;
    };
    Colour bilinear(const Level& level, float s, float t) const;

    std::vector<Level> levels_;
};
