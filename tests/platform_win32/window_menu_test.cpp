// The window menu: items appended to a window's menu, their check marks, the popup's choice, and
// the right click, Menu key and Shift+F10 that open it through DefWindowProcA.
#include <gtest/gtest.h>

#include "platform/win32/dialog_testing.h"
#include "platform/win32/menu.h"
#include "window_menu.h"
#include "tests/platform_win32/window_test_support.h"

namespace driftglow::win32::testing {
namespace {

using Kind = display::WindowEvent::Kind;

TEST(WindowMenuTest, AppendedItemsAreCheckedAndChosen) {
    // An invented handle is enough here, since menus are looked up by handle. Forgetting it first
    // clears whatever an earlier run may have kept under the same value.
    const HWND window = reinterpret_cast<HWND>(0x1230);
    ForgetWindowMenu(window);
    const HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    // Asking again gives the same menu, so items appended through one call are seen by the next.
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    // Counted rather than assumed, so the checks below hold whatever items a fresh window menu
    // starts with. The first appended item, the separator, then sits at position defaults.
    const int defaults = GetMenuItemCount(menu);
    EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 137, "Jellyfish Settings\tA/a"));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 138, "Always On Top\tF4"));
    EXPECT_EQ(GetMenuItemCount(menu), defaults + 3);
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(defaults), MF_BYPOSITION), MF_SEPARATOR);

    // CheckMenuItem returns the state before the change, which is why checking yields MF_UNCHECKED
    // and unchecking yields MF_CHECKED. An unknown command and a handle that is no menu both yield
    // -1.
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(0x10), 138, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 1, "x"));
    EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);

    // Scripts one answer for the popup. The first ShowWindowMenu uses it up, so the second finds
    // none and reports 0, no choice.
    ChooseMenuItem(137);
    EXPECT_EQ(ShowWindowMenu(window, {10, 10}), 137u);
    EXPECT_EQ(ShowWindowMenu(window, {10, 10}), 0u);

    // TRUE drops the changed menu and returns null. The next call with FALSE builds a new one that
    // has the default items and none of the three appended.
    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window, FALSE)), defaults);
    ForgetWindowMenu(window);
}

class WindowMenuPopupTest : public WindowTest {
protected:
    // A scripted choice that no menu used up would otherwise answer a popup in a later test.
    void TearDown() override {
        ResetDialogs();
        WindowTest::TearDown();
    }
    // Queues one input event at client position (30, 40). No message reaches the window until Pump
    // runs. For keys, shift is the state reported along with the event.
    static void Input(HWND window, Kind kind, unsigned button, unsigned key, bool shift) {
        display::WindowEvent event;
        event.kind = kind;
        event.window = window;
        event.x = 30;
        event.y = 40;
        event.button = button;
        event.virtualKey = key;
        event.scanCode = 20 + (key & 0x7F);
        event.shift = shift;
        Feed(event);
    }
};

// What a person does in the window, and whether the menu opens: at the pointer (in screen
// coordinates) for the mouse, -1 for the keyboard.
TEST_F(WindowMenuPopupTest, RightClickMenuKeyAndShiftF10OpenTheMenuAndTheChoiceComesAsWmSysCommand) {
    struct Action {
        const char* name;
        Kind kind;
        unsigned button;
        unsigned key;
        bool shift;
        LPARAM contextMenuAt;  // 0: no menu
    };
    constexpr LPARAM kKeyboard = -1;
    // MakeWindow places the client area's corner at (100, 200), so client position (30, 40) is
    // (130, 240) on the screen.
    const LPARAM atPointer = MAKELPARAM(100 + 30, 200 + 40);
    // The edge of the press matters: the right button and the Menu key open the menu on release,
    // Shift+F10 on the press. The last four rows are near misses: the opposite edge, another
    // button, and F10 without Shift.
    const Action actions[] = {
        {"right button released", Kind::ButtonUp, 3, 0, false, atPointer},
        {"Menu key released", Kind::KeyUp, 0, VK_APPS, false, kKeyboard},
        {"Shift+F10 pressed", Kind::KeyDown, 0, VK_F10, true, kKeyboard},
        {"right button pressed", Kind::ButtonDown, 3, 0, false, 0},
        {"left button released", Kind::ButtonUp, 1, 0, false, 0},
        {"F10 alone", Kind::KeyDown, 0, VK_F10, false, 0},
        {"Menu key pressed", Kind::KeyDown, 0, VK_APPS, false, 0},
    };
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 200, 420, 440});
    AppendMenuA(GetSystemMenu(window, FALSE), MF_STRING, 138, "Always On Top\tF4");
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        // Handles what creating the window or the previous round left in the queue before the
        // record is cleared, so that what is seen belongs to this action.
        Pump();
        SeenMessages().clear();
        ChooseMenuItem(138);
        Input(window, action.kind, action.button, action.key, action.shift);
        Pump();
        const std::vector<UINT> menuMessages =
            SeenOf({WM_CONTEXTMENU, WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_SYSCOMMAND});
        if (action.contextMenuAt == 0) {
            EXPECT_TRUE(menuMessages.empty());
            // The choice scripted above is still waiting, which proves that no menu asked for it.
            // It has to be dropped, or the next round would start with two.
            EXPECT_EQ(PendingScripts(), 1u);
            ResetDialogs();
            continue;
        }
        // The command comes after WM_EXITMENULOOP, so the window handles the choice once the menu
        // loop is over.
        EXPECT_EQ(menuMessages, (std::vector<UINT>{WM_CONTEXTMENU, WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_SYSCOMMAND}));
        EXPECT_EQ(PendingScripts(), 0u);
        for (const SeenMessage& seen : SeenMessages()) {
            if (seen.message == WM_CONTEXTMENU) {
                EXPECT_EQ(seen.wParam, reinterpret_cast<WPARAM>(window));
                EXPECT_EQ(seen.lParam, action.contextMenuAt);
            }
            if (seen.message == WM_SYSCOMMAND) {
                EXPECT_EQ(seen.wParam, 138u);
            }
        }
    }
}

