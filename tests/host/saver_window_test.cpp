// The host's saver windows and window procedure through the layer's real message path
// (headless): mouse moves counted once per new position, system commands swallowed only in
// FullScreen, the suspend notification, the hidden cursor, the preview start-up and the
// preview's end with its parent, and the error box painted on WM_PAINT in the error state.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/saver_host.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "platform/win32/windowing.h"
#include "tests/support/message_pump.h"

using driftglow::host::ErrDeviceCreationFailed;
using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

namespace displaytest = driftglow::display::testing;
namespace wintest = driftglow::win32::testing;

class WindowHost : public SaverHost {
public:
    HRESULT TearDownScene() override {
        ++tearDowns;
        return S_OK;
    }
    void PaintErrorBox(HWND window, HDC dc) override {
        ++paints;
        SaverHost::PaintErrorBox(window, dc);
    }
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) ++timerTicks;
        if (message == WM_APP) ++appMessages;
        return SaverHost::HandleWindowMessage(window, message, wParam, lParam);
    }
    int tearDowns = 0;
    int paints = 0;
    int timerTicks = 0;
    int appMessages = 0;
};

BOOL WINAPI RefusePassword(HWND) { return FALSE; }

class SaverWindowTest : public testing::Test {
protected:
    void SetUp() override {
        wintest::Reset();
        displaytest::RestoreDefaultMonitors();
    }
    void TearDown() override { wintest::Reset(); }

    // Opens the saver windows of `mode` on the headless display.
    static void Open(WindowHost& host, RunMode mode) {
        host.runMode = mode;
        host.ListMonitors();
        ASSERT_EQ(host.OpenSaverWindows(), S_OK);
        ASSERT_NE(host.mainWindow, nullptr);
    }

    // Destroys what is left of the host's windows and takes the messages that follow.
    static void Close(WindowHost& host) {
        if (host.mainWindow != nullptr && IsWindow(host.mainWindow)) DestroyWindow(host.mainWindow);
        Pump();
    }

    // Dispatches what is queued; true when the quit message was among it.
    static bool Pump() { return DispatchQueuedMessages(); }

    // The mouse at client position (x, y) of `window`, as the display reports it.
    static void MoveMouse(HWND window, int x, int y) {
        driftglow::display::WindowEvent event;
        event.kind = driftglow::display::WindowEvent::Kind::Motion;
        event.window = window;
        event.x = x;
        event.y = y;
        displaytest::FeedEvent(event);
        Pump();
    }
};

struct MouseCase {
    const char* name;
    RunMode mode;
    std::vector<POINT> positions;
    DWORD moves;
};

const MouseCase kMouseCases[] = {
    {"full screen: new positions count, repeats do not",
     RunMode::FullScreen,
     {{10, 20}, {10, 20}, {11, 20}, {11, 21}, {11, 21}, {10, 20}},
     4},
    {"full screen: a position equal in x or y alone is new", RunMode::FullScreen, {{5, 5}, {5, 6}, {6, 6}}, 3},
    {"preview counts too", RunMode::Preview, {{3, 4}, {3, 4}, {4, 4}}, 2},
    {"windowed: nothing counts", RunMode::Windowed, {{30, 30}, {31, 30}, {32, 30}}, 0},
};

// Two hosts with their windows at once, in each mode: every window reaches the host that made
// it; once a host is gone its windows keep no way to it and take the default handling, while
// the other host's windows still reach theirs.
TEST_F(SaverWindowTest, EachWindowReachesTheHostThatMadeItUntilThatHostIsGone) {
    for (const RunMode mode : {RunMode::Windowed, RunMode::FullScreen}) {
        auto going = std::make_unique<WindowHost>();
        WindowHost staying;
        Open(*going, mode);
        Open(staying, mode);
        const auto windowsOf = [](const WindowHost& host) {
            std::vector<HWND> windows;
            for (const auto& monitor : host.devices.monitors) {
                if (monitor.window != nullptr) windows.push_back(monitor.window);
            }
            return windows;
        };
        const std::vector<HWND> goingWindows = windowsOf(*going);
        const std::vector<HWND> stayingWindows = windowsOf(staying);
        ASSERT_FALSE(goingWindows.empty());
        ASSERT_FALSE(stayingWindows.empty());
        for (const HWND window : goingWindows) SendMessageA(window, WM_APP, 0, 0);
        EXPECT_EQ(going->appMessages, static_cast<int>(goingWindows.size()));
        EXPECT_EQ(staying.appMessages, 0);

        going.reset();
        for (const HWND window : goingWindows) {
            ASSERT_TRUE(IsWindow(window));
            EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
            EXPECT_EQ(SendMessageA(window, WM_APP, 0, 0), 0);
        }
        for (const HWND window : stayingWindows) {
            EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&staying));
            SendMessageA(window, WM_APP, 0, 0);
        }
        EXPECT_EQ(staying.appMessages, static_cast<int>(stayingWindows.size())) << static_cast<int>(mode);
        for (const HWND window : goingWindows) DestroyWindow(window);
        Close(staying);
    }
}

