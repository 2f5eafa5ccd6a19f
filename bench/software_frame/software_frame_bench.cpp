// The fast frame's CPU kernels on one thread at 1920x1080, on made-up layers and sprites shaped
// like the saver's (8 jellyfish's strands: about 90 000 sprites 2 to 7 pixels wide; 7 000 snow
// particles 7 to 12 wide): the blur and compose sweeps, the strand mask, the strand glow and the
// snow. On a shared machine run it with --benchmark_repetitions and read the "min" rows: load
// only ever adds time.
#include "render/software/post_process.h"
#include "render/software/sprite_bins.h"
#include "render/software/sprite_raster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using driftglow::render::drawSnow;
using driftglow::render::drawStrandGlow;
using driftglow::render::drawStrandMask;
using driftglow::render::footprintOf;
using driftglow::render::kClearMask;
using driftglow::render::PixelTarget;
using driftglow::render::PostProcess;
using driftglow::render::PostProcessLayers;
using driftglow::render::rowsOf;
using driftglow::render::SnowSprite;
using driftglow::render::SpriteBins;
using driftglow::render::SpriteTexture;
using driftglow::render::StrandSprite;

namespace {

// Times the software drawing kernels on a 1920x1080 frame: the blur with compose, the strand
// layers and the snow. The inputs come from seeded generators before the timed loop, so repeated
// runs of one build draw the same data. The sprite benchmarks sort their sprites into bins of
// kBandRows rows, then in each pass clear the target and let ByBands hand the bins to the kernel
// band by band. The blur and compose benchmark instead covers the full height in single calls.
constexpr unsigned kWidth = 1920, kHeight = 1080;
// Bands as the fast frame draws them, each layer's band finished before the next band.
constexpr unsigned kBandRows = 32;

// draw(sprites of a band, its first row, its end row) for every band, top first.
template <typename Sprite, typename Draw>
void ByBands(const SpriteBins<Sprite>& bins, Draw&& draw) {
    // 1080 rows make 34 bands, not a whole number of them: the last starts at row 1056, and the
    // minimum cuts its end from 1088 to 1080, so no kernel is asked for rows below the target.
    for (unsigned band = 0; band * kBandRows < kHeight; ++band)
        draw(bins.band(band), band * kBandRows, std::min(kHeight, (band + 1) * kBandRows));
}

PixelTarget RandomLayer(std::mt19937& random, std::uint32_t mask) {
    PixelTarget layer;
    layer.resize(kWidth, kHeight);
    std::uniform_int_distribution<std::uint32_t> word;
    // The mask caps each byte of the pixel separately: 0x3F3F3F3F leaves channels of at most 63,
    // and ~0u keeps the full random word.
    for (std::uint32_t& pixel : layer.pixels) pixel = word(random) & mask;
    return layer;
}

// A soft round spot, as the sprite textures are, and its mip chain.
SpriteTexture::Levels Spot(unsigned size, float sharpness) {
    SpriteTexture::Levels levels;
    // Size 64 gives seven levels, 64 down to 1; halving 1 gives 0, which ends the loop. Each level
    // is computed afresh from the formula, not averaged from the one above.
    for (unsigned s = size; s >= 1; s /= 2) {
        PixelTarget level;
        level.resize(s, s);
        for (unsigned y = 0; y < s; ++y) {
            for (unsigned x = 0; x < s; ++x) {
                // Offsets are taken at texel centres as fractions of the level's size, so the spot
                // keeps its shape on every level. At size 2 the first texel has dx = dy = -0.25;
                // with sharpness 12 its grey is 255 * exp(-1.5), cut to 56.
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(s) - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(s) - 0.5f;
                const auto grey = static_cast<std::uint32_t>(255.0f * std::exp(-sharpness * (dx * dx + dy * dy)));
                // The multiplication copies the grey into the three colour bytes under an opaque
                // alpha: 56 (0x38) becomes 0xFF383838. Grey is at most 255, so nothing carries
                // into the next byte.
                level.row(y)[x] = 0xFF000000u | grey * 0x010101u;
            }
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

template <typename Sprite>
std::vector<Sprite> Scatter(std::size_t count, float smallest, float largest, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(smallest, largest), unit(0, 1);
    std::vector<Sprite> sprites(count);
    for (Sprite& sprite : sprites) {
        sprite.footprint = footprintOf(x(random), y(random), size(random));
        // A one-byte fade is scaled to the 0 to 255 range, so a draw of 0.5 is stored as 127; a
        // wider type keeps the fraction itself.
        sprite.fade = static_cast<decltype(sprite.fade)>(unit(random) * (sizeof sprite.fade == 1 ? 255.0f : 1.0f));
    }
    return sprites;
}

void BlurAndCompose(benchmark::State& state) {
    std::mt19937 random(1);
    const PixelTarget glowSource = RandomLayer(random, 0x3F3F3F3Fu), mask = RandomLayer(random, ~0u),
                      strands = RandomLayer(random, 0x7F7F7F7Fu), front = RandomLayer(random, 0x7F7F7F7Fu),
                      back = RandomLayer(random, 0x7F7F7F7Fu), particles = RandomLayer(random, 0x1F1F1F1Fu);
    PostProcess post;
    post.resize(kWidth, kHeight);
    const PostProcessLayers layers{rowsOf(mask), rowsOf(strands), rowsOf(front), rowsOf(back), rowsOf(particles)};
    // Four bytes a pixel, in rows of 7680 bytes without padding; composeRows below is given the
    // same stride.
    std::vector<std::uint8_t> out(std::size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        // One pass is a whole frame's work on the same post object: the blur is started, fed all
        // rows of the glow source, and only then are the layers composed.
        post.startBlur();
        post.blurRows(rowsOf(glowSource), 0, kHeight);
        post.composeRows(layers, 0.3f, out.data(), std::size_t{kWidth} * 4, 0, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
}

void StrandLayers(benchmark::State& state) {
    std::vector<StrandSprite> sprites = Scatter<StrandSprite>(90000, 2.0f, 7.5f, 2);
    std::mt19937 random(3);
    // Keeps the random depth within 24 bits.
    for (StrandSprite& sprite : sprites) sprite.depth = random() & 0xFFFFFFu;
    SpriteBins<StrandSprite> bins;
    // The band height must be the one ByBands uses, since it passes bin n together with the rows
    // from n * kBandRows.
    bins.assign(sprites, kHeight, kBandRows);
    const SpriteTexture texture(Spot(64, 12.0f));
    PixelTarget mask, glow;
    mask.resize(kWidth, kHeight);
    glow.resize(kWidth, kHeight);
    // The benchmark argument picks the kernel: 0 times the mask, 1 the glow.
    const bool glowOnly = state.range(0) != 0;
    for (auto _ : state) {
        if (glowOnly) {
            // The clear is inside the timed loop because each pass must start from an empty
            // target, not from the previous pass's sprites; its cost is part of the result.
            std::fill(glow.pixels.begin(), glow.pixels.end(), 0u);
            ByBands(bins, [&](std::span<const StrandSprite> band, unsigned begin, unsigned end) {
                drawStrandGlow(band, texture, glow, begin, end);
            });
        } else {
            std::fill(mask.pixels.begin(), mask.pixels.end(), kClearMask);
            ByBands(bins, [&](std::span<const StrandSprite> band, unsigned begin, unsigned end) {
                drawStrandMask(band, mask, begin, end);
            });
        }
        benchmark::DoNotOptimize(glow.pixels.data());
        benchmark::DoNotOptimize(mask.pixels.data());
    }
}

void Snow(benchmark::State& state) {
    std::vector<SnowSprite> sprites = Scatter<SnowSprite>(7000, 7.0f, 12.5f, 4);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    for (SnowSprite& sprite : sprites) {
        const float f = unit(random);
        // The three weights add up to 1 for any f, so the mix of specks varies but not its total:
        // f = 0.25 gives 0.5625, 0.375 and 0.0625.
        sprite.weights[0] = (1 - f) * (1 - f);
        sprite.weights[1] = 2 * f * (1 - f);
        sprite.weights[2] = f * f;
    }
    SpriteBins<SnowSprite> bins;
    bins.assign(sprites, kHeight, kBandRows);
    const SpriteTexture specks(std::vector<SpriteTexture::Levels>{Spot(32, 10.0f), Spot(32, 20.0f), Spot(32, 40.0f)});
    PixelTarget particles;
    particles.resize(kWidth, kHeight);
    for (auto _ : state) {
        std::fill(particles.pixels.begin(), particles.pixels.end(), 0u);
        ByBands(bins, [&](std::span<const SnowSprite> band, unsigned begin, unsigned end) {
            drawSnow(band, specks, particles, begin, end);
        });
        benchmark::DoNotOptimize(particles.pixels.data());
    }
}

// Needs at least one value, as it dereferences the smallest element.
double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BlurAndCompose)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(StrandLayers)->ArgName("glow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(Snow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

BENCHMARK_MAIN();
