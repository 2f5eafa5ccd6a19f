// The error display on a private Xvfb: savers in forked children of this test, whose device
// creation the test controls make fail, show the error text in a box that drifts across the
// window (FullScreen, Windowed), or in a box that fills the preview and stays (Preview).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <unistd.h>

#include "forked_saver.h"
#include "host/saver_host.h"
#include "platform/d3d9/testing.h"
#include "tests/support/temp_folder.h"
#include "x_server.h"

using driftglow::host::SaverHost;

namespace {

namespace d3dtest = driftglow::d3d9::testing;

// A host whose every full-screen device is refused, as an application's check would.
class RefusingHost : public SaverHost {
public:
    HRESULT AcceptCreatedDevice(IDirect3DDevice9*) override { return E_FAIL; }
};

// A saver in a forked child whose every device of the given client size (0 by 0: full screen)
// fails.
class FailingSaver {
public:
    FailingSaver(const XServer& server, const TempFolder& folder, const std::string& commandLine, UINT width,
                 UINT height)
        : saver_(
              server, folder, commandLine,
              [=] {
                  for (const D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5}) {
                      d3dtest::FailDeviceCreation(width, height, format);
                  }
              },
              [] { return std::make_unique<RefusingHost>(); }) {}

private:
    ForkedSaver saver_;
};

// The rectangle that holds every pixel that is not black, in root coordinates.
struct Bounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty = true;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Bounds NonBlackBounds(const Screenshot& shot) {
    Bounds bounds;
    for (int y = shot.y; y < shot.y + shot.height; ++y) {
        for (int x = shot.x; x < shot.x + shot.width; ++x) {
            if (shot.At(x, y) == 0) continue;
            if (bounds.empty) {
                bounds = {x, y, x + 1, y + 1, false};
            } else {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.bottom = std::max(bounds.bottom, y + 1);
            }
        }
    }
    return bounds;
}

// The inside of the box: everything within its black frame.
bool ShowsABox(const Screenshot& shot) {
    const Bounds bounds = NonBlackBounds(shot);
    return !bounds.empty && bounds.Width() > 100 && bounds.Height() > 100;
}

class ErrorDisplayOnX11 : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        ASSERT_TRUE(folder_.Made());
    }

    // Two pictures of the window a second apart: the same box, moved, on black.
    void ExpectDriftingBox(const WindowArea& window, const std::string& name) {
        const Screenshot first = WaitForPicture(*server_, window, ShowsABox);
        usleep(1000 * 1000);
        const Screenshot second = server_->Capture(window.x, window.y, window.width, window.height);
        server_->Save(first, name + "_first");
        server_->Save(second, name + "_second");
        const Bounds a = NonBlackBounds(first);
        const Bounds b = NonBlackBounds(second);
        ASSERT_FALSE(a.empty);
        ASSERT_FALSE(b.empty);
        // A 300 by 150 box whose one-pixel frame is black.
        EXPECT_EQ(a.Width(), 298);
        EXPECT_EQ(a.Height(), 148);
        EXPECT_EQ(b.Width(), a.Width());
        EXPECT_EQ(b.Height(), a.Height());
        EXPECT_TRUE(a.left != b.left || a.top != b.top) << "the box did not move";
        EXPECT_EQ(first.Crop(a.left, a.top, a.Width(), a.Height()).pixels,
                  second.Crop(b.left, b.top, b.Width(), b.Height()).pixels)
            << "the box's contents changed";
    }

    TempFolder folder_;
};

TEST_F(ErrorDisplayOnX11, WindowedSaverShowsADriftingBox) {
    const FailingSaver saver(*server_, folder_, "driftglow.scr /t", 320, 240);
    const std::vector<WindowArea> windows = server_->WaitForSaverWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    ExpectDriftingBox(windows[0], "error_windowed");
}

TEST_F(ErrorDisplayOnX11, FullScreenSaverShowsADriftingBox) {
    const FailingSaver saver(*server_, folder_, "driftglow.scr /s", 0, 0);
    const std::vector<WindowArea> windows = server_->WaitForSaverWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    ExpectDriftingBox(windows[0], "error_fullscreen");
}

TEST_F(ErrorDisplayOnX11, PreviewShowsABoxFillingThePreview) {
    constexpr int kWidth = 152;
    constexpr int kHeight = 112;
    const XWindowId parent = server_->CreatePlainWindow(100, 100, kWidth, kHeight);
    {
        const FailingSaver saver(*server_, folder_, "driftglow.scr /p " + std::to_string(parent), kWidth, kHeight);
        const std::vector<WindowArea> children = server_->WaitForChildren(parent, 1);
        ASSERT_EQ(children.size(), 1u);
        const WindowArea& preview = children[0];
        const auto filled = [&](const Screenshot& shot) {
            const Bounds bounds = NonBlackBounds(shot);
            return !bounds.empty && bounds.Width() == kWidth - 2 && bounds.Height() == kHeight - 2;
        };
        const Screenshot first = WaitForPicture(*server_, preview, filled);
        usleep(1000 * 1000);
        const Screenshot second = server_->Capture(preview.x, preview.y, preview.width, preview.height);
        server_->Save(first, "error_preview");
        // Everything inside the one-pixel black frame, with the error text in it, and still there.
        const Bounds bounds = NonBlackBounds(first);
        EXPECT_EQ(bounds.left, preview.x + 1);
        EXPECT_EQ(bounds.top, preview.y + 1);
        EXPECT_EQ(bounds.Width(), kWidth - 2);
        EXPECT_EQ(bounds.Height(), kHeight - 2);
        const std::uint32_t background = first.At(preview.x + 2, preview.y + 2);
        EXPECT_TRUE(std::any_of(first.pixels.begin(), first.pixels.end(), [&](std::uint32_t pixel) {
            return pixel != background && pixel != 0;
        })) << "no text in the box";
        EXPECT_EQ(first.pixels, second.pixels) << "the box moved or changed";
    }
    server_->DestroyPlainWindow(parent);
}

}  // namespace
