// Pictures on a real X server: a windowed device's picture, a full-screen device's scaled with
// black bars, each upright and by every way a picture can reach the window, and GDI text, all read
// back from the screen as another client sees it.
// With DRIFTGLOW_X11_SCREENSHOT=<file> the last test writes the screen there as PNG.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/display/png_writer.h"
#include "platform/display/testing.h"
#include "tests/platform_display/x11/x11_fixture.h"

#include <X11/Xutil.h>

#include <cstdlib>

namespace driftglow::x11_testing {
namespace {

// Draws known colours through Direct3D and GDI and compares single pixels of the screen with them.
// The base fixture owns the Direct3D object and the device, and the parameterised one repeats its
// tests for several ways of sending the picture, chosen before the device is created. Tests make a
// window, pump events, create the device on it, then draw, present and pump again before they read
// the screen, since the picture needs time to arrive.
constexpr std::uint32_t kClearColour = 0x2080C0;
constexpr std::uint32_t kTopColour = 0xE04010;

class X11DrawingTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before anything more is set up.
        if (IsSkipped()) return;
        direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D_, nullptr);
    }
    void TearDown() override {
        // Runs after a skipped or failed SetUp too, hence the null checks. The device goes before
        // the object that made it, and both before the base fixture's own teardown.
        if (device_) device_->Release();
        if (direct3D_) direct3D_->Release();
        X11Test::TearDown();
    }
    HRESULT CreateDevice(HWND window, bool windowed, UINT width, UINT height) {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = windowed ? TRUE : FALSE;
        // Windowed callers pass 0 x 0, for which Direct3D takes the size of the window's client
        // area, and an unknown format stands for the display's current one. Full screen needs both
        // spelled out.
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = windowed ? D3DFMT_UNKNOWN : D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return direct3D_->CreateDevice(0, OffscreenDeviceType(direct3D_), window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                       &parameters, &device_);
    }
    void ClearAndPresent() {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x20, 0x80, 0xC0), 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // The picture travels on the layer's own connection; give the server time to draw it.
        PumpFor(100);
    }

    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

using display::testing::SoftwarePictureWay;

// The picture's top half in kTopColour and its bottom half in kClearColour, by every way to the
// window: a software renderer's through shared memory or sent by XPutImage, or blitted and
// swapped through EGL as a GPU's.
class X11PresentTest : public X11DrawingTest, public ::testing::WithParamInterface<SoftwarePictureWay> {
protected:
    void SetUp() override {
        X11DrawingTest::SetUp();
        if (IsSkipped()) return;
        // Set before the test body creates its device, so the whole test runs with this
        // parameter's way.
        display::testing::SetSoftwarePictureWay(GetParam());
    }
    void TearDown() override {
        // Puts the default choice back, so that tests run later in this process aren't tied to
        // this parameter.
        display::testing::SetSoftwarePictureWay(SoftwarePictureWay::Chosen);
        X11DrawingTest::TearDown();
    }
    void DrawHalvesAndPresent(UINT width, UINT height) {
        // The rectangle's bottom is exclusive: with a height of 150 the top half is rows 0 to 74
        // and the bottom half starts at row 75.
        const D3DRECT top{0, 0, static_cast<LONG>(width), static_cast<LONG>(height / 2)};
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x20, 0x80, 0xC0), 1.0f, 0), D3D_OK);
        // The first clear fills the whole picture and this one paints over its upper half, so
        // their order matters.
        ASSERT_EQ(device_->Clear(1, &top, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0xE0, 0x40, 0x10), 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        PumpFor(100);
    }
};

TEST_P(X11PresentTest, WindowedDeviceShowsItsPictureUprightInTheWindow) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 300, 500, 450}, "device window");
    PumpFor(50);
    ASSERT_EQ(CreateDevice(window, true, 0, 0), D3D_OK);
    DrawHalvesAndPresent(200, 150);
    // The window covers x 300 to 499 and y 300 to 449, and its halves meet between rows 374 and
    // 375. Sampling both sides of that seam and opposite corners catches a flipped, shifted or
    // scaled picture.
    EXPECT_EQ(ScreenPixel(300, 300), kTopColour);
    EXPECT_EQ(ScreenPixel(499, 374), kTopColour);
    EXPECT_EQ(ScreenPixel(300, 375), kClearColour);
    EXPECT_EQ(ScreenPixel(499, 449), kClearColour);
    // One pixel past the bottom right corner, where the picture must not spill over.
    EXPECT_NE(ScreenPixel(500, 450), kClearColour);
}

