// Test controls of the display layer: script the monitors and their modes, make OpenGL
// unavailable, look at presented frames. Production code never calls these. All but
// SetGlUnavailable act on one backend (the headless one, or x11 for SetSoftwarePictureWay): on any
// other they print why and abort, so that a test cannot pass without them having acted.
#pragma once

#include <optional>
#include <vector>

#include "platform/display/frame.h"
#include "platform/display/monitors.h"
#include "platform/display/window_events.h"

namespace driftglow::display::testing {

// The headless default: one primary 1024x768 monitor in X8R8G8B8 at 60 Hz.
std::vector<Monitor> DefaultMonitors();

// Replaces the monitors of the headless backend; monitors without a handle get one.
void SetMonitors(std::vector<Monitor> monitors);
void RestoreDefaultMonitors();

// While set, no OpenGL context can be made (as on a machine without OpenGL 3.3).
void SetGlUnavailable(bool unavailable);

// How the x11 backend presents a software renderer's pictures, so that every way is tested on
// one: as it chooses (shared memory where the server offers it), always sent by XPutImage, or
// the way it presents a GPU's (blit and swap).
enum class SoftwarePictureWay { Chosen, Sent, Swapped };
void SetSoftwarePictureWay(SoftwarePictureWay way);

// Frames kept by the headless backend.
unsigned PresentedFrameCount();
std::optional<Frame> LastFrame(HWND window);

// Input and window-system events, as if the display had sent them (headless only).
void FeedEvent(const WindowEvent& event);

// A window of another program (e.g. the preview window that /p names), client area in screen
// coordinates; removing it makes the display report it destroyed; moving it, configured.
HWND AddForeignWindow(const RECT& client);
void MoveForeignWindow(HWND window, const RECT& client);
void RemoveForeignWindow(HWND window);

// While set, the display has no desktop window and finds no windows of other programs, as on
// Wayland.
void SetForeignWindowsAbsent(bool absent);

// A window out of view (iconified, or no longer full screen): full-screen devices on it are lost
// until it is back, then resettable.
void SetWindowObscured(HWND window, bool obscured);

// The desktop's DPI as GetDeviceCaps(LOGPIXELSY) reports it (96 by default).
void SetDesktopDpi(int dpi);

// Whether the pointer is shown, and what GDI drew into a window's client area (top row first).
bool PointerVisible();
Frame DrawnPixels(HWND window);

}  // namespace driftglow::display::testing
