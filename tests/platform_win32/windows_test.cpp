// Windows: creation messages and rectangles, styles, moving, destruction of owned windows and
// children, children of a foreign window, WM_CLOSE.
#include <gtest/gtest.h>

#include "tests/platform_win32/window_test_support.h"

namespace driftglow::win32::testing {
namespace {

// 0x00040000, the sizing frame, is the bit behind the frame width that the AdjustWindowRect test
// adds on every side.
constexpr DWORD kSaverWindowStyle = 0x90CE0000;  // popup, visible, caption, system menu, frame, minimize box
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE;

class WindowsTest : public WindowTest {};

// RECT has no comparison operator of its own, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
    // WS_VISIBLE in the style is what brings WM_SHOWWINDOW into the creation sequence. Nothing is
    // pumped here, so the expected messages must arrive while the window is being created. SeenOf
    // drops the messages not listed, so others may come in between.
    MakeWindow(kSaverWindowStyle, RECT{50, 50, 370, 290});
    EXPECT_EQ(SeenOf({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
}

TEST_F(WindowsTest, AdjustedRectangleGivesTheAskedClientArea) {
    struct Case {
        DWORD style;
        RECT client;
    };
    // The cases take a sizing frame with caption, no frame at all, a caption with a thin border,
    // and a thin border alone at negative coordinates.
    const Case cases[] = {
        {kSaverWindowStyle, RECT{50, 50, 370, 290}},
        {kFullScreenStyle, RECT{0, 0, 1024, 768}},
        {WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{10, 20, 110, 220}},
        {WS_POPUP | WS_BORDER, RECT{-5, -5, 5, 5}},
    };
    for (const Case& test : cases) {
        const HWND window = MakeWindow(test.style, test.client);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        // Client coordinates start at zero, so right and bottom are the width and height. The
        // client {10, 20, 110, 220} must give 100 and 200.
        EXPECT_EQ(client.right, test.client.right - test.client.left);
        EXPECT_EQ(client.bottom, test.client.bottom - test.client.top);
        POINT origin{0, 0};
        // Client (0, 0) must land on the requested corner of the screen, which shows that the
        // frame was added outside the client area and did not shift it.
        ClientToScreen(window, &origin);
        EXPECT_EQ(origin.x, test.client.left);
        EXPECT_EQ(origin.y, test.client.top);
        RECT windowRect{};
        GetWindowRect(window, &windowRect);
        RECT adjusted = test.client;
        // AdjustWindowRect changes its argument in place, hence the copy. FALSE says that the
        // window has no menu bar, which would add height at the top.
        AdjustWindowRect(&adjusted, test.style, FALSE);
        EXPECT_TRUE(SameRect(windowRect, adjusted));
    }
}

TEST_F(WindowsTest, AdjustWindowRectAddsCaptionAndFrame) {
    RECT rect{50, 50, 370, 290};
    AdjustWindowRect(&rect, kSaverWindowStyle, FALSE);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    // The frame widens all four sides and the caption only the top. With a frame of 4 and a
    // caption of 19, for instance, the result would be {46, 27, 374, 294}.
    EXPECT_TRUE(
        SameRect(rect, RECT{50 - frame, 50 - frame - GetSystemMetrics(SM_CYCAPTION), 370 + frame, 290 + frame}));
    RECT popup{0, 0, 10, 10};
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_TRUE(SameRect(popup, RECT{0, 0, 10, 10}));
}

TEST_F(WindowsTest, StyleChangeTakesEffectOnTheFrameAtFrameChanged) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{50, 50, 370, 290});
    RECT before{};
    GetWindowRect(window, &before);
    // SetWindowLongA gives back the style it replaces. The LONG is cast because a style with the
    // WS_POPUP bit set is negative as a signed value.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(window, GWL_STYLE, kFullScreenStyle)), kSaverWindowStyle);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), kFullScreenStyle);
    RECT client{};
    GetClientRect(window, &client);
    // The new style is stored but the frame has not been recalculated, so the client width is
    // still 370 - 50 = 320.
    EXPECT_EQ(client.right, 320);
    // SWP_FRAMECHANGED makes the window work out its frame again. The new style has none, so the
    // whole 1024 by 768 becomes client area. SWP_NOZORDER is left out on purpose: with it
    // HWND_TOPMOST would be ignored and WS_EX_TOPMOST would not be set.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 1024, 768, SWP_FRAMECHANGED);
    GetClientRect(window, &client);
    EXPECT_TRUE(SameRect(client, RECT{0, 0, 1024, 768}));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(WindowsTest, SetWindowPosReportsMoveAndSizeOnlyWhenTheyChange) {
    const HWND window = MakeWindow(kFullScreenStyle, RECT{0, 0, 100, 100});
    Pump();
    // Creation has already recorded moves and sizes. They are dropped after pumping, so that what
    // is compared below comes from SetWindowPos alone.
    SeenMessages().clear();
    // SWP_NOSIZE makes the zero width and height meaningless, so the window stays 100 by 100 and
    // no WM_SIZE may follow.
    SetWindowPos(window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(SeenOf({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
    SeenMessages().clear();
    // The position repeats the current (10, 10) and only the width changes, from 100 to 200, so
    // WM_SIZE must come without WM_MOVE.
    SetWindowPos(window, nullptr, 10, 10, 200, 100, SWP_NOZORDER);
    EXPECT_EQ(SeenOf({WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_SIZE}));
}

TEST_F(WindowsTest, DestroyingAWindowDestroysItsOwnedWindowsFirst) {
    const HWND first = MakeWindow(kFullScreenStyle, RECT{0, 0, 100, 100});
    const HWND second = MakeWindow(kFullScreenStyle, RECT{100, 0, 200, 100}, first);
    const HWND third = MakeWindow(kFullScreenStyle, RECT{200, 0, 300, 100}, first);
    EXPECT_EQ(GetWindow(second, GW_OWNER), first);
    SeenMessages().clear();
    EXPECT_TRUE(DestroyWindow(first));
    // The owned windows go in the order of their creation, and the owner gets its WM_DESTROY after
    // both of them.
    EXPECT_EQ(WindowsThatSaw(WM_DESTROY), (std::vector<HWND>{second, third, first}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(IsWindow(third));
}

TEST_F(WindowsTest, CloseByDefaultDestroysTheWindow) {
    const HWND window = MakeWindow(kFullScreenStyle, RECT{0, 0, 100, 100});
    display::WindowEvent close;
    close.kind = display::WindowEvent::Kind::Close;
    close.window = window;
    // The event enters on the display side. Pump then has to read and dispatch the resulting
    // WM_CLOSE before anything is destroyed.
    Feed(close);
    Pump();
    EXPECT_EQ(SeenOf({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowsTest, ChildOfAForeignWindowTakesItsSizeAndDiesWithIt) {
    const HWND foreign = display::testing::AddForeignWindow(RECT{300, 200, 452, 312});
    RECT parentClient{};
    ASSERT_TRUE(GetClientRect(foreign, &parentClient));
    EXPECT_TRUE(SameRect(parentClient, RECT{0, 0, 152, 112}));
    // The child is placed relative to the parent's client area, so (0, 0) with the parent's client
    // size of 152 by 112 covers it exactly.
    const HWND child = CreateWindowExA(0, "RecordingClass", "preview", WS_CHILD | WS_VISIBLE, 0, 0, parentClient.right,
                                       parentClient.bottom, foreign, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // This window does not come from MakeWindow, so the test enters it in the fixture's list
    // itself.
    windows_.push_back(child);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    // The child's origin is the foreign window's corner, (300, 200) on the screen.
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 200);
    display::testing::RemoveForeignWindow(foreign);
    Pump();
    // Only windows of the recording class are seen, so the foreign window itself does not appear
    // in the list.
    EXPECT_EQ(WindowsThatSaw(WM_DESTROY), (std::vector<HWND>{child}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(foreign));
}

TEST_F(WindowsTest, ChildOfANumberThatIsNoWindowFails) {
    RECT client{};
    EXPECT_FALSE(GetClientRect(reinterpret_cast<HWND>(4242), &client));
    EXPECT_EQ(CreateWindowExA(0, "RecordingClass", "", WS_CHILD, 0, 0, 10, 10, reinterpret_cast<HWND>(4242), nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // The error code is read straight after the failed creation, because a later call could
    // overwrite it.
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowsTest, MinimizeAndRestoreReportTheirSizes) {
    const HWND window = MakeWindow(kSaverWindowStyle, RECT{50, 50, 370, 290});
    // Creation sends a WM_SIZE of its own, which would otherwise stand first in the list of sizes.
    SeenMessages().clear();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    std::vector<WPARAM> sizes;
    for (const SeenMessage& seen : SeenMessages()) {
        // For WM_SIZE, wParam tells the kind of change. Keeping each one in order means that a
        // surplus or repeated WM_SIZE fails the comparison too.
        if (seen.message == WM_SIZE) sizes.push_back(seen.wParam);
    }
    EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
}

// What a window procedure that keeps its creation parameter as user data saw: the message, the
// user data then and, for the creation messages, the creation parameter.
struct UserDataSeen {
    UINT message;
    LONG_PTR userData;
    LPVOID createParam;
    // Lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const UserDataSeen&) const = default;
};

// A window procedure is a plain function without access to the fixture, so it shares this one log
// with the test. The test has to clear it before each window.
std::vector<UserDataSeen>& UserDataLog() {
    static std::vector<UserDataSeen> log;
    return log;
}

LRESULT CALLBACK KeepCreateParam(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LPVOID param = nullptr;
    // lParam points to a CREATESTRUCTA only for these two messages; for others the cast would read
    // something unrelated.
    if (message == WM_NCCREATE || message == WM_CREATE) {
        param = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        // WM_NCCREATE comes before WM_CREATE, so storing the parameter here makes it available to
        // every later message in the log.
        if (message == WM_NCCREATE) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(param));
    }
    if (message == WM_NCCREATE || message == WM_CREATE || message == WM_DESTROY || message == WM_NCDESTROY) {
        // The user data is read back from the window after the store above, so the WM_NCCREATE
        // entry already holds the new value.
        UserDataLog().push_back({message, GetWindowLongPtrA(window, GWLP_USERDATA), param});
    }
    // WM_NCCREATE has to reach the default procedure, whose nonzero result lets the creation go
    // on.
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WindowsTest, CreationParameterKeptAsUserDataLastsUntilTheWindowIsGone) {
    WNDCLASSA keeping{};
    keeping.lpfnWndProc = KeepCreateParam;
    keeping.lpszClassName = "KeepingClass";
    RegisterClassA(&keeping);
    int owner = 0, other = 0;
    // Two distinct addresses and null; the integers are never read through them.
    for (void* param : {static_cast<void*>(&owner), static_cast<void*>(&other), static_cast<void*>(nullptr)}) {
        UserDataLog().clear();
        const auto data = reinterpret_cast<LONG_PTR>(param);
        const HWND window =
            CreateWindowExA(0, "KeepingClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, param);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), data);
        // Setting gives back the value it replaces.
        EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 7), data);
        // The original value goes back before the window is destroyed, since the two destruction
        // messages are expected to find it.
        EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, data), 7);
        ASSERT_TRUE(DestroyWindow(window));
        // Once the window is gone its handle no longer leads to user data, and the query gives 0.
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
        const std::vector<UserDataSeen> expected = {{WM_NCCREATE, data, param},
                                                    {WM_CREATE, data, param},
                                                    {WM_DESTROY, data, nullptr},
                                                    {WM_NCDESTROY, data, nullptr}};
        EXPECT_EQ(UserDataLog(), expected);
    }
}

TEST_F(WindowsTest, CreateFailsWhenCreateReturnsMinusOne) {
    WNDCLASSA refusing{};
    // The lambda captures nothing, so it converts to a window procedure. Returning -1 for
    // WM_CREATE makes the system destroy the half-made window, and CreateWindowExA returns null.
    refusing.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
    };
    refusing.lpszClassName = "RefusingClass";
    RegisterClassA(&refusing);
    // A class name can be registered once; the second attempt returns 0 and leaves the first
    // registration in force.
    EXPECT_EQ(RegisterClassA(&refusing), 0);
    // Class names are matched without regard to case, so this spelling finds RefusingClass.
    EXPECT_EQ(CreateWindowExA(0, "refusingclass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

}  // namespace
}  // namespace driftglow::win32::testing
