// Trilinear sampling of sprite textures' mip chains, clamped at the edges.
#include "render/software/sprite_texture.h"

#include <algorithm>
#include <cmath>

namespace {

bool greyAndOpaque(const SpriteTexture::Levels& levels) {
    for (const PixelTarget& level : levels) {
        for (std::uint32_t pixel : level.pixels) {
            const unsigned blue = channelOf(pixel, 0);
            if (channelOf(pixel, 1) != blue || channelOf(pixel, 2) != blue || channelOf(pixel, 3) != 255) return false;
        }
    }
    return true;
}

// Square levels of the same sizes as the first image's.
bool sameSquareSizes(const SpriteTexture::Levels& a, const SpriteTexture::Levels& first) {
    return std::equal(a.begin(), a.end(), first.begin(), first.end(), [](const PixelTarget& x, const PixelTarget& y) {
        return x.width == x.height && x.width == y.width && x.height == y.height;
    });
}

}  // namespace

SpriteTexture::SpriteTexture(const std::vector<Levels>& images) {
    if (images.empty() || images.front().empty()) return;
    for (const Levels& image : images) {
        if (!sameSquareSizes(image, images.front())) return;
    }
    grey_ = std::all_of(images.begin(), images.end(), greyAndOpaque);
    const unsigned channels = grey_ ? 1 : 4;
    planes_ = channels * static_cast<unsigned>(images.size());
    for (std::size_t k = 0; k < images.front().size(); ++k) {
        const unsigned size = images.front()[k].width;
        Level level{size, std::vector<float>(std::size_t{size} * size * planes_)};
        for (std::size_t texel = 0; texel < std::size_t{size} * size; ++texel) {
            float* planes = level.values.data() + texel * planes_;
            for (const Levels& image : images) {
                const std::uint32_t pixel = image[k].pixels[texel];
                for (unsigned c = 0; c < channels; ++c)
                    *planes++ = static_cast<float>(channelOf(pixel, c)) * (1.0f / 255.0f);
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