TEST_F(SaverWindowTest, MouseMovesCountOnlyNewPositions) {
    for (const MouseCase& c : kMouseCases) {
        SCOPED_TRACE(c.name);
        const HWND parent = displaytest::AddForeignWindow({0, 0, 160, 120});
        WindowHost host;
        host.parentWindow = parent;
        ASSERT_NO_FATAL_FAILURE(Open(host, c.mode));
        for (const POINT& position : c.positions) MoveMouse(host.mainWindow, position.x, position.y);
        EXPECT_EQ(host.mouseMoves, c.moves);
        Close(host);
        displaytest::RemoveForeignWindow(parent);
        Pump();
    }
}

TEST_F(SaverWindowTest, SystemCommandsThatLeaveTheSaverAreSwallowedOnlyInFullScreen) {
    for (const WPARAM command : {SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE}) {
        SCOPED_TRACE(command);
        WindowHost host;
        ASSERT_NO_FATAL_FAILURE(Open(host, RunMode::FullScreen));
        EXPECT_EQ(SendMessageA(host.mainWindow, WM_SYSCOMMAND, command, 0), 0);
        EXPECT_FALSE(Pump());
        EXPECT_TRUE(IsWindow(host.mainWindow));
        EXPECT_EQ(host.tearDowns, 0);
        Close(host);
    }
    // In a window the close command closes it, and the saver ends with it.
    WindowHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host, RunMode::Windowed));
    SendMessageA(host.mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Pump());
    EXPECT_FALSE(IsWindow(host.mainWindow));
    EXPECT_EQ(host.tearDowns, 1);
}

struct SuspendCase {
    const char* name;
    RunMode mode;
    bool password;
    WPARAM event;
    bool ends;
};

const SuspendCase kSuspendCases[] = {
    {"full screen without password ends", RunMode::FullScreen, false, PBT_APMSUSPEND, true},
    {"windowed ends", RunMode::Windowed, false, PBT_APMSUSPEND, true},
    {"full screen with a 9x password ignores it", RunMode::FullScreen, true, PBT_APMSUSPEND, false},
    {"the query before the suspend changes nothing", RunMode::FullScreen, false, PBT_APMQUERYSUSPEND, false},
    {"the resume changes nothing", RunMode::Windowed, false, PBT_APMRESUMESUSPEND, false},
};

TEST_F(SaverWindowTest, SuspendEndsTheSaverUnlessAPasswordIsChecked) {
    for (const SuspendCase& c : kSuspendCases) {
        SCOPED_TRACE(c.name);
        WindowHost host;
        ASSERT_NO_FATAL_FAILURE(Open(host, c.mode));
        host.passwordCheck.platformIs9x = c.password;
        host.passwordCheck.passwordCheckEntry = c.password ? RefusePassword : nullptr;
        SendMessageA(host.mainWindow, WM_POWERBROADCAST, c.event, 0);
        EXPECT_EQ(Pump(), c.ends);
        EXPECT_EQ(host.tearDowns, c.ends ? 1 : 0);
        host.passwordCheck.passwordCheckEntry = nullptr;
        Close(host);
    }
}

TEST_F(SaverWindowTest, CursorHiddenOverFullScreenWindowsUnlessThePasswordDialogIsUp) {
    WindowHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host, RunMode::FullScreen));
    EXPECT_EQ(SendMessageA(host.mainWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(host.mainWindow), 0), 1);
    EXPECT_FALSE(displaytest::PointerVisible());
    host.passwordCheck.passwordDialogUp = TRUE;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SendMessageA(host.mainWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(host.mainWindow), 0);
    EXPECT_TRUE(displaytest::PointerVisible());
    Close(host);
}

TEST_F(SaverWindowTest, WindowsOfEachMode) {
    WindowHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host, RunMode::Windowed));
    RECT client{};
    GetClientRect(host.mainWindow, &client);
    POINT origin{0, 0};
    ClientToScreen(host.mainWindow, &origin);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 50);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(host.mainWindow, GWL_STYLE)), host.windowStyle);
    char caption[64]{};
    GetWindowTextA(host.mainWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, "Glimmerdeep Screensaver");
    EXPECT_EQ(host.devices.monitors[0].window, host.mainWindow);
    EXPECT_EQ(host.renderArea.right, 320);
    EXPECT_EQ(host.deviceArea.bottom, 240);
    Close(host);
}

