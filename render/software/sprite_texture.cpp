// Sprite textures read into float planes, and the level pair a sprite of a given size samples.
#include "render/software/sprite_texture.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace driftglow::render {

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
    if (images.empty() || images.size() > kMaxImages || images.front().empty()) return;
    for (const Levels& image : images) {
        if (!sameSquareSizes(image, images.front())) return;
    }
    grey_ = std::all_of(images.begin(), images.end(), greyAndOpaque);
    images_ = static_cast<unsigned>(images.size());
    const unsigned channels = this->channels();
    const unsigned planes = channels * images_;
    for (std::size_t k = 0; k < images.front().size(); ++k) {
        const unsigned size = images.front()[k].width;
        const std::size_t texels = std::size_t{size} * size;
        Level level{size, std::vector<float>(texels * planes + kPadding)};
        float* plane = level.values.data();
        for (const Levels& image : images) {
            for (unsigned c = 0; c < channels; ++c, plane += texels) {
                for (std::size_t texel = 0; texel < texels; ++texel)
                    plane[texel] = static_cast<float>(channelOf(image[k].pixels[texel], c)) * (1.0f / 255.0f);
            }
        }
        levels_.push_back(std::move(level));
    }
}

SpriteTexture::LevelPair SpriteTexture::forSprite(float pixels) const {
    LevelPair pair;
    if (levels_.empty()) return pair;
    // The level of detail of a sprite: texels per pixel across it, as a power of two. Mesa's
    // sampler takes half the logarithm of its square, piecewise linear between powers of two: the
    // square's exponent plus its mantissa's fraction, read from its bits.
    const float texelsPerPixel = static_cast<float>(levels_.front().size) / pixels;
    const auto bits = std::bit_cast<std::uint32_t>(texelsPerPixel * texelsPerPixel);
    const auto exponent = static_cast<int>(bits >> 23) - 127;
    const float fraction = static_cast<float>(bits & 0x7FFFFFu) * 0x1p-23f;
    const float lod = 0.5f * (static_cast<float>(exponent) + fraction);
    const auto last = static_cast<float>(levels_.size() - 1);
    const float clamped = std::clamp(lod, 0.0f, last);
    const auto near = static_cast<std::size_t>(clamped);
    pair.near = &levels_[near];
    pair.far = &levels_[std::min(near + 1, levels_.size() - 1)];
    pair.blend = clamped - static_cast<float>(near);
    return pair;
}

}  // namespace driftglow::render
