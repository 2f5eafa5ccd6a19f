// The SIMD sprite pixels against the formula per pixel in plain code. Textured sprites: random
// grey and colour images, one or three sampled together, sizes that pick one level, blend two or
// magnify the first, sprites of one pixel, a few, across vector boundaries and wider than one
// pass of columns, narrow ones (drawn a row to a vector of 8 or 16 lanes) of an odd number of rows or cut
// from a larger sprite, at the end of a row, over pixels near saturation; pixels outside the sprite
// must stay as they were. Tolerance: 1 8-bit step (the SIMD code sums in another order). Flat
// sprites: the depth test with ties, exactly.
#include "render/software/sprite_pixels.h"
#include "render/software/sprite_raster.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using driftglow::render::addTexturedSprite;
using driftglow::render::channelOf;
using driftglow::render::FlatSprite;
using driftglow::render::PixelTarget;
using driftglow::render::SpriteTexture;
using driftglow::render::TexturedSprite;
using driftglow::render::toByte;
using driftglow::render::writeFlatSprite;

namespace {

constexpr unsigned kPitch = 80, kTargetRows = 50;

// Random levels of 16 down to 1 texels: grey and opaque, or of any colour.
SpriteTexture::Levels RandomImage(std::mt19937& random, bool grey) {
    std::uniform_int_distribution<std::uint32_t> word;
    SpriteTexture::Levels levels;
    for (unsigned size = 16; size >= 1; size /= 2) {
        PixelTarget level;
        level.resize(size, size);
        for (std::uint32_t& pixel : level.pixels) {
            const std::uint32_t value = word(random);
            pixel = grey ? 0xFF000000u | (value & 0xFFu) * 0x010101u : value;
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

// Channel c of an image's level at texture coordinates (s, t), bilinear, edges clamped.
float Bilinear(const PixelTarget& level, unsigned c, float s, float t) {
    const auto texel = [&](int x, int y) {
        const int last = static_cast<int>(level.width) - 1;
        const std::uint32_t pixel = level.row(static_cast<unsigned>(std::clamp(y, 0, last)))[std::clamp(x, 0, last)];
        return static_cast<float>(channelOf(pixel, c)) / 255.0f;
    };
    const float u = s * static_cast<float>(level.width) - 0.5f, v = t * static_cast<float>(level.width) - 0.5f;
    const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
    const float a = u - std::floor(u), b = v - std::floor(v);
    const float upper = texel(x, y) * (1 - a) + texel(x + 1, y) * a;
    const float lower = texel(x, y + 1) * (1 - a) + texel(x + 1, y + 1) * a;
    return upper * (1 - b) + lower * b;
}

struct TexturedCase {
    const char* name;
    unsigned columns, rows, images;
    bool grey;
    float pixels;   // the sprite's drawn size, which picks its levels
    unsigned left;  // column of its first pixel in a row of kPitch
};

class TexturedSprites : public ::testing::TestWithParam<TexturedCase> {};

// One case on the SIMD target Highway dispatches to now.
void CheckTexturedSprite(const TexturedCase& test) {
    std::mt19937 random(test.columns * 131 + test.rows * 7 + test.images);
    std::uniform_int_distribution<std::uint32_t> word;
    std::vector<SpriteTexture::Levels> images;
    for (unsigned k = 0; k < test.images; ++k) images.push_back(RandomImage(random, test.grey));
    const SpriteTexture texture(images);
    ASSERT_FALSE(texture.empty());
    ASSERT_EQ(texture.grey(), test.grey);

    TexturedSprite sprite{
        &texture, texture.forSprite(1.0f / test.pixels), {0.7f, 0.4f, 0.25f}, {2.0f, 1.0f, 0.8f, 0.9f}};
    sprite.step = 1.0f / test.pixels;
    sprite.s0 = 0.3f * sprite.step;
    sprite.t0 = 0.6f * sprite.step;
    sprite.columns = test.columns;
    sprite.rows = test.rows;
    constexpr unsigned kTop = 3;
    std::vector<std::uint32_t> target(std::size_t{kPitch} * kTargetRows);
    std::generate(target.begin(), target.end(), [&] { return word(random) | 0x80808080u; });
    const std::vector<std::uint32_t> before = target;

    addTexturedSprite(sprite, target.data() + kTop * kPitch + test.left, kPitch, kPitch - test.left);

    // The levels the sprite samples, found by size among the first image's.
    const auto levelIndex = [&](const SpriteTexture::Level* level) {
        std::size_t index = 0;
        while (images[0][index].width != level->size) ++index;
        return index;
    };
    const std::size_t near = levelIndex(sprite.levels.near), far = levelIndex(sprite.levels.far);
    for (unsigned y = 0; y < kTargetRows; ++y) {
        for (unsigned x = 0; x < kPitch; ++x) {
            const std::size_t at = std::size_t{y} * kPitch + x;
            const bool inside = x >= test.left && x < test.left + test.columns && y >= kTop && y < kTop + test.rows;
            if (!inside) {
                ASSERT_EQ(target[at], before[at]) << "outside the sprite at " << x << ", " << y;
                continue;
            }
            const float s = sprite.s0 + static_cast<float>(x - test.left) * sprite.step;
            const float t = sprite.t0 + static_cast<float>(y - kTop) * sprite.step;
            for (unsigned c = 0; c < 4; ++c) {
                float sum = 0;
                for (unsigned k = 0; k < test.images; ++k) {
                    const float nearSample = Bilinear(images[k][near], c, s, t);
                    const float farSample = Bilinear(images[k][far], c, s, t);
                    sum += sprite.weights[k] * (nearSample + (farSample - nearSample) * sprite.levels.blend);
                }
                const int expected =
                    static_cast<int>(std::min(255u, channelOf(before[at], c) + toByte(sum * sprite.tint[c])));
                ASSERT_NEAR(static_cast<int>(channelOf(target[at], c)), expected, 1)
                    << "channel " << c << " at " << x << ", " << y;
            }
        }
    }
}

// On every SIMD target built that this CPU runs: narrow sprites take another path where vectors
// have at least 8 lanes, and sprites of up to 16 pixels another again where they have 16.
TEST_P(TexturedSprites, AddTheTrilinearSamplesSaturatingAndTouchNothingElse) {
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        CheckTexturedSprite(GetParam());
        hwy::SetSupportedTargetsForTest(0);
        if (HasFatalFailure()) return;
    }
}

const TexturedCase kTexturedCases[] = {
    {"one_pixel", 1, 1, 1, true, 1.0f, 10},
    {"few_grey", 3, 2, 1, true, 3.0f, 10},
    {"between_levels", 5, 5, 1, true, 5.3f, 20},
    {"three_grey_specks", 9, 9, 3, true, 9.0f, 0},
    {"three_colour_images", 11, 7, 3, false, 11.0f, 30},
    {"colour", 6, 6, 1, false, 6.7f, 40},
    {"end_of_row", 7, 4, 1, true, 7.0f, kPitch - 7},
    {"magnified_wider_than_a_pass", 45, 40, 1, false, 40.0f, kPitch - 45},
    {"narrow_two_colour_images_odd_rows", 8, 7, 2, false, 7.6f, 50},
    {"narrow_cut_from_a_magnified_one", 4, 9, 1, true, 20.0f, 12},
    {"narrow_at_the_end_of_a_row", 3, 5, 1, true, 3.4f, kPitch - 3},
    {"narrow_cut_from_a_wider_one", 3, 6, 1, false, 7.0f, 12},
    {"sixteen_square_colour", 16, 16, 1, false, 16.0f, 60},
    {"twelve_specks_at_the_end_of_a_row", 12, 12, 3, true, 12.5f, kPitch - 12},
};

INSTANTIATE_TEST_SUITE_P(Sizes, TexturedSprites, ::testing::ValuesIn(kTexturedCases),
                         [](const ::testing::TestParamInfo<TexturedCase>& info) { return info.param.name; });

// Flat sprites over random depth-and-value words: a word takes the sprite's depth and value where
// the sprite is not farther (ties included), and keeps its own elsewhere and outside the sprite.
TEST(FlatSprites, WriteWhereTheDepthTestPasses) {
    struct Case {
        unsigned columns, rows, left;
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> word;
    for (const Case test : {Case{1, 1, 5}, Case{4, 3, 0}, Case{13, 6, 20}, Case{9, 2, kPitch - 9}}) {
        std::vector<std::uint32_t> words(std::size_t{kPitch} * kTargetRows);
        std::generate(words.begin(), words.end(), [&] { return word(random); });
        const FlatSprite sprite{0x40, 0x800000u, test.columns, test.rows};
        words[2 * kPitch + test.left] = sprite.depth << 8 | 0x13u;  // a tie at the first pixel
        const std::vector<std::uint32_t> before = words;
        writeFlatSprite(sprite, words.data() + 2 * kPitch + test.left, kPitch, kPitch - test.left);
        for (unsigned y = 0; y < kTargetRows; ++y) {
            for (unsigned x = 0; x < kPitch; ++x) {
                const std::size_t at = std::size_t{y} * kPitch + x;
                const bool inside = x >= test.left && x < test.left + test.columns && y >= 2 && y < 2 + test.rows;
                const bool passes = inside && sprite.depth <= before[at] >> 8;
                ASSERT_EQ(words[at], passes ? (sprite.depth << 8 | sprite.value) : before[at]) << x << ", " << y;
            }
        }
    }
}

}  // namespace
