// The window menu (system menu) of a window: GetSystemMenu gives the window's copy, which the
// program may extend with AppendMenuA and whose items it may check. The layer opens it as a popup
// (a right click, the Menu key or Shift+F10 in the window); the chosen item reaches the window
// procedure as WM_SYSCOMMAND with the item's id.
#pragma once

#include "platform/win32/win_types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// The window's menu; bRevert TRUE restores the default items and returns NULL.
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// The item's previous check state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 when it does not exist.
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR ...), or (UINT)-1 when it does not exist.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int WINAPI GetMenuItemCount(HMENU hMenu);
