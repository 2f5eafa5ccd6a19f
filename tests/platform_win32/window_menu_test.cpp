// The window menu: items appended to a window's menu, their check marks, and the popup's choice.
#include <gtest/gtest.h>

#include "platform/win32/dialog_testing.h"
#include "platform/win32/menu.h"
#include "platform/win32/window_menu.h"

namespace {

namespace testing = driftglow::win32::testing;

TEST(WindowMenuTest, AppendedItemsAreCheckedAndChosen) {
    const HWND window = reinterpret_cast<HWND>(0x1230);
    driftglow::win32::ForgetWindowMenu(window);
    const HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    const int defaults = GetMenuItemCount(menu);
    EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 137, "Jellyfish Settings\tA/a"));
    EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 138, "Always On Top\tF4"));
    EXPECT_EQ(GetMenuItemCount(menu), defaults + 3);
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(defaults), MF_BYPOSITION), MF_SEPARATOR);

    EXPECT_EQ(CheckMenuItem(menu, 138, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(reinterpret_cast<HMENU>(0x10), 138, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 1, "x"));
    EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);

    testing::ChooseMenuItem(137);
    EXPECT_EQ(driftglow::win32::ShowWindowMenu(window, {10, 10}), 137u);
    EXPECT_EQ(driftglow::win32::ShowWindowMenu(window, {10, 10}), 0u);

    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window, FALSE)), defaults);
    driftglow::win32::ForgetWindowMenu(window);
}

}  // namespace
