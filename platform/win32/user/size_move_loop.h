// The move or size loop of a window that the window manager drags: the first change it makes
// sends WM_ENTERSIZEMOVE, each change WM_MOVING or WM_SIZING with the proposed window rectangle
// and then moves the window there (the window is its own outline), and the display's word that
// the loop is over sends WM_EXITSIZEMOVE. The message queue calls these for the display's events.
#pragma once

#include "user/window_table.h"

namespace driftglow::win32 {

// The window manager put the window's client area at `client` (screen coordinates).
void WindowManagerChanged(Window& window, const RECT& client);
// The window manager's loop for this window is over.
void SizeMoveEnded(HWND window);

}  // namespace driftglow::win32
