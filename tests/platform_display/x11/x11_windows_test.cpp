// Windows on a real X server: what other clients see of them, real input arriving as messages
// (XTest), children of a foreign window and its disappearance, and the monitors.
#include "tests/platform_display/x11/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>

namespace driftglow::x11_testing {
namespace {

// Checks the window layer from both ends: some tests act through Win32 calls and read the result
// over observer_, others act over observer_ and read the messages or answers that the layer gives.
// The two are separate connections to the server, so requests of the observer are flushed or
// synced, and the layer is given time to pump, before the other end is examined. A foreign
// window's HWND is its X id cast to a handle, while the layer's own windows are found through
// XWindowOf by their caption.
constexpr DWORD kSaverWindowStyle = 0x90CE0000;

std::string WindowClassOf(Display* display, ::Window window) {
    XClassHint hint{};
    // A window without the class property gives an empty name, which matches no expected class.
    // Otherwise Xlib allocates both strings separately, so each is freed on its own after the name
    // is copied.
    if (!XGetClassHint(display, window, &hint)) return "";
    std::string name = hint.res_name ? hint.res_name : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

TEST_F(X11Test, TopLevelWindowIsAnXWindowWithItsClientAreaClassAndCaption) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{50, 50, 370, 290}, "Glimmerdeep x11 window");
    ASSERT_NE(window, nullptr);
    PumpFor(100);
    const ::Window id = XWindowOf(window);
    ASSERT_NE(id, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(observer_, id, &attributes));
    // The X window is the client area alone: 370 - 50 = 320 wide and 290 - 50 = 240 high, with
    // nothing added for caption or border.
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 240);
    EXPECT_EQ(attributes.map_state, IsViewable);
    int x = 0, y = 0;
    ::Window child = 0;
    // The x and y of the attributes are relative to the parent, so the origin is translated to
    // root coordinates, which hold whatever the parent is.
    XTranslateCoordinates(observer_, id, DefaultRootWindow(observer_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(WindowClassOf(observer_, id), "driftglow");
    // A client that lists this protocol is asked by message to close; without it a window manager
    // can only cut its connection.
    Atom protocolsAtom = XInternAtom(observer_, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(observer_, id, &protocols, &count));
    EXPECT_TRUE(count == 1 && protocols[0] == protocolsAtom);
    XFree(protocols);
}

TEST_F(X11Test, MovingThroughTheLayerMovesTheXWindow) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 110}, "moved window");
    PumpFor(50);
    // A popup without a frame has the same window and client rectangle, so these numbers must
    // reach the server unchanged.
    SetWindowPos(window, HWND_TOPMOST, 200, 100, 300, 200, SWP_NOACTIVATE);
    PumpFor(100);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(observer_, XWindowOf(window), &attributes));
    EXPECT_EQ(attributes.x, 200);
    EXPECT_EQ(attributes.y, 100);
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
}

