// Windows as a window manager sees them, on an X server without one: the size hints of a window
// that keeps its client aspect, another program sizing the window step by step reported as one
// move and size loop, the EWMH state written as a property and the window placed by the layer,
// and the keyboard's auto-repeat marked as repeats.
#include "tests/platform_display/x11/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/win32/layer_extensions.h"

namespace driftglow::x11_testing {
namespace {

constexpr DWORD kSaverWindowStyle = 0x90CE0000;

std::set<std::string> NetState(Display* display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::set<std::string> states;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i]);
            states.insert(name);
            XFree(name);
        }
        XFree(data);
    }
    return states;
}

std::size_t CountSeen(HWND window, UINT message) {
    return static_cast<std::size_t>(std::count_if(
        Seen().begin(), Seen().end(), [&](const MSG& m) { return m.hwnd == window && m.message == message; }));
}

TEST_F(X11Test, AWindowKeepingItsAspectStatesItAsSizeHintsExceptInFullScreen) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{40, 40, 360, 280}, "hinted window");
    driftglow::win32::KeepClientAspect(window, 4, 3);
    PumpFor(50);
    const ::Window id = XWindowOf(window);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(observer_, id, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PAspect);
    EXPECT_EQ(hints.min_aspect.x, 4);
    EXPECT_EQ(hints.min_aspect.y, 3);
    EXPECT_EQ(hints.max_aspect.x, 4);
    EXPECT_EQ(hints.max_aspect.y, 3);
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width * 3, hints.min_height * 4);
    EXPECT_GT(hints.min_width, 0);
    // The client area is placed itself, so a frame around it does not shift it.
    ASSERT_TRUE(hints.flags & PWinGravity);
    EXPECT_EQ(hints.win_gravity, StaticGravity);

    // Full screen: a captionless window over the whole monitor, at any ratio.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_FRAMECHANGED | SWP_NOZORDER);
    PumpFor(50);
    ASSERT_TRUE(XGetWMNormalHints(observer_, id, &hints, &supplied));
    EXPECT_FALSE(hints.flags & PAspect);
    EXPECT_FALSE(hints.flags & PMinSize);
}

TEST_F(X11Test, WithoutAWindowManagerTheStateIsAPropertyAndTheLayerPlacesTheWindow) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{60, 70, 380, 310}, "stateful window");
    PumpFor(50);
    const ::Window id = XWindowOf(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpFor(50);
    EXPECT_EQ(NetState(observer_, id), std::set<std::string>{"_NET_WM_STATE_ABOVE"});

    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_FRAMECHANGED | SWP_NOZORDER);
    PumpFor(100);
    EXPECT_EQ(NetState(observer_, id), (std::set<std::string>{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"}));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(observer_, id, &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);

    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kSaverWindowStyle));
    RECT windowed{60, 70, 380, 310};
    AdjustWindowRect(&windowed, kSaverWindowStyle, FALSE);
    SetWindowPos(window, HWND_NOTOPMOST, windowed.left, windowed.top, windowed.right - windowed.left,
                 windowed.bottom - windowed.top, SWP_FRAMECHANGED);
    PumpFor(100);
    EXPECT_TRUE(NetState(observer_, id).empty());
    ASSERT_TRUE(XGetWindowAttributes(observer_, id, &attributes));
    EXPECT_EQ(attributes.x, 60);
    EXPECT_EQ(attributes.y, 70);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 240);
    // Our own moves open no move or size loop.
    EXPECT_EQ(CountSeen(window, WM_ENTERSIZEMOVE), 0u);
}

