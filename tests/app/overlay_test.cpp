// The overlay over a real frame on the off-screen device: each switch puts its lines at their
// tops in grey 200 and nowhere else, both off leave the frame as the renderer drew it, host texts
// are drawn as data, and the text keeps its pixel size when the device is reset to a larger size.
// The scene is empty and unlit, so the frame is black and every text pixel stands out.
#include "platform/d3d9/offscreen_device.h"
#include "platform/display/testing.h"
#include "render/frame_render.h"
#include "tools/snapshot/scene_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using driftglow::app::JellyfishApp;
using driftglow::render::drawScene;
using driftglow::render::FrameSettings;

namespace {

using driftglow::snapshot::Image;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

// The height leaves 80 free rows below the longest overlay, whose last line ends at row 160.
constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;
constexpr std::uint32_t kGrey200 = 0xC8C8C8u;

// With no jellyfish, no particles and no light nothing adds colour, which the fixture verifies
// before any test relies on it.
SceneOptions DarkEmptyScene() {
    SceneOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.jellyfish = 0;
    options.particles = 0;
    options.light = 0;
    return options;
}

// The bounding box of the pixels that differ from the plain frame.
struct Box {
    // Both corners are inclusive, so a single pixel has left equal to right. The defaults, with
    // right at -1, describe an empty box.
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    bool operator==(const Box&) const = default;
};

// Tests take a frame with the wanted switches and compare it with the plain frame kept here. The
// plain frame must have the same size as the frame it is compared with, so it has to be taken
// again after a reset.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runner_.Ready());
        JellyfishApp& app = runner_.App();
        // Fixed texts stand in for the measured frame rate and the real device name, so the drawn
        // lines do not depend on the machine.
        std::snprintf(app.texts.frameText, sizeof app.texts.frameText, "%s", "60.00 fps (320x240), ");
        std::snprintf(app.texts.backBufferFormatName, sizeof app.texts.backBufferFormatName, "%s", "X8R8G8B8");
        std::snprintf(app.texts.deviceText, sizeof app.texts.deviceText, "%s", "HAL (pure hw vp): llvmpipe");
        plain_ = PlainFrame();
        // Only the three colour bytes are tested; the mask leaves alpha out.
        for (std::uint32_t pixel : plain_.argb) ASSERT_EQ(pixel & 0xFFFFFFu, 0u) << "the scene is not black";
    }

    // The renderer's frame alone, without the application's overlay.
    Image PlainFrame() {
        JellyfishApp& app = runner_.App();
        // The application's own time, glow and light are copied, so this frame differs from a
        // DrawScene frame only by the overlay. Any other difference would be counted as text.
        FrameSettings settings;
        settings.appTime = app.clocks.appTime;
        settings.glow = app.glow;
        settings.backgroundLight = app.backgroundLight;
        drawScene(app.currentDevice, app.resources, app.scene, settings);
        return Read();
    }

    Image Frame(bool stats, bool help) {
        // Both switches stay set in the application between frames, so each call sets both of
        // them.
        runner_.App().overlay.showFrameStats = stats;
        runner_.App().overlay.showHelp = help;
        runner_.App().DrawScene();
        return Read();
    }

    Image Read() {
        Image image;
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // recorded and the image is returned anyway.
        EXPECT_TRUE(runner_.ReadBackBuffer(image));
        return image;
    }

    Box Changed(const Image& frame, int top, int bottom) const {
        // The box starts inside out, with left at the frame width and right at -1. The first
        // differing pixel then sets all four sides, and without one the box stays empty. Rows run
        // from top up to but not including bottom.
        Box box{static_cast<int>(frame.width), bottom, -1, -1};
        for (int y = top; y < std::min(bottom, static_cast<int>(frame.height)); ++y) {
            for (int x = 0; x < static_cast<int>(frame.width); ++x) {
                // The same index is used in both images, which works only while their widths and
                // heights agree.
                const std::size_t i = static_cast<std::size_t>(y) * frame.width + static_cast<std::size_t>(x);
                if (frame.argb[i] == plain_.argb[i]) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
        }
        return box;
    }

    SceneRunner runner_{DarkEmptyScene()};
    Image plain_;
};

