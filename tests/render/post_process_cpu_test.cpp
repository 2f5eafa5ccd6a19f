// The fast frame's post-process against the shader formulas evaluated directly on random
// layers: the glow effect's taps at texture coordinates p + k d with bilinear filtering and a
// black border, the add, blend and composite effects, each result rounded to 8 bits where the
// GPU stores a target. Sizes where the blur steps fall between texels and where they are tiny
// (a 3-pixel-wide target) are both covered. Tolerance: 2 8-bit steps per channel for the blur
// sum; for the composite, 2 steps on all but 0.1 % of the channels and never more than 6: where
// an intermediate lies within float rounding of half a step, its stored value may round either
// way, and the composite's slope (up to 2.5) carries such a step on. Composed over the back
// faces, where the frame keeps them, the result is the same byte for byte.
#include "render/frame_look.h"
#include "render/software/post_process.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

using driftglow::render::channelOf;
using driftglow::render::inPixelOrder;
using driftglow::render::kGlowBlur;
using driftglow::render::kGradientBottom;
using driftglow::render::kGradientTop;
using driftglow::render::kStrandGlowTint;
using driftglow::render::PixelTarget;
using driftglow::render::PostProcess;
using driftglow::render::PostProcessLayers;

namespace {

// The mask holds the strand mask's value in the low byte of each word, a depth above it.
struct Layers {
    PixelTarget mask, strands, front, back, glow, particles;
};

// A 0..1 channel value of target t at texture coordinate (u, v): bilinear between texel centres
// at half-integers, zero outside the target.
double Sample(const PixelTarget& t, double u, double v, unsigned c) {
    const double x = u * t.width - 0.5, y = v * t.height - 0.5;
    const double x0 = std::floor(x), y0 = std::floor(y), a = x - x0, b = y - y0;
    const auto texel = [&](double tx, double ty) -> double {
        if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) return 0;
        return channelOf(t.row(static_cast<unsigned>(ty))[static_cast<unsigned>(tx)], c) / 255.0;
    };
    return (1 - b) * ((1 - a) * texel(x0, y0) + a * texel(x0 + 1, y0)) +
           b * ((1 - a) * texel(x0, y0 + 1) + a * texel(x0 + 1, y0 + 1));
}

double Stored(double value) { return std::round(std::clamp(value, 0.0, 1.0) * 255.0) / 255.0; }

// One side of "myglow" at p with step d, stored.
double GlowSide(const PixelTarget& t, double u, double v, double du, double dv, unsigned c) {
    double sum = 0;
    for (int k = 1; k <= 3; ++k) sum += kGlowBlur.weights[k - 1] * Sample(t, u + k * du, v + k * dv, c);
    return Stored(sum);
}

PixelTarget Random(unsigned width, unsigned height, std::mt19937& random, unsigned sparse) {
    PixelTarget target;
    target.resize(width, height);
    for (std::uint32_t& pixel : target.pixels) pixel = random() % sparse == 0 ? random() : 0u;
    return target;
}

using Spots = std::vector<std::pair<unsigned, unsigned>>;