TEST_F(X11Test, RealKeysAndButtonsArriveAsMessages) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, "input window");
    // The first paint shows that the window is up. Setting the focus to a window that is not
    // viewable is an X error.
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.message == WM_PAINT && m.hwnd == window; }));
    // Keys sent through XTest go to the window with the focus, so it is set before the first of
    // them.
    XSetInputFocus(observer_, XWindowOf(window), RevertToParent, CurrentTime);
    // Screen point 130,140 in a window at 100,100 is client point 30,40, which the button messages
    // must carry.
    XTestFakeMotionEvent(observer_, -1, 130, 140, CurrentTime);
    const KeyCode a = XKeysymToKeycode(observer_, XK_a);
    XTestFakeKeyEvent(observer_, a, True, CurrentTime);
    XTestFakeKeyEvent(observer_, a, False, CurrentTime);
    XTestFakeButtonEvent(observer_, 1, True, CurrentTime);
    XTestFakeButtonEvent(observer_, 1, False, CurrentTime);
    XTestFakeButtonEvent(observer_, 1, True, CurrentTime);
    XTestFakeButtonEvent(observer_, 1, False, CurrentTime);
    XFlush(observer_);
    int buttonUps = 0;
    // The second release is the last event sent, so everything before it has been recorded once it
    // arrives. The counter works because PumpUntil shows each message to the predicate once.
    ASSERT_TRUE(PumpUntil([&](const MSG& m) { return m.message == WM_LBUTTONUP && ++buttonUps == 2; }));
    std::vector<UINT> order;
    for (const MSG& seen : Seen()) {
        if (seen.hwnd != window) continue;
        switch (seen.message) {
        case WM_KEYDOWN:
            // WM_KEYDOWN carries the virtual key, which is the capital letter even without Shift;
            // WM_CHAR carries the character typed.
            EXPECT_EQ(seen.wParam, static_cast<WPARAM>('A'));
            order.push_back(seen.message);
            break;
        case WM_CHAR:
            EXPECT_EQ(seen.wParam, static_cast<WPARAM>('a'));
            order.push_back(seen.message);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            EXPECT_EQ(GET_X_LPARAM(seen.lParam), 30);
            EXPECT_EQ(GET_Y_LPARAM(seen.lParam), 40);
            order.push_back(seen.message);
            break;
        case WM_KEYUP:
        case WM_LBUTTONUP: order.push_back(seen.message); break;
        default: break;
        }
    }
    // The second press is a double click because the class asks for them and both presses fall on
    // the same point in quick succession.
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                        WM_LBUTTONUP}));
}

TEST_F(X11Test, ChildOfAForeignWindowDiesWithIt) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(observer_, DefaultScreen(observer_));
    const ::Window foreign = XCreateWindow(observer_, DefaultRootWindow(observer_), 400, 300, 152, 112, 0,
                                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XMapWindow(observer_, foreign);
    // Waits until the server has made the window; the layer asks about it over its own connection
    // and could otherwise be early.
    XSync(observer_, False);
    const HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(foreign));
    RECT client{};
    ASSERT_TRUE(GetClientRect(parent, &client));
    EXPECT_EQ(client.right, 152);
    EXPECT_EQ(client.bottom, 112);
    const HWND child = CreateWindowExA(0, "X11TestClass", "preview", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                       client.bottom, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // Not made by MakeWindow, so it is listed by hand for TearDown to clean up if the test stops
    // early.
    windows_.push_back(child);
    PumpFor(50);
    ::Window root = 0, xParent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(observer_, foreign, &root, &xParent, &children, &count);
    // One child under the foreign window shows that the layer made a real X window inside it.
    EXPECT_EQ(count, 1u);
    if (children) XFree(children);

    // The server destroys the subwindows along with their parent, so the layer learns of the loss
    // only from the server and must turn it into WM_DESTROY and a dead handle.
    XDestroyWindow(observer_, foreign);
    XSync(observer_, False);
    EXPECT_TRUE(PumpUntil([&](const MSG& m) { return m.message == WM_DESTROY && m.hwnd == child; }));
    EXPECT_FALSE(IsWindow(child));
}

