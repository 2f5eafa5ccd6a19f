// The x11 test fixture.
#include "platform/display/backend.h"
#include "tests/platform_display/x11/x11_fixture.h"
#include "tests/support/message_pump.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace driftglow::x11_testing {
namespace {

// Records each message that reaches a window of the test class in one process-wide list, then lets
// default handling run. The pump dispatches queued messages and searches that list, so a test can
// look for a message and afterwards check the order of all of them. SetUp has to open observer_
// and register the class before windows are made or looked up, and it empties the list for each
// test that is not skipped.
LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Seen().push_back(MSG{window, message, wParam, lParam, 0, {}});
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::vector<MSG>& Seen() {
    static std::vector<MSG> seen;
    return seen;
}

void X11Test::SetUp() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        GTEST_SKIP() << "no X server: DISPLAY is not set (scripts/test.sh runs these under Xvfb)";
    observer_ = XOpenDisplay(nullptr);
    if (observer_ == nullptr) GTEST_SKIP() << "the X server of DISPLAY=" << name << " cannot be opened";
    ASSERT_STREQ(display::CurrentBackend().Name(), "x11");
    WNDCLASSA windowClass{};
    // Without CS_DBLCLKS a second quick click would arrive as another WM_LBUTTONDOWN, not as
    // WM_LBUTTONDBLCLK.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Recording;
    windowClass.lpszClassName = "X11TestClass";
    RegisterClassA(&windowClass);
    Seen().clear();
}

void X11Test::TearDown() {
    for (HWND window : windows_) {
        // A test may have destroyed the window itself, or lost it together with its parent.
        if (IsWindow(window)) DestroyWindow(window);
    }
    PumpFor(50);
    // TearDown also runs after a skipped SetUp, when there may be no connection.
    if (observer_ != nullptr) XCloseDisplay(observer_);
}

HWND X11Test::MakeWindow(DWORD style, RECT client, const char* caption) {
    AdjustWindowRect(&client, style, FALSE);
    const HWND window =
        CreateWindowExA(0, "X11TestClass", caption, style, client.left, client.top, client.right - client.left,
                        client.bottom - client.top, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
}

bool X11Test::PumpUntil(const std::function<bool(const MSG&)>& wanted, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Starts at 0, so messages recorded before the call count too; kept across rounds, so `wanted`
    // sees each message once and may count matches.
    std::size_t checked = 0;
    while (std::chrono::steady_clock::now() < end) {
        DispatchQueuedMessages();
        for (; checked < Seen().size(); ++checked) {
            if (wanted(Seen()[checked])) return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

void X11Test::PumpFor(int milliseconds) {
    PumpUntil([](const MSG&) { return false; }, milliseconds / 1000.0);
}

::Window X11Test::XWindowOf(HWND window) {
    char caption[256] = {};
    // The caption is the only link between both sides, so windows alive together need different
    // captions.
    GetWindowTextA(window, caption, sizeof caption);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    XQueryTree(observer_, DefaultRootWindow(observer_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(observer_, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, caption) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

std::uint32_t X11Test::ScreenPixel(int x, int y) {
    XImage* image = XGetImage(observer_, DefaultRootWindow(observer_), x, y, 1, 1, AllPlanes, ZPixmap);
    // No real pixel equals this value, since those are masked to 24 bits.
    if (image == nullptr) return 0xFFFFFFFF;
    const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

}  // namespace driftglow::x11_testing
