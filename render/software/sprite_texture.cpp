// Trilinear sampling of a sprite's mip chain, clamped at the edges.
#include "render/software/sprite_texture.h"

#include <algorithm>
#include <cmath>

namespace {

bool greyAndOpaque(const std::vector<PixelTarget>& levels) {
    for (const PixelTarget& level : levels) {
        for (std::uint32_t pixel : level.pixels) {
            const unsigned blue = channelOf(pixel, 0);
            if (channelOf(pixel, 1) != blue || channelOf(pixel, 2) != blue || channelOf(pixel, 3) != 255) return false;
        }
    }
    return true;
}

}  // namespace

SpriteTexture::SpriteTexture(const std::vector<PixelTarget>& levels) {
    channels_ = greyAndOpaque(levels) ? 1 : 4;
    for (const PixelTarget& source : levels) {
        Level level{source.width, {}};
        level.values.reserve(source.pixels.size() * channels_);
        for (std::uint32_t pixel : source.pixels) {
            for (unsigned c = 0; c < channels_; ++c) {
                level.values.push_back(static_cast<float>(channelOf(pixel, c)) * (1.0f / 255.0f));
            }
        }
        levels_.push_back(std::move(level));
    }
}

SpriteTexture::Sampler SpriteTexture::forSprite(float pixels) const {
    Sampler sampler;
    sampler.texture_ = this;
    if (levels_.empty()) return sampler;
    // The level of detail of a sprite: texels per pixel across it, as a power of two. Mesa's
    // sampler takes half the logarithm of its square, piecewise linear between powers of two,
    // and so do we.
    const float texelsPerPixel = static_cast<float>(levels_.front().size) / pixels;
    int exponent = 0;
    const float mantissa = std::frexp(texelsPerPixel * texelsPerPixel, &exponent);
    const float lod = 0.5f * (static_cast<float>(exponent - 1) + (2.0f * mantissa - 1.0f));
    const auto last = static_cast<float>(levels_.size() - 1);
    const float clamped = std::clamp(lod, 0.0f, last);
    sampler.near_ = static_cast<unsigned>(std::floor(clamped));
    sampler.far_ = std::min(sampler.near_ + 1, static_cast<unsigned>(levels_.size() - 1));
    sampler.blend_ = clamped - static_cast<float>(sampler.near_);
    return sampler;
}
