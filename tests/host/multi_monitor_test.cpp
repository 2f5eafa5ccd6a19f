// Two scripted monitors on the headless display: the monitor and adapter records, one
// full-screen window per monitor (the first owning the second), the units that are made with
// and without bestMonitorOnly and leaveBlack, and the black of the monitors left without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/saver_host.h"
#include "platform/testing/layer_reset.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "platform/win32/windowing.h"
#include "tests/support/message_pump.h"

using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

namespace displaytest = driftglow::display::testing;

// Takes a SaverHost through its full-screen start on a scripted display of two monitors of
// different size and compares the resulting records, windows and units with the script. The
// fixture installs the monitors before each test; StartFullScreen then lists monitors, opens
// windows, creates Direct3D and lists adapters, in that order, and Close undoes devices before
// windows. One test checks the records and their links, the other creates screen devices under
// varying requests and looks at the monitors left without one. The right monitor starts as a copy
// of the left, so whatever must differ is overwritten here.
std::vector<driftglow::display::Monitor> TwoMonitors() {
    driftglow::display::Monitor left;
    left.deviceName = "\\\\.\\DISPLAY1";
    left.description = "Left Display";
    left.rect = {0, 0, 1024, 768};
    left.primary = true;
    left.current = {1024, 768, 60, D3DFMT_X8R8G8B8};
    left.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    driftglow::display::Monitor right = left;
    right.deviceName = "\\\\.\\DISPLAY2";
    right.description = "Right Display";
    right.rect = {1024, 0, 1824, 600};
    right.primary = false;
    right.current = {800, 600, 60, D3DFMT_X8R8G8B8};
    right.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}};
    return {left, right};
}

// RECT is four LONGs without padding, so comparing the bytes is the same as comparing the four
// edges.
bool SameRect(const RECT& a, const RECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class MultiMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        driftglow::testing::ResetLayer();
        // The monitors go in after the reset, so that a test starts from the scripted pair and not
        // from whatever the reset leaves.
        displaytest::SetMonitors(TwoMonitors());
    }
    void TearDown() override { driftglow::testing::ResetLayer(); }

    // FullScreen up to the adapters: monitors, windows, Direct3D.
    static void StartFullScreen(SaverHost& host) {
        // An ASSERT here only returns from this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        host.runMode = RunMode::FullScreen;
        host.ListMonitors();
        ASSERT_EQ(host.OpenSaverWindows(), S_OK);
        host.direct3D = Direct3DCreate9(31);
        ASSERT_NE(host.direct3D, nullptr);
        ASSERT_EQ(host.ListAdapters(), S_OK);
    }

    static void Close(SaverHost& host) {
        host.ReleaseAllDevices();
        // Counts down without letting the unsigned index wrap: with two monitors it visits 1, then
        // 0, and with none the body is skipped. The owned second window thus goes before its
        // owner, whose destruction would take it along; IsWindow passes over handles that are
        // already gone.
        for (UINT m = host.devices.monitorCount; m-- > 0;) {
            if (host.devices.monitors[m].window != nullptr && IsWindow(host.devices.monitors[m].window)) {
                DestroyWindow(host.devices.monitors[m].window);
            }
        }
        // Takes the messages still queued after the windows are gone, so that the next host made
        // in the same test does not receive them.
        DispatchQueuedMessages();
    }
};

TEST_F(MultiMonitorTest, RecordsWindowsAndAdapters) {
    SaverHost host;
    ASSERT_NO_FATAL_FAILURE(StartFullScreen(host));
    // Fatal on a mismatch, because the lines below index both monitor records.
    ASSERT_EQ(host.devices.monitorCount, 2u);
    EXPECT_STREQ(host.devices.monitors[0].adapterName, "Left Display");
    EXPECT_STREQ(host.devices.monitors[1].adapterName, "Right Display");
    EXPECT_TRUE(SameRect(host.devices.monitors[0].screenRect, RECT{0, 0, 1024, 768}));
    EXPECT_TRUE(SameRect(host.devices.monitors[1].screenRect, RECT{1024, 0, 1824, 600}));
    ASSERT_NE(host.devices.monitors[0].monitorHandle, nullptr);
    ASSERT_NE(host.devices.monitors[1].monitorHandle, nullptr);
    EXPECT_NE(host.devices.monitors[0].monitorHandle, host.devices.monitors[1].monitorHandle);

    // One window per monitor, covering it; the first is the main window and owns the second.
    EXPECT_EQ(host.mainWindow, host.devices.monitors[0].window);
    ASSERT_NE(host.devices.monitors[1].window, nullptr);
    EXPECT_EQ(GetWindow(host.devices.monitors[1].window, GW_OWNER), host.mainWindow);
    for (UINT m = 0; m < 2; ++m) {
        RECT window{};
        GetWindowRect(host.devices.monitors[m].window, &window);
        EXPECT_TRUE(SameRect(window, host.devices.monitors[m].screenRect)) << m;
        // GetWindowLongA returns a signed LONG and a style with its top bit set comes back
        // negative, hence the cast before the comparison with the unsigned style.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(host.devices.monitors[m].window, GWL_STYLE)), host.fullScreenStyle);
    }

    // Adapter i drives monitor i.
    ASSERT_EQ(host.devices.adapterCount, 2u);
    for (UINT a = 0; a < 2; ++a) {
        // The link is checked from both ends, adapter to monitor and monitor to adapter, since
        // each record stores its own index.
        EXPECT_EQ(host.devices.adapters[a]->monitor, static_cast<LONG>(a));
        EXPECT_EQ(host.devices.monitors[a].adapter, static_cast<LONG>(a));
    }
    Close(host);
}

