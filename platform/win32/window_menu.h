// Opening a window's menu as a popup, for the windowing code that sees the right click, the Menu
// key or Shift+F10.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// Shows the window menu of `window` at a screen position and returns the chosen item's id, or 0.
UINT ShowWindowMenu(HWND window, POINT where);
// Forgets the menu of a destroyed window.
void ForgetWindowMenu(HWND window);

}  // namespace driftglow::win32