TEST_P(X11PresentTest, FullScreenDeviceKeepsItsAspectWithBlackBars) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, screenWidth, screenHeight}, "full-screen window");
    PumpFor(50);
    // A mode narrower than the screen's aspect: bars left and right, or above and below.
    ASSERT_EQ(CreateDevice(window, false, 640, 480), D3D_OK);
    DrawHalvesAndPresent(640, 480);
    // The smaller ratio makes the whole picture fit. On a 1920x1080 screen it is min(3, 2.25) =
    // 2.25, which gives 1440x1080 with left 240 and top 0.
    const double scale = std::min(screenWidth / 640.0, screenHeight / 480.0);
    const int width = static_cast<int>(640 * scale + 0.5);
    const int height = static_cast<int>(480 * scale + 0.5);
    const int left = (screenWidth - width) / 2;
    const int top = (screenHeight - height) / 2;
    // A quarter and three quarters of the height are the middles of the two halves, well away from
    // the seam that scaling may blend.
    EXPECT_EQ(ScreenPixel(screenWidth / 2, top + height / 4), kTopColour);
    EXPECT_EQ(ScreenPixel(screenWidth / 2, top + height * 3 / 4), kClearColour);
    // The corner samples lie one pixel inside the picture, which leaves room for rounding at its
    // edges.
    EXPECT_EQ(ScreenPixel(left + 1, top + 1), kTopColour);
    EXPECT_EQ(ScreenPixel(left + width - 2, top + height - 2), kClearColour);
    // Bars exist only on an axis with space left over; in the 1920x1080 example just the left and
    // right ones are checked.
    if (left > 0) {
        EXPECT_EQ(ScreenPixel(left - 2, screenHeight / 2), 0u);
        EXPECT_EQ(ScreenPixel(left + width + 1, screenHeight / 2), 0u);
    }
    if (top > 0) {
        EXPECT_EQ(ScreenPixel(screenWidth / 2, top - 2), 0u);
        EXPECT_EQ(ScreenPixel(screenWidth / 2, top + height + 1), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, X11PresentTest,
                         ::testing::Values(SoftwarePictureWay::Chosen, SoftwarePictureWay::Sent,
                                           SoftwarePictureWay::Swapped),
                         [](const ::testing::TestParamInfo<SoftwarePictureWay>& info) {
                             // The returned text becomes the last part of the test's name, so it
                             // must be unique and free of spaces.
                             switch (info.param) {
                             case SoftwarePictureWay::Chosen: return "Chosen";
                             case SoftwarePictureWay::Sent: return "Sent";
                             default: return "Swapped";
                             }
                         });

TEST_F(X11DrawingTest, GdiTextAndDevicePictureShareTheScreen) {
    const HWND device = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{40, 40, 440, 340}, "picture window");
    const HWND box = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{500, 100, 800, 250}, "text window");
    PumpFor(50);
    ASSERT_EQ(CreateDevice(device, true, 0, 0), D3D_OK);
    ClearAndPresent();

    const HDC dc = GetDC(box);
    const RECT all{0, 0, 300, 150};
    // GDI accepts a system colour index plus one in place of a brush handle; the checks below
    // expect this background to be white.
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)));
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const char* text = "The screen saver could not find a usable Direct3D device.";
    RECT measured = all;
    // DT_CALCRECT only measures: it returns the wrapped text's height and changes the rectangle,
    // which is why a copy of all is passed.
    const int height = DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    // Centres the text vertically: a height of 32 starts it at row 59. The width stays 300 as in
    // the measurement, so the lines break at the same words.
    RECT place{0, (150 - height) / 2, 300, 150};
    DrawTextA(dc, text, -1, &place, DT_WORDBREAK | DT_CENTER);
    ReleaseDC(box, dc);
    XSync(observer_, False);

    int ink = 0;
    // Scans the text's rows in screen coordinates, at every second column. For a height of 32
    // these are rows 159 to 190. Whatever isn't pure white counts as ink, including softened glyph
    // edges.
    for (int y = 100 + (150 - height) / 2; y < 100 + (150 + height) / 2; ++y) {
        for (int x = 510; x < 790; x += 2) ink += ScreenPixel(x, y) != 0xFFFFFF ? 1 : 0;
    }
    EXPECT_GT(ink, 40);
    // These are the blank margin above the text, the corner of the black frame, and the centre of
    // the other window, whose picture must have survived the GDI drawing.
    EXPECT_EQ(ScreenPixel(520, 110), 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(500, 100), 0u);
    EXPECT_EQ(ScreenPixel(240, 190), kClearColour);

    if (const char* path = std::getenv("DRIFTGLOW_X11_SCREENSHOT")) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        XImage* image = XGetImage(observer_, DefaultRootWindow(observer_), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(screenHeight), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        display::Frame frame{static_cast<unsigned>(width), static_cast<unsigned>(screenHeight), {}};
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                // Keeps the 24 colour bits and sets the top byte to opaque, so 0x2080C0 is stored
                // as 0xFF2080C0. Pixels are appended row by row from the top.
                frame.pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        std::string error;
        EXPECT_TRUE(display::WritePng(path, frame, error)) << error;
    }
}

}  // namespace
}  // namespace driftglow::x11_testing
