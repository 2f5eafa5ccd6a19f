// The recording window class and the clean-up of the window tests.
#include "tests/platform_win32/window_test_support.h"

#include <algorithm>

namespace driftglow::win32::testing {
namespace {

// Records before passing the message on. Messages sent from inside DefWindowProcA are thus listed
// after the one that caused them, the order the menu tests compare.
LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SeenMessages().push_back(SeenMessage{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// SetUp calls this for each test. Registering a name that already exists fails on Win32, and the
// result is ignored because the first registration still serves.
void RegisterOnce(const char* name, UINT style) {
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

}  // namespace

// Returns the one shared list by reference, so the window procedure appends to it and tests clear
// it in place.
std::vector<SeenMessage>& SeenMessages() {
    static std::vector<SeenMessage> seen;
    return seen;
}

// Keeps the order of arrival and repeats, so results can be compared with an exact sequence.
std::vector<UINT> SeenOf(std::initializer_list<UINT> interesting) {
    std::vector<UINT> result;
    for (const SeenMessage& seen : SeenMessages()) {
        if (std::find(interesting.begin(), interesting.end(), seen.message) != interesting.end()) {
            result.push_back(seen.message);
        }
    }
    return result;
}

std::vector<HWND> WindowsThatSaw(UINT message) {
    std::vector<HWND> result;
    for (const SeenMessage& seen : SeenMessages()) {
        if (seen.message == message) result.push_back(seen.window);
    }
    return result;
}

void WindowTest::SetUp() {
    // The two classes differ in CS_DBLCLKS alone, without which a window gets no double-click
    // messages.
    RegisterOnce("RecordingClass", CS_HREDRAW | CS_VREDRAW);
    RegisterOnce("RecordingDoubleClickClass", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    SeenMessages().clear();
}

void WindowTest::TearDown() {
    for (HWND window : windows_) {
        // A test may have destroyed the window itself, or it may have gone along with its owner.
        if (IsWindow(window)) DestroyWindow(window);
    }
    MSG message;
    // Discards leftovers without dispatching them, so they can't reach the next test. The record
    // is cleared last because destroying windows adds to it.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {}
    SeenMessages().clear();
}

// The rectangle is the client area wanted, in screen coordinates. AdjustWindowRect grows it by the
// frame of the style, so {100, 200, 420, 440} gives a client area of 320 by 240 whatever the
// frame's width.
HWND WindowTest::MakeWindow(DWORD style, RECT client, HWND owner, bool doubleClicks) {
    AdjustWindowRect(&client, style, FALSE);
    const HWND window = CreateWindowExA(0, doubleClicks ? "RecordingDoubleClickClass" : "RecordingClass", "test", style,
                                        client.left, client.top, client.right - client.left, client.bottom - client.top,
                                        owner, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
}

// Also handles messages posted while it runs, such as characters from TranslateMessage, since the
// loop goes on until the queue is empty. WM_QUIT ends it early: it is returned as the last entry
// but not dispatched, and anything behind it stays queued.
std::vector<MSG> WindowTest::Pump() {
    std::vector<MSG> taken;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(message);
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return taken;
}

void WindowTest::Feed(display::WindowEvent event) { display::testing::FeedEvent(event); }

}  // namespace driftglow::win32::testing
