// Sprite textures read into float planes.
#include "render/software/sprite_texture.h"

#include <algorithm>

namespace driftglow::render {

namespace {

// Converts packed mip chains into planes of floats in 0..1, level by level, for sampling several
// images together. The constructor first checks that the images' sizes agree, then chooses one
// plane per image if all are grey and opaque, or four otherwise, and lays the planes of each level
// end to end.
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
    // The four-iterator form also compares lengths, so chains with different numbers of levels are
    // rejected.
    return std::equal(a.begin(), a.end(), first.begin(), first.end(), [](const PixelTarget& x, const PixelTarget& y) {
        return x.width == x.height && x.width == y.width && x.height == y.height;
    });
}

}  // namespace

SpriteTexture::SpriteTexture(const std::vector<Levels>& images) {
    // Returning before any level is added is what leaves the texture empty.
    if (images.empty() || images.size() > kMaxImages || images.front().empty()) return;
    for (const Levels& image : images) {
        if (!sameSquareSizes(image, images.front())) return;
    }
    // One coloured or translucent image gives all of them four planes; channels() below reads this
    // flag, so it must be set first.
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
            // `plane` runs on across images: three grey 64 x 64 images start at floats 0, 4096 and
            // 8192. With one channel only blue is read, which equals green and red.
            for (unsigned c = 0; c < channels; ++c, plane += texels) {
                for (std::size_t texel = 0; texel < texels; ++texel)
                    plane[texel] = static_cast<float>(channelOf(image[k].pixels[texel], c)) * (1.0f / 255.0f);
            }
        }
        levels_.push_back(std::move(level));
    }
}

}  // namespace driftglow::render
