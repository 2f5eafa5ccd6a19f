// An addition of the layer with no Win32 counterpart. A window manager sizes windows live while
// the user drags, so a ratio that a window procedure keeps at the end of the drag has to be
// stated beforehand for the drag itself to keep it: on X11 it becomes the window's size hints.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// Keeps the top-level window's client area at width:height while the window manager sizes it,
// no narrower than the smallest tracking size allows; not while the window is full screen.
void KeepClientAspect(HWND window, unsigned width, unsigned height);

}  // namespace driftglow::win32