// The preview is a child covering its parent's client area and following its size; its
// start-up waits for the first tick of a 500 ms timer (not in hack mode, which starts at once),
// and the saver ends when the parent goes.
TEST_F(SaverWindowTest, PreviewStartsOnItsTimerFollowsItsParentAndEndsWithIt) {
    for (const BOOL waits : {TRUE, FALSE}) {
        SCOPED_TRACE(waits ? "preview" : "hack mode");
        WindowHost host;
        host.previewStartWait = waits;
        const HWND parent = displaytest::AddForeignWindow({200, 100, 360, 220});
        const std::string line = "driftglow.scr /p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent));
        wintest::SetCommandLine(line.c_str());
        const DWORD start = timeGetTime();
        ASSERT_EQ(host.Initialize(nullptr), S_OK);
        if (waits) {
            EXPECT_GE(timeGetTime() - start, 500u);
        }
        EXPECT_EQ(host.timerTicks, waits ? 1 : 0);
        EXPECT_FALSE(host.previewWait);
        EXPECT_EQ(host.runMode, RunMode::Preview);
        EXPECT_EQ(GetParent(host.mainWindow), parent);
        EXPECT_EQ(host.devices.monitors[0].window, host.mainWindow);
        EXPECT_EQ(host.renderArea.right, 160);
        EXPECT_EQ(host.renderArea.bottom, 120);

        // A daemon may resize the window it gave; the preview follows at the next frame.
        displaytest::MoveForeignWindow(parent, {200, 100, 440, 280});
        Pump();
        host.FollowPreviewWindow();
        RECT client{};
        ASSERT_TRUE(GetClientRect(host.mainWindow, &client));
        EXPECT_EQ(client.right, 240);
        EXPECT_EQ(client.bottom, 180);
        EXPECT_EQ(host.renderArea.right, 240);
        EXPECT_EQ(host.renderArea.bottom, 180);

        displaytest::RemoveForeignWindow(parent);
        EXPECT_TRUE(Pump());
        EXPECT_FALSE(IsWindow(host.mainWindow));
        EXPECT_EQ(host.tearDowns, 1);
        Close(host);
    }
}

TEST_F(SaverWindowTest, PreviewWithoutAWindowEndsStartUp) {
    for (const char* line : {"driftglow.scr /p", "driftglow.scr /p 4242"}) {
        SCOPED_TRACE(line);
        wintest::SetCommandLine(line);
        WindowHost host;
        EXPECT_EQ(host.Initialize(nullptr), E_FAIL);
        EXPECT_EQ(host.mainWindow, nullptr);
        EXPECT_EQ(host.direct3D, nullptr);
    }
}

// Who paints the error box: the host's window procedure, on WM_PAINT in the error state.
TEST_F(SaverWindowTest, ErrorStatePaintsTheBoxOnWmPaint) {
    WindowHost host;
    ASSERT_NO_FATAL_FAILURE(Open(host, RunMode::Windowed));
    InvalidateRect(host.mainWindow, nullptr, FALSE);
    UpdateWindow(host.mainWindow);
    EXPECT_EQ(host.paints, 0);

    host.errors.EnterErrorState(ErrDeviceCreationFailed);
    host.AnimateErrorBox();
    InvalidateRect(host.mainWindow, nullptr, FALSE);
    UpdateWindow(host.mainWindow);
    EXPECT_EQ(host.paints, 1);
    EXPECT_STREQ(host.errors.errorText, "Could not create the Direct3D device.");

    // A 300 by 150 box in the middle of the 320 by 240 client area, framed in black, on black.
    const driftglow::display::Frame frame = displaytest::DrawnPixels(host.mainWindow);
    ASSERT_EQ(frame.width, 320u);
    ASSERT_EQ(frame.height, 240u);
    const auto at = [&](unsigned x, unsigned y) { return frame.pixels[y * frame.width + x] & 0xFFFFFFu; };
    const std::uint32_t window = GetSysColor(COLOR_WINDOW);
    const std::uint32_t windowRgb = ((window & 0xFF) << 16) | (window & 0xFF00) | ((window >> 16) & 0xFF);
    EXPECT_EQ(at(5, 5), 0u);           // outside the box
    EXPECT_EQ(at(10, 45), 0u);         // the frame
    EXPECT_EQ(at(12, 47), windowRgb);  // inside
    EXPECT_EQ(at(308, 193), windowRgb);
    EXPECT_EQ(at(315, 230), 0u);
    Close(host);
}

}  // namespace
