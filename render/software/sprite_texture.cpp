// Trilinear sampling of a sprite's mip chain, clamped at the edges.
#include "render/software/sprite_texture.h"

#include <algorithm>
#include <cmath>

SpriteTexture::SpriteTexture(const std::vector<PixelTarget>& levels) {
    for (const PixelTarget& source : levels) {
        Level level{source.width, {}};
        level.texels.reserve(source.pixels.size());
        for (std::uint32_t pixel : source.pixels) {
            Colour texel;
            for (unsigned c = 0; c < 4; ++c) texel[c] = static_cast<float>(channelOf(pixel, c)) * (1.0f / 255.0f);
            level.texels.push_back(texel);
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
    if (texture_ == nullptr || texture_->levels_.empty()) return {};
    const Colour a = texture_->bilinear(texture_->levels_[near_], s, t);
    if (blend_ == 0.0f) return a;
    const Colour b = texture_->bilinear(texture_->levels_[far_], s, t);
    Colour out;
    for (unsigned c = 0; c < 4; ++c) out[c] = a[c] + (b[c] - a[c]) * blend_;
    return out;
}

Colour SpriteTexture::bilinear(const Level& level, float s, float t) const {
    const float u = s * static_cast<float>(level.size) - 0.5f;
    const float v = t * static_cast<float>(level.size) - 0.5f;
    const float uFloor = std::floor(u), vFloor = std::floor(v);
    const float a = u - uFloor, b = v - vFloor;
    const int last = static_cast<int>(level.size) - 1;
    const int x0 = std::clamp(static_cast<int>(uFloor), 0, last), x1 = std::clamp(static_cast<int>(uFloor) + 1, 0, last);
    const int y0 = std::clamp(static_cast<int>(vFloor), 0, last), y1 = std::clamp(static_cast<int>(vFloor) + 1, 0, last);
    const auto texel = [&](int x, int y) -> const Colour& {
        return level.texels[static_cast<std::size_t>(y) * level.size + static_cast<std::size_t>(x)];
    };
    const Colour &t00 = texel(x0, y0), &t10 = texel(x1, y0), &t01 = texel(x0, y1), &t11 = texel(x1, y1);
    Colour out;
    for (unsigned c = 0; c < 4; ++c) {
        const float top = t00[c] + (t10[c] - t00[c]) * a;
        const float bottom = t01[c] + (t11[c] - t01[c]) * a;
        out[c] = top + (bottom - top) * b;
    }
    return out;
}