TEST_F(X11Test, SizingByAnotherProgramIsOneMoveAndSizeLoopEndingAtRest) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{100, 100, 420, 340}, "dragged window");
    // Changes right after mapping would be taken for the answer to it.
    PumpFor(300);
    const ::Window id = XWindowOf(window);
    // Steps closer together than the loop's quiet time, as a drag's are.
    for (int step = 1; step <= 4; ++step) {
        XResizeWindow(observer_, id, 320 + 20 * step, 240 + 15 * step);
        XFlush(observer_);
        PumpFor(40);
    }
    EXPECT_EQ(CountSeen(window, WM_ENTERSIZEMOVE), 1u);
    EXPECT_EQ(CountSeen(window, WM_SIZING), 4u);
    EXPECT_EQ(CountSeen(window, WM_MOVING), 0u);
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.hwnd == window && m.message == WM_EXITSIZEMOVE; }));
    EXPECT_EQ(CountSeen(window, WM_EXITSIZEMOVE), 1u);
    // The window follows the drag; the last WM_SIZING came with the bottom-right corner.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    const auto sizing =
        std::find_if(Seen().rbegin(), Seen().rend(), [](const MSG& m) { return m.message == WM_SIZING; });
    EXPECT_EQ(sizing->wParam, WMSZ_BOTTOMRIGHT);

    // A move alone is WM_MOVING; the loop also ends for it, once.
    Seen().clear();
    XMoveWindow(observer_, id, 150, 120);
    XFlush(observer_);
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.hwnd == window && m.message == WM_EXITSIZEMOVE; }));
    PumpFor(250);
    EXPECT_EQ(CountSeen(window, WM_ENTERSIZEMOVE), 1u);
    EXPECT_EQ(CountSeen(window, WM_MOVING), 1u);
    EXPECT_EQ(CountSeen(window, WM_SIZING), 0u);
    EXPECT_EQ(CountSeen(window, WM_EXITSIZEMOVE), 1u);
    RECT screen{};
    GetWindowRect(window, &screen);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 150);
    EXPECT_EQ(origin.y, 120);
}

TEST_F(X11Test, AWindowDestroyedDuringALoopGetsNoMoreOfIt) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{100, 100, 420, 340}, "short-lived window");
    PumpFor(300);
    const ::Window id = XWindowOf(window);
    XResizeWindow(observer_, id, 400, 300);
    XFlush(observer_);
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.hwnd == window && m.message == WM_SIZING; }));
    // Changes already on their way for the window arrive after it is gone.
    XResizeWindow(observer_, id, 420, 315);
    XFlush(observer_);
    DestroyWindow(window);
    PumpFor(300);
    EXPECT_EQ(CountSeen(window, WM_EXITSIZEMOVE), 0u);
    EXPECT_EQ(CountSeen(window, WM_SIZING), 1u);
}

TEST_F(X11Test, AutoRepeatedKeysArriveAsRepeats) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, "repeat window");
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.message == WM_PAINT && m.hwnd == window; }));
    XSetInputFocus(observer_, XWindowOf(window), RevertToParent, CurrentTime);
    const KeyCode f = XKeysymToKeycode(observer_, XK_f);
    // A held key: past the repeat delay the server sends it pressed again and again before its
    // one release.
    XTestFakeKeyEvent(observer_, f, True, CurrentTime);
    XFlush(observer_);
    PumpFor(1200);
    XTestFakeKeyEvent(observer_, f, False, CurrentTime);
    XFlush(observer_);
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.message == WM_KEYUP && m.hwnd == window; }));
    std::vector<bool> repeats;
    for (const MSG& m : Seen()) {
        if (m.hwnd == window && m.message == WM_KEYDOWN && m.wParam == 'F') {
            repeats.push_back((static_cast<DWORD_PTR>(m.lParam) >> 30) & 1);
        }
    }
    ASSERT_GE(repeats.size(), 2u) << "the server did not repeat the held key";
    EXPECT_FALSE(repeats.front());
    EXPECT_TRUE(std::all_of(repeats.begin() + 1, repeats.end(), [](bool repeat) { return repeat; }));
    EXPECT_EQ(CountSeen(window, WM_KEYUP), 1u);
}

}  // namespace
}  // namespace driftglow::x11_testing
