// The fast frame against the sixteen-pass frame for the same scene and moment: the back buffer
// and the sprite targets (0 strand mask, 1 strand glow, 14 particles; the strands only where
// there are jellyfish) agree to within 3 8-bit steps on at least 99.5 % of the colour channels,
// with a mean difference under half a step.
// Alpha is left out: the screen never shows it. Then the sizes a window can take, down to one
// pixel, and a reset between frames, which must neither crash nor read outside the targets (this
// suite also runs under the sanitizers).
#include "tools/snapshot/scene_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using driftglow::render::RenderTarget;

namespace {

using driftglow::snapshot::Image;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

struct Agreement {
    double within = 0;  // share of channels within 3 steps
    double mean = 0;    // mean difference in steps
};

Agreement Compare(const Image& a, const Image& b) {
    std::size_t within = 0, channels = 0;
    double total = 0;
    for (std::size_t i = 0; i < a.argb.size(); ++i) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            const int difference = std::abs(static_cast<int>((a.argb[i] >> shift) & 0xFFu) -
                                            static_cast<int>((b.argb[i] >> shift) & 0xFFu));
            within += difference <= 3 ? 1 : 0;
            total += difference;
            ++channels;
        }
    }
    return {static_cast<double>(within) / static_cast<double>(channels), total / static_cast<double>(channels)};
}

// Share of pixels with any colour: a layer compared must hold a picture, or the comparison
// proves nothing.
double DrawnShare(const Image& image) {
    std::size_t drawn = 0;
    for (std::uint32_t pixel : image.argb) drawn += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
    return image.argb.empty() ? 0.0 : static_cast<double>(drawn) / static_cast<double>(image.argb.size());
}

struct FidelityCase {
    const char* name;
    UINT width, height;
    unsigned jellyfish;
    bool glow;
};

class FastFrameFidelity : public ::testing::TestWithParam<FidelityCase> {};

TEST_P(FastFrameFidelity, AgreesWithTheLiteralFrame) {
    const FidelityCase& c = GetParam();
    SceneOptions options;
    options.width = c.width;
    options.height = c.height;
    options.jellyfish = c.jellyfish;
    options.glow = c.glow;
    SceneRunner runner(options);
    ASSERT_TRUE(runner.Ready());
    runner.AdvanceUntil(2.0f);

    const RenderTarget compared[] = {RenderTarget::StrandMask, RenderTarget::StrandGlow, RenderTarget::Particles};
    Image literal[4], fast[4];
    runner.App().runOverrides.fastFrame = false;
    runner.App().DrawScene();
    ASSERT_TRUE(runner.ReadBackBuffer(literal[3]));
    for (unsigned i = 0; i < 3; ++i) ASSERT_TRUE(runner.ReadTarget(compared[i], literal[i]));
    runner.App().runOverrides.fastFrame = true;
    runner.App().DrawScene();
    ASSERT_TRUE(runner.ReadBackBuffer(fast[3]));
    for (unsigned i = 0; i < 3; ++i) ASSERT_TRUE(runner.ReadTarget(compared[i], fast[i]));

    // Without jellyfish there are no strands to compare.
    const unsigned first = c.jellyfish == 0 ? 2 : 0;
    const char* names[] = {"strand mask", "strand glow", "particles", "back buffer"};
    for (unsigned i = first; i < 4; ++i) {
        ASSERT_EQ(literal[i].argb.size(), fast[i].argb.size()) << names[i];
        EXPECT_GT(DrawnShare(literal[i]), 0.001) << names[i] << " holds nothing to compare";
        const Agreement agreement = Compare(literal[i], fast[i]);
        EXPECT_GE(agreement.within, 0.995) << names[i];
        EXPECT_LT(agreement.mean, 0.5) << names[i];
    }
}

const FidelityCase kFidelityCases[] = {
    {"eight_glowing", 800, 600, 8, true},
    {"eight_plain", 800, 600, 8, false},
    {"none", 800, 600, 0, true},
    {"wide_eight_glowing", 1280, 720, 8, true},
    {"wide_eight_plain", 1280, 720, 8, false},
    {"wide_none", 1280, 720, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Scenes, FastFrameFidelity, ::testing::ValuesIn(kFidelityCases),
                         [](const ::testing::TestParamInfo<FidelityCase>& info) {
                             return std::string(info.param.name);
                         });

// Tiny back buffers, nothing to draw, and a reset to another size between two frames: the frame
// is drawn each time and the targets keep the back buffer's size.
TEST(FastFrameSizes, TinyEmptyAndResizedFramesStayInsideTheirTargets) {
    struct Size {
        UINT width, height;
        unsigned jellyfish, particles;
    };
    for (const Size size : {Size{1, 1, 8, 10000}, Size{2, 3, 8, 10000}, Size{64, 48, 0, 0}}) {
        SceneOptions options;
        options.width = size.width;
        options.height = size.height;
        options.jellyfish = size.jellyfish;
        options.particles = size.particles;
        options.fastFrame = true;
        SceneRunner runner(options);
        ASSERT_TRUE(runner.Ready());
        runner.Frame(0.5f);
        Image image;
        ASSERT_TRUE(runner.ReadTarget(RenderTarget::Particles, image));
        EXPECT_EQ(image.width, size.width);
        EXPECT_EQ(image.argb.size(), std::size_t{size.width} * size.height);

        runner.App().devices.screenDevices[0].presentParams.BackBufferWidth = size.width + 37;
        runner.App().devices.screenDevices[0].presentParams.BackBufferHeight = size.height + 21;
        ASSERT_TRUE(runner.ResetDevice());
        runner.Frame(0.5f);
        ASSERT_TRUE(runner.ReadTarget(RenderTarget::StrandMask, image));
        EXPECT_EQ(image.width, size.width + 37);
        ASSERT_TRUE(runner.ReadBackBuffer(image));
        EXPECT_EQ(image.height, size.height + 21);
    }
}

}  // namespace