// The desktop window is the root window; a window made on it covers the screen without the
// window manager's frame (override-redirect) and stays below the other windows, as a picture on
// the root itself would.
TEST_F(X11Test, TheDesktopWindowIsTheRootAndWindowsOnItStayBelowTheOthers) {
    const ::Window rootId = DefaultRootWindow(observer_);
    const HWND desktop = GetDesktopWindow();
    ASSERT_EQ(desktop, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(rootId)));
    RECT screen{};
    ASSERT_TRUE(GetClientRect(desktop, &screen));
    EXPECT_EQ(screen.right, DisplayWidth(observer_, DefaultScreen(observer_)));
    EXPECT_EQ(screen.bottom, DisplayHeight(observer_, DefaultScreen(observer_)));

    // Mapped before the layer's window, which would normally go on top of it; the order found
    // below therefore has to come from the layer.
    const ::Window other = XCreateSimpleWindow(observer_, rootId, 10, 10, 50, 50, 0, 0, 0);
    XMapWindow(observer_, other);
    XSync(observer_, False);
    const HWND onRoot = CreateWindowExA(0, "X11TestClass", "desktop picture", WS_CHILD | WS_VISIBLE, 0, 0, screen.right,
                                        screen.bottom, desktop, nullptr, nullptr, nullptr);
    ASSERT_NE(onRoot, nullptr);
    windows_.push_back(onRoot);
    PumpFor(50);
    // XQueryTree lists the root's children from the bottom of the stack up; ours is the one
    // that covers the screen.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(observer_, rootId, &root, &parent, &children, &count);
    // Copied so that Xlib's list can be freed before the search.
    std::vector<::Window> stack(children, children + count);
    if (children) XFree(children);
    const auto ours = std::find_if(stack.begin(), stack.end(), [&](::Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(observer_, window, &attributes) && attributes.width == screen.right &&
               attributes.height == screen.bottom && attributes.map_state == IsViewable && attributes.override_redirect;
    });
    ASSERT_NE(ours, stack.end()) << "no viewable override-redirect window over the screen";
    // A smaller index means lower in the stack.
    EXPECT_LT(ours, std::find(stack.begin(), stack.end(), other));
    XDestroyWindow(observer_, other);
    XSync(observer_, False);
}

TEST_F(X11Test, NumbersThatAreNoWindowsAreRefused) {
    // X resource ids use at most 29 bits: 0x1FFFFFF0 still fits, while 0x7FFFFFFF does not.
    for (std::uintptr_t number : {std::uintptr_t{1}, std::uintptr_t{0x1FFFFFF0}, std::uintptr_t{0x7FFFFFFF}}) {
        RECT client{};
        // Asking the server about an id that is no window raises an X error, and Xlib's default
        // handler ends the process; here the call must simply fail.
        EXPECT_FALSE(GetClientRect(reinterpret_cast<HWND>(number), &client)) << number;
        EXPECT_EQ(CreateWindowExA(0, "X11TestClass", "", WS_CHILD, 0, 0, 10, 10, reinterpret_cast<HWND>(number),
                                  nullptr, nullptr, nullptr),
                  nullptr);
    }
}

TEST_F(X11Test, MonitorsAreThoseXRandRReports) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(observer_, DefaultRootWindow(observer_), True, &count);
    ASSERT_GT(count, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), count);
    for (int i = 0; i < count; ++i) {
        // XRandR gives position and size, RECT wants edges: a monitor 1920 wide at x 1920 has its
        // right edge at 3840.
        const RECT rect{monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                        monitors[i].y + monitors[i].height};
        // With this flag a rectangle on no monitor gives null instead of a substitute, so a
        // missing monitor is not hidden by another.
        const HMONITOR handle = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoA(handle, &info));
        EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, monitors[i].width);
        EXPECT_EQ(info.rcMonitor.bottom - info.rcMonitor.top, monitors[i].height);
        // XRandR may mark no monitor as primary; a single monitor must be the primary one all the
        // same.
        EXPECT_EQ((info.dwFlags & MONITORINFOF_PRIMARY) != 0, monitors[i].primary != 0 || count == 1);
    }
    XRRFreeMonitors(monitors);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
    // The test server's screen is 24-bit, and no mode change ever happens: every mode is 32-bit,
    // so no device picks a 16-bit back buffer that the screen would show banded.
    DWORD modes = 0;
    for (; EnumDisplaySettingsA(nullptr, modes, &mode); ++modes) EXPECT_EQ(mode.dmBitsPerPel, 32u) << "mode " << modes;
    // The loop above checks nothing if the first mode is already refused, so the count is checked
    // too.
    EXPECT_GT(modes, 0u);
    HDC dc = GetDC(nullptr);
    EXPECT_GE(GetDeviceCaps(dc, LOGPIXELSY), 48);
    ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace driftglow::x11_testing
