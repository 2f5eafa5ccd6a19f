// The grey sprite tiles added in SIMD against the same formula per pixel in plain code: tiles of
// one pixel, of a few pixels, across vector boundaries and of the largest size, one and three
// planes, tinted, over pixels near saturation, inside a larger target whose pixels outside the
// tile must stay as they were.
#include "render/software/sprite_raster.h"
#include "render/software/sprite_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Sizes are in pixels. planeCount runs from 1 to 3, the number of planes and weights the test sets
// up.
struct TileCase {
    unsigned columns, rows, planeCount;
};

class GreyTiles : public ::testing::TestWithParam<TileCase> {};

TEST_P(GreyTiles, AddRoundedTintedSamplesSaturatingAndTouchNothingElse) {
    const TileCase tileCase = GetParam();
    constexpr unsigned kPitch = 40, kTargetRows = 20, kLeft = 3, kTop = 2;
    // Seeded from the case, so a failing size fails on the same data in each run: 3x2 with one
    // plane gives 393 + 14 + 1 = 408.
    std::mt19937 random(tileCase.columns * 131 + tileCase.rows * 7 + tileCase.planeCount);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::uint32_t> word;

    const std::size_t count = std::size_t{tileCase.columns} * tileCase.rows;
    std::vector<float> planes[3];
    for (std::vector<float>& plane : planes) {
        // The 16 spare floats keep a load of up to 16 lanes inside the buffer even when it starts
        // at the last sample.
        plane.resize(count + 16);
        std::generate(plane.begin(), plane.end(), [&] { return unit(random); });
    }
    const GreyTile tile{{planes[0].data(), planes[1].data(), planes[2].data()},
                        {0.7f, 0.4f, 0.9f},
                        tileCase.planeCount,
                        {2.0f, 1.0f, 0.8f},
                        0.6f};
    std::vector<std::uint32_t> target(std::size_t{kPitch} * kTargetRows);
    // The OR lifts each channel to at least 128, so many sums pass 255 and must stop there without
    // carrying into the next channel.
    std::generate(target.begin(), target.end(), [&] { return word(random) | 0x80808080u; });
    const std::vector<std::uint32_t> before = target;

    addGreyTile(tile, tileCase.columns, tileCase.rows, target.data() + kTop * kPitch + kLeft, kPitch);

    for (unsigned y = 0; y < kTargetRows; ++y) {
        for (unsigned x = 0; x < kPitch; ++x) {
            const std::size_t at = std::size_t{y} * kPitch + x;
            // The widest tile ends before column 3 + 32 = 35 and the tallest before row 2 + 17 =
            // 19, which leaves untouched pixels on all four sides to check.
            const bool inside = x >= kLeft && x < kLeft + tileCase.columns && y >= kTop && y < kTop + tileCase.rows;
            if (!inside) {
                ASSERT_EQ(target[at], before[at]) << "outside the tile at " << x << ", " << y;
                continue;
            }
            // Samples lie row after row without padding: in a tile 17 wide, target pixel (5, 3)
            // reads sample 1 * 17 + 2 = 19.
            const std::size_t k = std::size_t{y - kTop} * tileCase.columns + (x - kLeft);
            // Float sums depend on their order and the comparison below is exact, so the planes
            // are added from the first upwards.
            float grey = planes[0][k] * tile.weights[0];
            for (unsigned p = 1; p < tileCase.planeCount; ++p) grey = grey + planes[p][k] * tile.weights[p];
            const std::uint32_t added[4] = {toByte(grey * tile.tint[0]), toByte(grey * tile.tint[1]),
                                            toByte(grey * tile.tint[2]), toByte(tile.alpha)};
            for (unsigned c = 0; c < 4; ++c) {
                const unsigned expected = std::min(255u, channelOf(before[at], c) + added[c]);
                ASSERT_EQ(channelOf(target[at], c), expected) << "channel " << c << " at " << x << ", " << y;
            }
        }
    }
}

const TileCase kTileCases[] = {
    {1, 1, 1}, {3, 2, 1}, {2, 2, 3}, {17, 5, 3}, {5, 17, 1}, {32, 16, 3},
};

INSTANTIATE_TEST_SUITE_P(Sizes, GreyTiles, ::testing::ValuesIn(kTileCases),
                         [](const ::testing::TestParamInfo<TileCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // here such as 17x5_3planes.
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) + "_" +
                                    std::to_string(info.param.planeCount) + "planes";
                         });

}  // namespace
