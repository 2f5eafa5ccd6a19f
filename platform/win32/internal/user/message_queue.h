// The thread's message queue inside the layer: posted and input messages, the quit flag, the
// timers and the paint state, and the reading of display events into them. The public face is
// windowing.h; the window code and the modal loops use these.
#pragma once

#include "platform/display/window_events.h"
#include "user/window_table.h"

namespace driftglow::win32 {

// Adds to the window's invalid area (client coordinates; null for all of it).
void InvalidateWindow(Window& window, const RECT* area, bool erase);
// Drops the posted messages and timers of a window that is being destroyed.
void ForgetQueuedMessages(HWND window);
// Turns the display's pending events into messages, window changes and invalidations.
void ReadDisplayEvents();
// Turns one display event into its messages (used by ReadDisplayEvents).
void HandleDisplayEvent(const display::WindowEvent& event);

}  // namespace driftglow::win32
