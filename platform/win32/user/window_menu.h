// Opening a window's menu as a popup, for the windowing code that sees the right click, the Menu
// key or Shift+F10.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// Shows the window menu of `window` at a screen position and returns the chosen item's id, or 0.
UINT ShowWindowMenu(HWND window, POINT where);
// The menu as DefWindowProcA opens it for WM_CONTEXTMENU: at the screen position in `where`,
// or at the client area's corner when it is -1 (the keyboard), between WM_ENTERMENULOOP and
// WM_EXITMENULOOP; the chosen item is posted as WM_SYSCOMMAND.
void TrackWindowMenu(HWND window, LPARAM where);
// Forgets the menu of a destroyed window.
void ForgetWindowMenu(HWND window);

}  // namespace driftglow::win32
