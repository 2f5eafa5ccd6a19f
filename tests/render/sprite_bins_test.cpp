// Sprites sorted into bands: each band holds exactly the sprites whose rows reach it, in their
// order, sprites outside the target are in none, and bins sorted again (fewer sprites, another
// height) hold only the new ones.
#include "render/software/sprite_bins.h"
#include "render/software/sprite_raster.h"

#include <gtest/gtest.h>

#include <vector>

using driftglow::render::SpriteBins;
using driftglow::render::StrandSprite;

namespace {

// A sprite over rows [top, bottom), tagged by its depth.
StrandSprite Rows(int top, int bottom, std::uint32_t tag) {
    StrandSprite sprite;
    sprite.footprint.y0 = top;
    sprite.footprint.y1 = bottom;
    sprite.depth = tag;
    return sprite;
}

std::vector<std::uint32_t> Tags(std::span<const StrandSprite> band) {
    std::vector<std::uint32_t> tags;
    for (const StrandSprite& sprite : band) tags.push_back(sprite.depth);
    return tags;
}

TEST(SpriteBins, EachBandHoldsTheSpritesReachingItInOrder) {
    struct Case {
        const char* name;
        std::vector<StrandSprite> sprites;
        unsigned rows;
        std::vector<std::vector<std::uint32_t>> bands;  // bands of 4 rows
    };
    const Case cases[] = {
        {"inside_one_band", {Rows(0, 2, 1), Rows(5, 8, 2), Rows(1, 4, 3)}, 10, {{1, 3}, {2}, {}}},
        {"across_bands", {Rows(3, 9, 1), Rows(4, 5, 2)}, 12, {{1}, {1, 2}, {1}}},
        {"cut_by_the_target", {Rows(-3, 1, 1), Rows(9, 20, 2), Rows(-5, 0, 3), Rows(10, 12, 4)}, 10, {{1}, {}, {2}}},
        {"no_rows", {Rows(0, 2, 1)}, 0, {}},
        {"no_sprites", {}, 5, {{}, {}}},
    };
    SpriteBins<StrandSprite> reused;
    for (const Case& test : cases) {
        SpriteBins<StrandSprite> fresh;
        for (SpriteBins<StrandSprite>* bins : {&fresh, &reused}) {
            bins->assign(test.sprites, test.rows, 4);
            for (unsigned band = 0; band < test.bands.size(); ++band)
                EXPECT_EQ(Tags(bins->band(band)), test.bands[band]) << test.name << ", band " << band;
        }
    }
}

}  // namespace