// With `spots`, the glow source is black but for those pixels (x, y), as the glow mostly is, and
// the sweeps ran on a lit glow source before. With `sparseLayers`, one pixel in that many of
// each other layer is lit, as the strands and snow leave most of the frame black.
void CheckPostProcess(unsigned width, unsigned height, const Spots* spots = nullptr, unsigned sparseLayers = 0) {
    std::mt19937 random(20261215);
    Layers layers{Random(width, height, random, 3), Random(width, height, random, 2), Random(width, height, random, 2),
                  Random(width, height, random, 2), Random(width, height, random, 4), Random(width, height, random, 5)};
    if (sparseLayers != 0) {
        for (PixelTarget* layer : {&layers.mask, &layers.strands, &layers.front, &layers.back, &layers.particles})
            *layer = Random(width, height, random, sparseLayers);
        // Where the mask is 0 its word still holds a depth.
        for (std::uint32_t& word : layers.mask.pixels) {
            if ((word & 0xFFu) == 0) word = random() & 0xFFFFFF00u;
        }
    }
    if (spots != nullptr) {
        std::fill(layers.glow.pixels.begin(), layers.glow.pixels.end(), 0u);
        for (const auto& [x, y] : *spots) layers.glow.row(y)[x] = random() | 0x01010101u;
    }
    PostProcess post;
    post.resize(width, height);
    // A sparse glow follows a frame whose glow was lit all over, whose blur it must not keep.
    if (spots != nullptr) {
        post.startBlur();
        post.blurRows(rowsOf(Random(width, height, random, 1)), 0, height);
    }
    // In two parts, as bands do.
    post.startBlur();
    post.blurRows(rowsOf(layers.glow), height / 2, height);
    post.blurRows(rowsOf(layers.glow), 0, height / 2);
    std::vector<std::uint8_t> out(std::size_t{width} * height * 4);
    const PostProcessLayers inputs{rowsOf(layers.mask), rowsOf(layers.strands), rowsOf(layers.front),
                                   rowsOf(layers.back), rowsOf(layers.particles)};
    constexpr float kLight = 0.37f;
    post.composeRows(inputs, kLight, out.data(), std::size_t{width} * 4, 0, height / 2);
    post.composeRows(inputs, kLight, out.data(), std::size_t{width} * 4, height / 2, height);
    // Composed over the back faces where they lie, as the frame does, the result is the same.
    PixelTarget inPlace = layers.back;
    auto* inPlaceBytes = reinterpret_cast<std::uint8_t*>(inPlace.pixels.data());
    PostProcessLayers overBack = inputs;
    overBack.bodiesBack = rowsOf(inPlace);
    post.composeRows(overBack, kLight, inPlaceBytes, std::size_t{width} * 4, 0, height);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), inPlaceBytes)) << "composed over the back faces";

    // Target 7, the horizontal sum. The second sweep is checked on the sweep's own target 7, so
    // that a rounding step here is not doubled by the steps after it.
    const double stepX = kGlowBlur.horizontalStep, stepY = kGlowBlur.verticalStep;
    const PixelTarget horizontal = post.horizontalGlow();
    int worst = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            for (unsigned c = 0; c < 4; ++c) {
                const double sum = GlowSide(layers.glow, u, v, -stepX, 0, c) + GlowSide(layers.glow, u, v, stepX, 0, c);
                const auto value = static_cast<int>(std::lround(Stored(sum) * 255));
                worst = std::max(worst, std::abs(value - static_cast<int>(channelOf(horizontal.row(y)[x], c))));
            }
        }
    }
    EXPECT_LE(worst, 2) << "horizontal blur";

    // Channels in the pixels' order: blue, green, red, alpha.
    const std::array<float, 4> tint = inPixelOrder(kStrandGlowTint);
    const std::array<float, 4> top = inPixelOrder(kGradientTop), bottom = inPixelOrder(kGradientBottom);
    worst = 0;
    std::size_t apart = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            for (unsigned c = 0; c < 4; ++c) {
                const auto at = [&](const PixelTarget& t) { return Sample(t, u, v, c); };
                const double glow =
                    Stored(GlowSide(horizontal, u, v, 0, -stepY, c) + GlowSide(horizontal, u, v, 0, stepY, c));
                const double bodies = (at(layers.front) + at(layers.back)) / 2;
                const double mask = channelOf(layers.mask.row(y)[x], 0) / 255.0;
                const double strand = mask * at(layers.strands) * tint[c];
                const double merged = Stored(strand + std::max(bodies, strand));
                const double scene = Stored(merged + glow);
                const double gradient = (v * bottom[c] + (1 - v) * top[c]) * kLight;
                const double expected =
                    Stored(0.5 * scene + (scene * scene + (1 - scene) * gradient) + at(layers.particles) * (v + 0.5));
                const int got = out[(std::size_t{y} * width + x) * 4 + c];
                const int difference = std::abs(got - static_cast<int>(std::lround(expected * 255)));
                worst = std::max(worst, difference);
                apart += difference > 2 ? 1 : 0;
            }
        }
    }
    EXPECT_LE(worst, 6) << "composite";
    EXPECT_LE(apart, out.size() / 1000) << "composite channels more than 2 steps apart";
}

class CpuPostProcess : public ::testing::TestWithParam<std::pair<unsigned, unsigned>> {};

// On every SIMD target built that this CPU runs: the lane count decides where a row's last,
// partial vector starts and how the per-channel constants lie across the lanes.
TEST_P(CpuPostProcess, MatchesTheEffectFormulas) {
    const auto [width, height] = GetParam();
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        CheckPostProcess(width, height);
        hwy::SetSupportedTargetsForTest(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CpuPostProcess,
                         ::testing::Values(std::pair{800u, 6u}, std::pair{1280u, 5u}, std::pair{3u, 600u},
                                           std::pair{97u, 1080u}, std::pair{1u, 1u}));

// The sweeps skip the blur where the glow source is black within its reach (in chunks of 64
// pixels): a lit pixel on either side of a chunk's edge, at a row's ends, alone in a tall target
// whose vertical taps reach it from rows apart, or none at all. Where all the layers are black
// too, the compose writes the background gradient without computing it.
struct SparseGlow {
    const char* name;
    unsigned width, height;
    Spots spots;
    unsigned sparseLayers = 0;
};

void PrintTo(const SparseGlow& glow, std::ostream* os) { *os << glow.name; }

class CpuPostProcessOfSparseGlow : public ::testing::TestWithParam<SparseGlow> {};

TEST_P(CpuPostProcessOfSparseGlow, MatchesTheEffectFormulas) {
    const SparseGlow& glow = GetParam();
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        CheckPostProcess(glow.width, glow.height, &glow.spots, glow.sparseLayers);
        hwy::SetSupportedTargetsForTest(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Spots, CpuPostProcessOfSparseGlow,
                         ::testing::Values(SparseGlow{"chunk_edges", 800, 6, {{63, 0}, {64, 5}, {127, 2}, {320, 3}}},
                                           SparseGlow{"row_ends", 1280, 5, {{0, 0}, {1279, 4}}},
                                           SparseGlow{"tall", 97, 1080, {{50, 540}, {96, 0}}},
                                           SparseGlow{"rows_apart", 1920, 40, {{700, 3}, {1500, 36}}},
                                           SparseGlow{"black", 640, 8, {}},
                                           SparseGlow{"sparse_layers", 1920, 12, {{900, 6}}, 200},
                                           SparseGlow{"sparse_layers_narrow", 97, 40, {}, 30},
                                           SparseGlow{"black_layers", 320, 4, {}, 1u << 30}),
                         [](const ::testing::TestParamInfo<SparseGlow>& info) { return info.param.name; });

}  // namespace
