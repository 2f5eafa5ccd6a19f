// The GDI subset on the headless drawing surface: fills, frames, clipping by exclusion, text
// measured and drawn, the DPI and the stock and system-colour brushes.
#include <gtest/gtest.h>

#include "tests/platform_win32/window_test_support.h"

namespace driftglow::win32::testing {
namespace {

// Draws on a window through the GDI calls and then reads the pixels back with DrawnPixels to see
// what really reached the surface. Drawing tests obtain a device context, draw, release it and
// only then inspect the frame. The remaining tests check values the calls return, such as the DPI
// and the results of deleting objects. WindowTest supplies window creation and the message pump.
constexpr std::uint32_t kBlack = 0xFF000000;
// The top byte is full in both colours, so black is 0xFF000000 and not 0.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

class GdiTest : public WindowTest {
protected:
    // Pixels lie row by row: in a frame 200 wide, (70, 35) is index 35 * 200 + 70 = 7070. Nothing
    // checks the range, so callers must stay within the frame.
    std::uint32_t Pixel(const display::Frame& frame, unsigned x, unsigned y) {
        return frame.pixels[y * frame.width + x];
    }
};

TEST_F(GdiTest, ErrorBoxPaintingFillsFramesAndExcludes) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    const RECT all{0, 0, 200, 100};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const RECT box{20, 10, 120, 60};
    // FillRect also accepts a system colour index plus one in place of a brush handle; the added
    // one keeps index 0 from looking like a null handle.
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The window with a hole in it is no longer a single rectangle, hence COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom), COMPLEXREGION);
    // Paints the whole window black, yet the box stays white because it was excluded just before.
    // Without the exclusion the inner probes would read black.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);

    const display::Frame frame = display::testing::DrawnPixels(window);
    ASSERT_EQ(frame.width, 200u);
    ASSERT_EQ(frame.height, 100u);
    struct Probe {
        unsigned x, y;
        std::uint32_t colour;
    };
    // Right and bottom edges are exclusive: the box from 20 to 120 covers columns 20 to 119, so
    // 119 is its frame and 120 lies outside. The frame is one pixel thick, so white starts at (21,
    // 11).
    const Probe probes[] = {
        {0, 0, kBlack},   {199, 99, kBlack}, {19, 30, kBlack}, {120, 30, kBlack},  // outside the box
        {20, 10, kBlack}, {119, 59, kBlack}, {20, 30, kBlack}, {70, 59, kBlack},   // its frame
        {21, 11, kWhite}, {118, 58, kWhite}, {70, 35, kWhite},                     // inside
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(Pixel(frame, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}

TEST_F(GdiTest, TextIsMeasuredWrappedAndCentredInItsBox) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 150});
    const HDC dc = GetDC(window);
    const char* text = "The screen saver cannot be displayed on this monitor because of a long reason.";
    RECT single{0, 0, 300, 150};
    // DT_CALCRECT only measures. This short text gives the height of one line, the yardstick for
    // the wrapped text below.
    const int oneLine = DrawTextA(dc, "Xg", -1, &single, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    RECT measured{0, 0, 120, 150};
    const int height = DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    EXPECT_GT(oneLine, 6);
    EXPECT_GE(height, 3 * oneLine);  // wraps into several lines at 120 pixels
    // Measuring replaces the bottom of 150 with the height of the text; the width of 120 is the
    // limit for wrapping.
    EXPECT_EQ(measured.bottom, height);
    EXPECT_LE(measured.right, 120);

    const RECT all{0, 0, 300, 150};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Centres the text vertically by its measured height: a height of 60 would put the top at (150
    // - 60) / 2 = 45.
    RECT box{90, (150 - height) / 2, 210, 150};
    EXPECT_EQ(DrawTextA(dc, text, -1, &box, DT_WORDBREAK | DT_CENTER), height);
    ReleaseDC(window, dc);

    const display::Frame frame = display::testing::DrawnPixels(window);
    // Ink lies within the rows of the text and within the box, centred in it.
    unsigned top = frame.height, bottom = 0, left = frame.width, right = 0;
    for (unsigned y = 0; y < frame.height; ++y) {
        for (unsigned x = 0; x < frame.width; ++x) {
            // Whatever is not pure white counts as ink, so softened glyph edges are included in
            // the bounds.
            if (Pixel(frame, x, y) == kWhite) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The bounds start inverted, top at the frame height and bottom at 0, so a drawing without ink
    // fails here.
    ASSERT_LT(top, bottom);
    EXPECT_GE(static_cast<int>(top), (150 - height) / 2);
    EXPECT_LE(static_cast<int>(bottom), (150 - height) / 2 + height);
    EXPECT_GE(left, 90u);
    EXPECT_LT(right, 210u);
    // Compares the left and right margins. The last column of the box is 209, so ink from 95 to
    // 203 would give margins of 5 and 6. The tolerance allows for uneven line widths.
    EXPECT_NEAR(static_cast<int>(left) - 90, 209 - static_cast<int>(right), 12);
}

TEST_F(GdiTest, PaintClipsToTheInvalidArea) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    // Handles the messages from creating the window first, so that only the part invalidated below
    // is left to paint.
    Pump();
    const RECT part{10, 10, 30, 30};
    InvalidateRect(window, &part, FALSE);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    EXPECT_EQ(paint.rcPaint.left, 10);
    EXPECT_EQ(paint.rcPaint.bottom, 30);
    const RECT all{0, 0, 100, 100};
    // The fill asks for the whole window, but the context from BeginPaint lets through only the
    // invalid part, so (50, 50) stays black.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
    const display::Frame frame = display::testing::DrawnPixels(window);
    EXPECT_EQ(Pixel(frame, 15, 15), kWhite);
    EXPECT_EQ(Pixel(frame, 50, 50), kBlack);
}

TEST_F(GdiTest, LogicalPixelsFollowTheDesktopDpi) {
    const HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    display::testing::SetDesktopDpi(144);
    // The same context reports the new value, so the DPI is looked up at each call and not fixed
    // when the context is obtained.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    // Puts back the usual value, since the setting is not tied to this context or window.
    display::testing::SetDesktopDpi(96);
    ReleaseDC(nullptr, dc);
}

TEST_F(GdiTest, StockAndSystemObjectsSurviveDeletion) {
    const HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but leaves it usable: the next call returns the same
    // handle.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    const HPEN pen = CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
    EXPECT_TRUE(DeleteObject(pen));
    // A created pen really goes away, so a second deletion of its handle fails.
    EXPECT_FALSE(DeleteObject(pen));
}

}  // namespace
}  // namespace driftglow::win32::testing
