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

Colour SpriteTexture::Sampler::at(float s, float t) const {
    Colour colour{};
    grid(s, t, 0.0f, 1, 1, [&](int, int, const Colour& sample) { colour = sample; });
    return colour;
}

SpriteTexture::AxisTap SpriteTexture::axisTap(const Level& level, float coordinate) {
    const float u = coordinate * static_cast<float>(level.size) - 0.5f;
    const float whole = std::floor(u);
    const int last = static_cast<int>(level.size) - 1;
    const int first = static_cast<int>(whole);
    return {static_cast<unsigned>(std::clamp(first, 0, last)), static_cast<unsigned>(std::clamp(first + 1, 0, last)),
            u - whole};
}

void SpriteTexture::bilinear(const Level& level, AxisTap x, AxisTap y, float* out) const {
    const auto texel = [&](unsigned column, unsigned row) {
        return level.values.data() + (static_cast<std::size_t>(row) * level.size + column) * channels_;
    };
    const float *t00 = texel(x.first, y.first), *t10 = texel(x.second, y.first);
    const float *t01 = texel(x.first, y.second), *t11 = texel(x.second, y.second);
    for (unsigned c = 0; c < channels_; ++c) {
        const float top = t00[c] + (t10[c] - t00[c]) * x.share;
        const float bottom = t01[c] + (t11[c] - t01[c]) * x.share;
        out[c] = top + (bottom - top) * y.share;
    }
}
