// The frame-rate text: its format, and the measurement that refreshes every unit's text about
// once a second with the main window's client size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/frame_text.h"
#include "host/saver_clocks.h"
#include "host/saver_host.h"
#include "platform/win32/windowing.h"

using driftglow::host::FormatFrameText;
using driftglow::host::SaverClocks;
using driftglow::host::SaverHost;

namespace {

struct FrameTextCase {
    float rate;
    LONG width;
    LONG height;
    D3DFORMAT display;
    bool depth;
    D3DFORMAT depthFormat;
    const char* text;
};

const FrameTextCase kFrameTexts[] = {
    {60.0f, 640, 480, D3DFMT_R5G6B5, true, D3DFMT_D16, "60.00 fps (640x480x16) (D16)"},
    {59.994f, 1024, 768, D3DFMT_X8R8G8B8, true, D3DFMT_D24S8, "59.99 fps (1024x768x32) (D24S8)"},
    {0.004f, 320, 240, D3DFMT_X1R5G5B5, false, D3DFMT_D16, "0.00 fps (320x240x16)"},
    {30.5f, 800, 600, D3DFMT_A8R8G8B8, true, D3DFMT_D15S1, "30.50 fps (800x600x16) (D15S1)"},
    {1.0f, 800, 600, D3DFMT_X8R8G8B8, true, D3DFMT_D24X8, "1.00 fps (800x600x32) (D24X8)"},
    {1.0f, 800, 600, D3DFMT_X8R8G8B8, true, D3DFMT_D24X4S4, "1.00 fps (800x600x32) (D24X4S4)"},
    {1.0f, 800, 600, D3DFMT_X8R8G8B8, true, D3DFMT_D32, "1.00 fps (800x600x32) (D32)"},
    {1.0f, 800, 600, D3DFMT_X8R8G8B8, true, D3DFMT_UNKNOWN, "1.00 fps (800x600x32)"},
    // Cut to the 41 characters of a unit's field.
    {123456.78f, 123456, 654321, D3DFMT_X8R8G8B8, true, D3DFMT_D24X4S4, "123456.78 fps (123456x654321x32) (D24X4S4"},
};

TEST(FrameText, FormatAndDepthLabel) {
    for (const FrameTextCase& c : kFrameTexts) {
        SCOPED_TRACE(c.text);
        char text[42];
        std::memset(text, 'x', sizeof text);
        FormatFrameText(text, sizeof text, c.rate, c.width, c.height, c.display, c.depth, c.depthFormat);
        EXPECT_STREQ(text, c.text);
    }
}

// The first measurement may span the whole time since the clock's origin; from then on the
// text changes about once a second and shows the main window's client size.
TEST(FrameText, UnitsGetTheMeasuredRateWithTheClientSize) {
    SaverHost host;
    host.direct3D = Direct3DCreate9(31);
    ASSERT_NE(host.direct3D, nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FrameTextTestClass";
    RegisterClassA(&windowClass);
    host.mainWindow =
        CreateWindowExA(0, "FrameTextTestClass", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host.mainWindow, nullptr);
    host.deviceRequests.wantDepthStencil = TRUE;
    host.devices.screenDeviceCount = 2;
    host.devices.screenDevices[0].presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    host.devices.screenDevices[1].presentParams.AutoDepthStencilFormat = D3DFMT_D24S8;

    const auto measure = [&] {
        host.devices.screenDevices[0].frameText[0] = '\0';
        for (int frame = 0; frame < 400 && host.devices.screenDevices[0].frameText[0] == '\0'; ++frame) {
            host.UpdateFrameText();
            Sleep(5);
        }
    };
    measure();  // the first measurement
    measure();
    const std::string first = host.devices.screenDevices[0].frameText;
    const std::string second = host.devices.screenDevices[1].frameText;
    EXPECT_NE(first.find(" fps (400x300x32) (D16)"), std::string::npos) << first;
    EXPECT_NE(second.find(" fps (400x300x32) (D24S8)"), std::string::npos) << second;
    // About 200 frames a second at most with the 5 ms pauses.
    EXPECT_GT(host.clocks.framesPerSecond, 0.0f);
    EXPECT_LT(host.clocks.framesPerSecond, 250.0f);
    DestroyWindow(host.mainWindow);
}

// The rate is the frames counted since the previous measurement over the time between them,
// measured at the first frame more than a second after it; each host's clocks count on their own.
TEST(FrameText, RateCountsTheFramesSinceThePreviousMeasurement) {
    struct Case {
        const char* name;
        std::vector<double> frameTimes;
        DWORD measurements;
        float rate;
    };
    const Case cases[] = {
        {"a second or less measures nothing", {0.25, 0.5, 1.0}, 0, 0.0f},
        {"three frames in 1.5 s", {0.5, 1.0, 1.5}, 1, 2.0f},
        {"two frames in the 1.1 s after", {0.5, 1.0, 1.5, 2.0, 2.6}, 2, 2.0f / 1.1f},
        {"a first frame long after the origin measures at once", {100.0, 100.5, 102.0}, 2, 2.0f / 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaverClocks clocks;
        DWORD measured = 0;
        for (double now : c.frameTimes) measured += clocks.CountFrame(now) ? 1 : 0;
        EXPECT_EQ(measured, c.measurements);
        EXPECT_EQ(clocks.frameRateMeasurements, c.measurements);
        EXPECT_NEAR(clocks.framesPerSecond, c.rate, 1e-5f);
    }
}

}  // namespace
