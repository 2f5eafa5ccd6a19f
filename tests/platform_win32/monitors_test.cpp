// Monitors and display devices over scripted monitors: lookups by rectangle, point and window,
// the enumeration the host's monitor list reads, and screen metrics.
#include <gtest/gtest.h>

#include "tests/platform_win32/window_test_support.h"

namespace driftglow::win32::testing {
namespace {

// Runs each test on three scripted displays: the default primary, an 800 by 600 one directly to
// its right covering x from 1024 up to 1824, and a detached one. The handles are kept for
// comparing lookup results.
class MonitorsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::vector<display::Monitor> monitors = display::testing::DefaultMonitors();
        display::Monitor second = monitors.front();
        second.deviceName = "\\\\.\\DISPLAY2";
        second.primary = false;
        second.rect = RECT{1024, 0, 1824, 600};
        second.current = display::Mode{800, 600, 60, 22};
        // Copied after the second monitor is filled in, so it has the same rectangle and mode.
        // Only the attached flag and the name set it apart, and a lookup that ignored the flag
        // would have two candidates for the same area.
        display::Monitor detached = second;
        detached.deviceName = "\\\\.\\DISPLAY3";
        detached.attached = false;
        monitors.push_back(second);
        monitors.push_back(detached);
        display::testing::SetMonitors(monitors);
        // Read back after SetMonitors, because the handles wanted are those of the list now in
        // force. The order is that of the scripted list, primary first.
        const auto& scripted = display::CurrentMonitors().Monitors();
        primary_ = scripted[0].handle;
        secondary_ = scripted[1].handle;
    }
    void TearDown() override {
        // The monitor list is shared beyond this fixture, so it is put back for the tests that
        // follow.
        display::testing::RestoreDefaultMonitors();
        WindowTest::TearDown();
    }
    HMONITOR primary_ = nullptr;
    HMONITOR secondary_ = nullptr;
};

// The shared width decides: x from 1000 to 1100 has 24 columns on the primary and 76 on the
// second, while 900 to 1100 has 124 against 76. With no overlap the flag decides, and 1900 is
// nearest to the second monitor's right edge at 1824. The empty rectangle at 1030, 10 has no area
// and is looked up as a point.
TEST_F(MonitorsTest, LookupsPickTheMonitorWithMostOfTheAreaOrFollowTheFlag) {
    struct Case {
        RECT rect;
        DWORD flags;
        int expected;  // 0 primary, 1 secondary, -1 none
    };
    const Case cases[] = {
        {RECT{0, 0, 100, 100}, MONITOR_DEFAULTTONULL, 0},
        {RECT{1000, 0, 1100, 100}, MONITOR_DEFAULTTONULL, 1},
        {RECT{900, 0, 1100, 100}, MONITOR_DEFAULTTONULL, 0},
        {RECT{5000, 0, 5100, 100}, MONITOR_DEFAULTTONULL, -1},
        {RECT{5000, 0, 5100, 100}, MONITOR_DEFAULTTOPRIMARY, 0},
        {RECT{1900, 0, 2000, 100}, MONITOR_DEFAULTTONEAREST, 1},
        {RECT{1030, 10, 1030, 10}, MONITOR_DEFAULTTONULL, 1},
    };
    for (const Case& test : cases) {
        const HMONITOR expected = test.expected == 0 ? primary_ : test.expected == 1 ? secondary_ : nullptr;
        EXPECT_EQ(MonitorFromRect(&test.rect, test.flags), expected) << test.rect.left << " flags " << test.flags;
    }
    EXPECT_EQ(MonitorFromPoint(POINT{1500, 300}, MONITOR_DEFAULTTONULL), secondary_);
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{1024, 0, 1824, 600});
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), secondary_);
}

TEST_F(MonitorsTest, MonitorInfoAndEnumerationPrimaryFirst) {
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(secondary_, &info));
    EXPECT_EQ(info.rcMonitor.left, 1024);
    EXPECT_EQ(info.rcMonitor.right, 1824);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    MONITORINFO bad{};
    // cbSize tells the call which structure it was given. 12 fits neither MONITORINFO nor
    // MONITORINFOEXA, so the call is refused.
    bad.cbSize = 12;
    EXPECT_FALSE(GetMonitorInfoA(primary_, &bad));

    std::vector<HMONITOR> seen;
    // The lambda captures nothing, as it must to convert to a plain callback, so the vector
    // travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HMONITOR>{primary_, secondary_}));
    // The detached display is not counted. The virtual screen spans both attached ones, 1024 + 800
    // = 1824, while SM_CXSCREEN covers the primary alone.
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1824);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

// Devices are listed whether attached or not, so the third appears with no flags. It has no
// current settings, which the table marks with a width of 0.
TEST_F(MonitorsTest, DisplayDevicesAndTheirCurrentSettings) {
    struct Expected {
        const char* name;
        DWORD flags;
        LONG x;
        DWORD width;
    };
    const Expected expected[] = {
        {"\\\\.\\DISPLAY1", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, 0, 1024},
        {"\\\\.\\DISPLAY2", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, 1024, 800},
        {"\\\\.\\DISPLAY3", 0, 0, 0},
    };
    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    for (DWORD i = 0; i < 3; ++i) {
        ASSERT_TRUE(EnumDisplayDevicesA(nullptr, i, &device, 0));
        EXPECT_STREQ(device.DeviceName, expected[i].name);
        EXPECT_EQ(device.StateFlags, expected[i].flags);
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        const BOOL current = EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode);
        EXPECT_EQ(current != FALSE, expected[i].width != 0);
        if (current) {
            EXPECT_EQ(mode.dmPosition.x, expected[i].x);
            EXPECT_EQ(mode.dmPelsWidth, expected[i].width);
            EXPECT_EQ(mode.dmBitsPerPel, 32u);
        }
    }
    // Index 3 is one past the last device, and this failure is how a caller's loop learns to stop.
    EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 3, &device, 0));
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // A mode index of 0 asks for the first entry of the mode list, 320 wide, rather than for the
    // current 1024.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 320u);
}

TEST_F(MonitorsTest, ScreenSaverRunningFlagIsKept) {
    // Starts as TRUE so that a FALSE afterwards proves the call wrote the old state. `running`
    // below starts the opposite way for the same reason.
    BOOL previous = TRUE;
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &previous, 0));
    EXPECT_FALSE(previous);
    BOOL running = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    EXPECT_TRUE(running);
    // Turns the flag off again, so that it does not stay set after this test.
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
}

}  // namespace
}  // namespace driftglow::win32::testing
