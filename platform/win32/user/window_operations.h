// Window changes shared by the windowing calls and the display's events: moving and sizing with
// their WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED, showing and hiding, and destruction.
#pragma once

#include "user/window_table.h"

namespace driftglow::win32 {

// SetWindowPos's work; also how a move or size by the window manager is recorded and reported.
void ApplyWindowPos(HWND window, WINDOWPOS position);
// Tells the display whether a top-level window is topmost and whether it is full screen (a
// captionless window that covers a monitor exactly).
void UpdateNativeState(const Window& window);
// WM_DESTROY for the window, the windows it owns (first) and its children, then the records go.
void DestroyWindowTree(HWND window);

}  // namespace driftglow::win32