TEST_F(OverlayTest, EachSwitchDrawsItsLinesAtTheirTopsInGrey200AndNothingElse) {
    struct Case {
        bool stats, help;
        std::vector<int> tops;
    };
    // Statistics take two lines and help takes five. With both on, help starts at 60 instead of 0,
    // which leaves the line at 40 blank.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {0, 20}},
        {false, true, {0, 20, 40, 60, 80}},
        {true, true, {0, 20, 60, 80, 100, 120, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stats " << c.stats << ", help " << c.help);
        const Image frame = Frame(c.stats, c.help);
        int exact = 0;
        for (int top : c.tops) {
            const Box line = Changed(frame, top, top + 20);
            EXPECT_FALSE(line.empty()) << "no text in the line at " << top;
            EXPECT_LE(line.left, 2) << "the line at " << top << " starts at the left edge";
        }
        for (std::size_t i = 0; i < frame.argb.size(); ++i) {
            if (frame.argb[i] == plain_.argb[i]) continue;
            const int y = static_cast<int>(i / frame.width);
            // A line owns 20 rows: top 60 covers rows 60 to 79, and row 80 belongs to the next
            // one.
            const bool inLine =
                std::any_of(c.tops.begin(), c.tops.end(), [y](int top) { return y >= top && y < top + 20; });
            EXPECT_TRUE(inLine) << "text pixel outside every line at row " << y;
            // Grey 200 over black: a grey no brighter than 200, exactly 200 where fully covered.
            const std::uint32_t rgb = frame.argb[i] & 0xFFFFFFu;
            // Repeating the blue byte in all three channels gives the grey of that level, so 0x64
            // becomes 0x646464, and any tint fails.
            EXPECT_EQ(rgb, (rgb & 0xFF) * 0x010101u) << "row " << y;
            EXPECT_LE(rgb & 0xFF, 200u);
            exact += rgb == kGrey200;
        }
        // Edge pixels may all be darker than 200, so some fully covered ones are required as well.
        // The case without text has none to count.
        if (!c.tops.empty()) {
            EXPECT_GT(exact, 10);
        }
    }
}

TEST_F(OverlayTest, HostTextsAreDrawnAsTheyStand) {
    JellyfishApp& app = runner_.App();
    const Image usual = Frame(true, false);
    // As a format these would read arguments that do not exist.
    std::snprintf(app.texts.frameText, sizeof app.texts.frameText, "%s", "%s%s%s%n%n");
    std::snprintf(app.texts.deviceText, sizeof app.texts.deviceText, "%s", "%s%n");
    const Image formats = Frame(true, false);
    EXPECT_FALSE(Changed(formats, 0, 20).empty());
    EXPECT_FALSE(Changed(formats, 20, 40).empty());
    // Ink in both lines is not enough: the picture must also differ from the usual texts, or stale
    // text would pass.
    EXPECT_NE(formats.argb, usual.argb);
}

TEST_F(OverlayTest, TextKeepsItsPixelSizeAfterAResetToALargerBackBuffer) {
    const Image small = Frame(true, true);
    std::vector<Box> before;
    // These boxes are measured now, because the plain frame they are compared with is replaced
    // after the reset.
    for (int top : {0, 20, 60, 80, 100, 120, 140}) before.push_back(Changed(small, top, top + 20));

    JellyfishApp& app = runner_.App();
    app.devices.screenDevices[app.devices.currentScreenDevice].presentParams =
        OffscreenPresentParameters(kWidth * 2, kHeight * 2);
    ASSERT_EQ(app.ResizeDevice(), S_OK);
    ASSERT_EQ(app.backBufferDesc.Width, kWidth * 2);
    // The 640x480 frame needs a baseline of its own size; indexing the old one would run past its
    // end.
    plain_ = PlainFrame();
    const Image large = Frame(true, true);
    ASSERT_EQ(large.width, kWidth * 2);
    std::vector<Box> after;
    for (int top : {0, 20, 60, 80, 100, 120, 140}) after.push_back(Changed(large, top, top + 20));
    // Equal boxes mean equal position and extent in pixels. Text stretched with the buffer would
    // give boxes twice as large.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Changed(large, 160, static_cast<int>(large.height)).empty());
}

TEST(OverlayFontTest, IsElevenPointsAtTheDesktopsDotsPerInch) {
    struct Case {
        int dotsPerInch;
        INT height;
    };
    // Eleven points are 11 * dpi / 72 pixels: 14.67 at 96, 18.33 at 120 and 22 at 144, rounded to
    // 15, 18 and 22. The minus sign asks for character height rather than cell height.
    for (const Case& c : {Case{96, -15}, Case{120, -18}, Case{144, -22}}) {
        SCOPED_TRACE(c.dotsPerInch);
        // The resolution is set before the runner exists, because the overlay font is created with
        // the runner's resources.
        driftglow::display::testing::SetDesktopDpi(c.dotsPerInch);
        SceneRunner runner(DarkEmptyScene());
        ASSERT_TRUE(runner.Ready());
        D3DXFONT_DESCA description{};
        ASSERT_EQ(runner.App().resources.overlayFont->GetDescA(&description), D3D_OK);
        EXPECT_EQ(description.Height, c.height);
        EXPECT_EQ(description.Weight, 400u);
    }
    // The setting does not belong to the runner and would carry over into later tests.
    driftglow::display::testing::SetDesktopDpi(96);
}

}  // namespace