// One set of requests and the monitors expected to get a unit. unitMonitors is compared as a
// sequence, so its order must be that of the host's screen devices.
struct UnitCase {
    const char* name;
    bool bestMonitorOnly;
    bool leaveFirstBlack;
    std::vector<UINT> unitMonitors;
};

TEST_F(MultiMonitorTest, UnitsPerMonitorAndTheBlackOnes) {
    // This host only finds out which adapter is best, which the second case needs for its expected
    // result. It is closed before the cases open windows of their own.
    SaverHost probe;
    ASSERT_NO_FATAL_FAILURE(StartFullScreen(probe));
    // The best adapter: the first with hardware modes, else the last with software modes.
    const LONG best = probe.PickBestAdapter();
    // A negative index would turn into a huge monitor number in the cast to UINT in the table
    // below. The adapter index can serve as a monitor number because adapter i drives monitor i.
    ASSERT_GE(best, 0);
    Close(probe);

    const UnitCase cases[] = {
        {"every monitor", false, false, {0, 1}},
        {"best monitor only", true, false, {static_cast<UINT>(best)}},
        {"first monitor left black", false, true, {1}},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaverHost host;
        ASSERT_NO_FATAL_FAILURE(StartFullScreen(host));
        // The requests are set between the two steps: adapters[0] is there only once
        // StartFullScreen has listed the adapters, and CreateScreenDevices has to find both flags
        // already set.
        host.deviceRequests.bestMonitorOnly = c.bestMonitorOnly;
        host.devices.adapters[0]->leaveBlack = c.leaveFirstBlack;
        host.CreateScreenDevices();
        EXPECT_FALSE(host.errors.errorPending) << host.errors.errorCode;
        std::vector<UINT> unitMonitors;
        RECT expectedArea{};
        for (UINT i = 0; i < host.devices.screenDeviceCount; ++i) {
            unitMonitors.push_back(host.devices.screenDevices[i].monitor);
            EXPECT_NE(host.devices.screenDevices[i].device, nullptr);
            EXPECT_EQ(host.devices.screenDevices[i].presentParams.hDeviceWindow,
                      host.devices.monitors[host.devices.screenDevices[i].monitor].window);
            EXPECT_TRUE(host.devices.screenDevices[i].resourcesCreated);
            EXPECT_TRUE(host.devices.screenDevices[i].resourcesRestored);
            // UnionRect ignores an empty source, so the zeroed start adds nothing. With units on
            // both monitors the result is {0, 0, 1824, 768}; with the first left black it is just
            // {1024, 0, 1824, 600}.
            UnionRect(&expectedArea, &expectedArea,
                      &host.devices.monitors[host.devices.screenDevices[i].monitor].screenRect);
        }
        EXPECT_EQ(unitMonitors, c.unitMonitors);
        EXPECT_TRUE(SameRect(host.renderArea, expectedArea));

        // A monitor without a unit shows its window's black background.
        for (UINT m = 0; m < 2; ++m) {
            // Monitors with a unit are passed over, so the first case, which has one on each,
            // checks no background at all.
            if (std::find(unitMonitors.begin(), unitMonitors.end(), m) != unitMonitors.end()) continue;
            const HWND window = host.devices.monitors[m].window;
            const HDC dc = GetDC(window);
            RECT client{};
            GetClientRect(window, &client);
            // The window is painted white first, so that black pixels afterwards can only come
            // from a new erase and not from what was there before.
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            ReleaseDC(window, dc);
            // TRUE asks for the background to be erased with the next paint, and UpdateWindow
            // makes that paint happen at once instead of waiting for a message loop.
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
            const driftglow::display::Frame frame = displaytest::DrawnPixels(window);
            // all_of is true for an empty range, so a frame without pixels would otherwise pass as
            // black.
            ASSERT_FALSE(frame.pixels.empty());
            // The mask drops the top byte, which carries no colour, so its value cannot fail the
            // check.
            EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                    [](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0; }))
                << "monitor " << m << " is not black";
        }
        Close(host);
    }
}

}  // namespace
