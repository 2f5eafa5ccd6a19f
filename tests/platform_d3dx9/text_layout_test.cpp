// Font matching, glyph rasterisation and DrawText-style layout, all on the CPU.
#include "font/font_matcher.h"
#include "font/glyph_atlas.h"
#include "font/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace driftglow::d3dx9 {
namespace {

// Creation errors are reported with EXPECT because gtest's fatal assertions only work in functions
// that return void. The caller may therefore receive null and has to check the pointer before
// using it.
std::unique_ptr<GlyphAtlas> MakeAtlas(const char* face, INT height) {
    std::string error;
    std::unique_ptr<GlyphAtlas> atlas = GlyphAtlas::Create({face, height, 400, false}, error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

TEST(FontMatching, MissingFaceFallsBackToTheSansFace) {
    FontFile tahoma, sans;
    ASSERT_TRUE(MatchFontFile("Tahoma", 400, false, tahoma));
    ASSERT_TRUE(MatchFontFile("sans-serif", 400, false, sans));
    EXPECT_EQ(tahoma.path, sans.path);
    FontFile bold;
    // The same missing face is asked for at 700 instead of 400. A different path shows that the
    // weight still takes part in the choice when the face falls back.
    ASSERT_TRUE(MatchFontFile("Tahoma", 700, false, bold));
    EXPECT_NE(bold.path, tahoma.path);
}

// Negative heights give the em height, positive ones the whole cell (ascent plus descent).
TEST(GlyphAtlas, HeightFollowsTheGdiRule) {
    const std::unique_ptr<GlyphAtlas> em15 = MakeAtlas("Tahoma", -15);
    const std::unique_ptr<GlyphAtlas> em30 = MakeAtlas("Tahoma", -30);
    const std::unique_ptr<GlyphAtlas> cell20 = MakeAtlas("Tahoma", 20);
    ASSERT_TRUE(em15 && em30 && cell20);
    // A capital is about three quarters of the em in any sans face.
    const GlyphBox& h15 = em15->Glyph('H');
    EXPECT_GE(h15.height, 9);
    EXPECT_LE(h15.height, 13);
    // Doubling the em should double the capital, but each size is rounded to whole pixels on its
    // own. With an H of 11 rows at 15, anything from 20 to 24 rows passes at 30.
    EXPECT_NEAR(em30->Glyph('H').height, 2 * h15.height, 2);
    EXPECT_GT(em15->LineHeight(), 15);
    EXPECT_NEAR(cell20->LineHeight(), 20, 1);
    // A space has no image yet still moves the pen, while a line feed does not even do that. The
    // single-line layout test below depends on the zero advance.
    EXPECT_EQ(em15->Glyph(' ').width, 0);
    EXPECT_GT(em15->Glyph(' ').advance, 0);
    EXPECT_EQ(em15->Glyph('\n').advance, 0);
}

// Small and large sizes alike: a large face widens the atlas rather than failing.
TEST(GlyphAtlas, GlyphImagesLieInsideTheAtlasAndCarryCoverage) {
    for (INT height : {-15, -200}) {
        const std::unique_ptr<GlyphAtlas> atlas = MakeAtlas("Tahoma", height);
        ASSERT_TRUE(atlas);
        // Coverage holds one entry per pixel in rows of exactly Width() entries. This is fatal on
        // mismatch because the indexing below relies on it.
        ASSERT_EQ(atlas->Coverage().size(), static_cast<std::size_t>(atlas->Width()) * atlas->Height());
        for (unsigned code = 0; code < 256; ++code) {
            const GlyphBox& box = atlas->Glyph(static_cast<unsigned char>(code));
            EXPECT_LE(box.atlasX + box.width, atlas->Width()) << code;
            EXPECT_LE(box.atlasY + box.height, atlas->Height()) << code;
        }
        // The crossbar of an H, aligned to the pixel rows, is fully covered.
        const GlyphBox& h = atlas->Glyph('H');
        int full = 0;
        for (int y = 0; y < h.height; ++y) {
            for (int x = 0; x < h.width; ++x) {
                // Each comparison adds 0 or 1, so this counts pixels with full coverage. The
                // glyph's place in the atlas is added to the local position: in an atlas 128 wide,
                // pixel (2,1) of a glyph at (10,4) is entry 5 * 128 + 12 = 652.
                full +=
                    atlas->Coverage()[static_cast<std::size_t>(h.atlasY + y) * atlas->Width() + h.atlasX + x] == 255;
            }
        }
        EXPECT_GE(full, 3) << height;
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        atlas_ = MakeAtlas("Tahoma", -15);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // atlas_ without checking it.
        ASSERT_TRUE(atlas_);
    }
    std::unique_ptr<GlyphAtlas> atlas_;
};

TEST_F(TextLayoutTest, LinesBreakAtLineFeedsAndStartAtTheRectangle) {
    const RECT rect{10, 20, 300, 40};
    const TextLayout layout = LayOutText(*atlas_, "H\r\nH", rect, DT_NOCLIP);
    ASSERT_EQ(layout.quads.size(), 2u);
    const GlyphBox& h = atlas_->Glyph('H');
    // The pen starts at the rectangle's corner. The glyph's left is an offset from the pen, and
    // its top is measured upwards from the baseline, so it is subtracted: with an ascent of 15 and
    // a top of 11, the quad starts at 20 + 15 - 11 = 24.
    EXPECT_EQ(layout.quads[0].left, 10 + h.left);
    EXPECT_EQ(layout.quads[0].top, 20 + atlas_->Ascent() - h.top);
    EXPECT_EQ(layout.quads[1].left, layout.quads[0].left);
    EXPECT_EQ(layout.quads[1].top - layout.quads[0].top, atlas_->LineHeight());
    EXPECT_EQ(layout.height, 2 * atlas_->LineHeight());
    // The width is that of the widest line, not the sum of both, and the carriage return adds
    // nothing to it.
    EXPECT_EQ(layout.width, h.advance);

    const TextLayout single = LayOutText(*atlas_, "H\nH", rect, DT_NOCLIP | DT_SINGLELINE);
    ASSERT_EQ(single.quads.size(), 2u);
    // With DT_SINGLELINE the line feed neither breaks the line nor takes up room, so the second H
    // sits exactly one advance after the first.
    EXPECT_EQ(single.quads[1].top, single.quads[0].top);
    EXPECT_EQ(single.quads[1].left - single.quads[0].left, h.advance);
}

TEST_F(TextLayoutTest, AlignmentFlagsMoveTheText) {
    const RECT rect{0, 0, 200, 100};
    const TextLayout left = LayOutText(*atlas_, "Hi", rect, DT_NOCLIP);
    const TextLayout right = LayOutText(*atlas_, "Hi", rect, DT_NOCLIP | DT_RIGHT);
    const TextLayout centred = LayOutText(*atlas_, "Hi", rect, DT_NOCLIP | DT_CENTER | DT_VCENTER);
    const TextLayout bottom = LayOutText(*atlas_, "Hi", rect, DT_NOCLIP | DT_BOTTOM);
    ASSERT_EQ(left.quads.size(), 2u);
    // The shift is the space left over in the rectangle: a text 14 wide moves 186 to the right
    // when right-aligned and 93 when centred.
    EXPECT_EQ(right.quads[0].left - left.quads[0].left, 200 - left.width);
    EXPECT_EQ(centred.quads[0].left - left.quads[0].left, (200 - left.width) / 2);
    EXPECT_EQ(centred.quads[0].top - left.quads[0].top, (100 - left.height) / 2);
    EXPECT_EQ(bottom.quads[0].top - left.quads[0].top, 100 - left.height);
}

TEST_F(TextLayoutTest, ClipsToTheRectangleUnlessNoClip) {
    const RECT narrow{0, 0, 12, 8};  // cuts the first H on the right and at the bottom
    const TextLayout free = LayOutText(*atlas_, "HHHH", narrow, DT_NOCLIP);
    const TextLayout clipped = LayOutText(*atlas_, "HHHH", narrow, 0);
    ASSERT_EQ(free.quads.size(), 4u);
    ASSERT_FALSE(clipped.quads.empty());
    // Quads that lie wholly outside the rectangle are dropped, and those that straddle an edge are
    // trimmed to it.
    EXPECT_LT(clipped.quads.size(), free.quads.size());
    for (const GlyphQuad& q : clipped.quads) {
        EXPECT_GE(q.left, 0);
        EXPECT_LE(q.right, 12);
        EXPECT_LE(q.bottom, 8);
    }
    // The texture window shrinks in proportion to the cut.
    const GlyphQuad& whole = free.quads[0];
    const GlyphQuad& cut = clipped.quads[0];
    // If the whole quad runs from 4 to 15 and is cut at 8, the window keeps 4/11 of its height.
    // Multiplying by the float first keeps the division from being done in integers.
    const float expectedV1 = whole.v0 + (whole.v1 - whole.v0) * (cut.bottom - whole.top) / (whole.bottom - whole.top);
    EXPECT_FLOAT_EQ(cut.v1, expectedV1);
    // The first H is not cut on its left side, so its left texture edge must stay where it was.
    EXPECT_FLOAT_EQ(cut.u0, whole.u0);
}

}  // namespace
}  // namespace driftglow::d3dx9
