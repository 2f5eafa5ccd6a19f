// The layer's window table: every window class and every window of the process, with the state
// Win32 keeps for it (styles, rectangles, owner and parent, invalid area, procedure). The
// windowing calls, the message queue and the dialog code built on them share it.
//
// Rectangles: `rect` is the window rectangle in the coordinates of the parent's client area
// (screen coordinates for top-level windows); `frame` is the thickness of the non-client parts
// around the client area, computed from the style (FrameFor) at creation and at
// SWP_FRAMECHANGED, as Windows recomputes the client area only then. A foreign window has a record too (foreign = true,
// no procedure), made when it is first used as a parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/windowing.h"

namespace driftglow::win32 {

struct WindowClass {
    std::string name;
    WNDCLASSA info{};
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // WS_CHILD windows
    HWND owner = nullptr;   // owned top-level windows
    bool foreign = false;
    RECT rect{};
    RECT frame{};
    std::string text;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    bool enabled = true;
    bool iconic = false;
    bool topmost = false;
    bool destroying = false;
    // The invalid area, as a bounding rectangle; WM_PAINT is due while `invalid` is set.
    bool invalid = false;
    bool eraseDue = false;
    RECT invalidRect{};
    // Double-click detection.
    UINT lastButtonMessage = 0;
    DWORD lastButtonTime = 0;
    POINT lastButtonPoint{};
};

// Frame thickness around the client area for a style: left, top, right, bottom (positive).
RECT FrameFor(DWORD style, DWORD exStyle, bool menu);

std::shared_ptr<WindowClass> FindWindowClass(const char* name);
bool AddWindowClass(std::shared_ptr<WindowClass> windowClass);
bool RemoveWindowClass(const char* name);

Window* FindWindowRecord(HWND handle);
// A window of ours or, when the display knows a foreign window of that id, its record.
Window* FindOrAdoptWindow(HWND handle);
Window& AddWindow(std::unique_ptr<Window> window);
void RemoveWindow(HWND handle);
// Every live window, in creation order (handles only: the table may change while they are used).
std::vector<HWND> AllWindows();
HWND NewWindowHandle();

// The client area in the parent's client coordinates (screen for top-level windows), and the
// client area and window rectangle in screen coordinates.
RECT ClientArea(const Window& window);
RECT ScreenClientRect(const Window& window);
RECT ScreenWindowRect(const Window& window);
// The window rectangle whose client area is `client`, for the window's frame.
RECT WindowRectForClient(const Window& window, const RECT& client);
bool IsDescendant(HWND window, HWND ancestor);

// Calls the window's procedure; 0 for a window without one.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace driftglow::win32