// All four events are read before the first message is handled, as on a busy saver: the key
// state GetKeyState reports is still that of the message being handled.
TEST_F(WindowMenuPopupTest, ShiftF10OpensTheMenuWhenShiftIsReleasedBeforeF10IsHandled) {
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    // 0 scripts a menu closed without a choice. PendingScripts falling to 0 then shows that the
    // menu did open.
    ChooseMenuItem(0);
    // The shift flag on the two Shift events is the state before the event: false as the key goes
    // down, true as it comes up.
    Input(window, Kind::KeyDown, 0, VK_LSHIFT, false);
    Input(window, Kind::KeyDown, 0, VK_F10, true);
    Input(window, Kind::KeyUp, 0, VK_LSHIFT, true);
    Input(window, Kind::KeyUp, 0, VK_F10, false);
    Pump();
    EXPECT_EQ(SeenOf({WM_CONTEXTMENU}).size(), 1u);
    EXPECT_EQ(PendingScripts(), 0u);
    // GetKeyState sets the high bit while a key is down, which makes the SHORT negative; 0 or more
    // means both keys are up again once their releases have been handled.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_F10), 0);
}

TEST_F(WindowMenuPopupTest, NothingIsPostedWhenTheMenuClosesWithoutAChoice) {
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    ChooseMenuItem(0);
    Input(window, Kind::ButtonUp, 3, 0, false);
    Pump();
    // The pair of loop messages shows that the menu opened and closed, so the absent WM_SYSCOMMAND
    // is due to the missing choice and not to a missing menu.
    EXPECT_EQ(SeenOf({WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_SYSCOMMAND}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
}

// A window without a window menu (the full-screen popup) opens none; a child hands the request
// to its parent, whose menu opens.
TEST_F(WindowMenuPopupTest, OnlyWindowsWithAWindowMenuOpenItAndChildrenAskTheirParent) {
    // WS_OVERLAPPEDWINDOW includes WS_SYSMENU, the style that gives a window its menu; WS_POPUP
    // alone does not.
    const HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    const HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 200, 400, 400});
    // Created without MakeWindow and so not in the fixture's list; it goes when its parent is
    // destroyed.
    const HWND child = CreateWindowExA(0, "RecordingClass", "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    Pump();
    SeenMessages().clear();
    ChooseMenuItem(138);
    Input(popup, Kind::ButtonUp, 3, 0, false);
    Pump();
    EXPECT_TRUE(SeenOf({WM_ENTERMENULOOP, WM_SYSCOMMAND}).empty());
    // The popup left the scripted choice unused, and the click on the child below takes it without
    // scripting another.
    EXPECT_EQ(PendingScripts(), 1u);

    Input(child, Kind::ButtonUp, 3, 0, false);
    Pump();
    // The record isn't cleared between the two clicks, so the popup's own WM_CONTEXTMENU comes
    // first, then the child's and the parent's as the request moves up. The command goes to the
    // parent, the owner of the menu.
    EXPECT_EQ(WindowsThatSaw(WM_CONTEXTMENU), (std::vector<HWND>{popup, child, parent}));
    EXPECT_EQ(WindowsThatSaw(WM_SYSCOMMAND), (std::vector<HWND>{parent}));
}

TEST_F(WindowMenuPopupTest, ADestroyedWindowsMenuIsForgotten) {
    const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
    const HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuA(menu, MF_STRING, 138, "Always On Top\tF4");
    DestroyWindow(window);
    // The old handle must count as no menu from now on: both calls fail with -1 instead of
    // reaching the items it used to hold.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_CHECKED), static_cast<DWORD>(-1));
}

}  // namespace
}  // namespace driftglow::win32::testing
